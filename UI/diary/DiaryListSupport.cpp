/*
 * Helpers shared by the diary screens: they make bar buttons, open screens, find the way back to
 * the user's own list, arrange a table's gap and empty view, and copy a card into series beans.
 * They are free functions, and the one lasting state is the factory set behind pendingScreens().
 * startNewDiary shows the usual path: check the user, ask a factory for the screen, then give it
 * to pushOnRoot, which finds the navigation container.
 */
#include "UI/diary/DiaryListSupport.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/DateExtension.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"

namespace DiaryListSupport {

PendingScreens defaultScreens() {
    // Only recordPage is set. The other factories stay empty std::functions, which throw when
    // called, so callers have to test them first.
    PendingScreens made;
    made.recordPage = [](long aid, long gid) -> std::shared_ptr<qvs::ViewController> {
        auto page = std::make_shared<QVSLiveDetailViewController>();
        page->detailType = QVSLiveDetailViewController::RecordIdOnly;
        page->skipaid = aid;
        page->skipgid = gid;
        return page;
    };
    return made;
}

PendingScreens& pendingScreens() {
    // Built on the first call and kept for the life of the program, so a factory assigned through
    // the returned reference is seen by later callers.
    static PendingScreens screens = defaultScreens();
    return screens;
}

std::shared_ptr<qvs::Button> makeBackButton(QVSBasicViewController& screen) {
    auto back = std::make_shared<qvs::Button>(qvs::Rect{0, 0, 30, 30});
    back->setBackgroundImage(qvs::Image::named(QVSBasicViewController::kBackPicture), qvs::ControlState::Normal);
    back->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    // The closure refers to the screen without owning it, so the button must not fire once the
    // screen is gone.
    back->addTarget(&screen, [&screen](qvs::Control&) { screen.goback(); }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*back, 20, 30, 10, 10);
    return back;
}

std::shared_ptr<qvs::Button> makeNewDiaryButton(QVSBasicViewController& screen, double x,
                                                std::function<void()> action) {
    auto button = std::make_shared<qvs::Button>(qvs::Rect{x, 0, 80, screen.navigationBarHeight()});
    button->setTitle(std::string("记录新手术"), qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(16));
    button->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    button->addTarget(&screen, [action = std::move(action)](qvs::Control& sender) {
        // Brings the button back to full opacity before `action` runs. `action` is called without
        // a test, so it must not be empty.
        sender.setAlpha(1);
        action();
    }, qvs::ControlEvent::TouchUpInside);
    return button;
}

void startNewDiary(qvs::ViewController& from) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    // Prefers the application delegate's user center and falls back to the shared one when there
    // is no delegate or it has none.
    QVSUserDataCenter& users = app && app->userCenter ? *app->userCenter : QVSUserDataCenter::shareInstance();
    if (!users.getCurrentUser()) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(1);
        return;
    }
    // Taken by reference and tested before the call: without a composer factory a signed-in user's
    // tap does nothing.
    if (auto& composer = pendingScreens().newDiaryComposer) pushOnRoot(from, composer());
}

void placeTopGap(qvs::TableView& table, bool empty, double height) {
    // An existing header is left alone, so repeated calls are harmless but a new height is not
    // applied: after 10, a call with 20 keeps 10 until an empty list has removed the gap.
    if (empty) {
        table.setTableHeaderView(nullptr);
    } else if (!table.tableHeaderView()) {
        auto gap = std::make_shared<qvs::View>(qvs::Rect{0, 0, table.frame().width(), height});
        gap->setBackgroundColor(qvs::Color::clearColor());
        table.setTableHeaderView(gap);
    }
}

void showNodataIfEmpty(qvs::TableView& table, const std::shared_ptr<qvs::View>& nodata, bool empty) {
    if (!empty) {
        // Removal and adding are each tied to the state, and the superview test keeps repeated
        // calls from adding the view again.
        nodata->removeFromSuperview();
    } else if (!nodata->superview()) {
        table.addSubview(nodata);
    }
}

void pushOnRoot(qvs::ViewController& from, std::shared_ptr<qvs::ViewController> screen) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    QVSNavigationController* container = app && app->rootViewController ? app->rootViewController.get() : nullptr;
    // Runs only when the delegate gave no container. It starts with `from` itself and climbs its
    // parents until one is a navigation controller; if none is, the screen is released without
    // being shown.
    for (qvs::ViewController* up = &from; !container && up; up = up->parentViewController())
        container = dynamic_cast<QVSNavigationController*>(up);
    if (container) container->pushViewController(std::move(screen), true);
}

qvs::ViewController* myDiariesOnStack(QVSNavigationController& navigation) {
    const auto& screens = navigation.viewControllers();
    // The test compares before the decrement, so the body sees size - 1 down to 1 and never the
    // root at 0. With three screens it looks at 2, then 1; with one or none it does not run, and
    // the unsigned index cannot wrap into the body.
    for (std::size_t i = screens.size(); i-- > 1;)
        if (dynamic_cast<QVSMineLiveViewController*>(screens[i].get())) return screens[i].get();
    return nullptr;
}

bool popToMyDiaries(QVSNavigationController& navigation) {
    const qvs::ViewController* mine = myDiariesOnStack(navigation);
    if (!mine) return false;
    const auto& screens = navigation.viewControllers();
    int above = 0;
    // Counts the screens above the list: for root, list, A, B it passes B and A and pops 2. No
    // lower bound is needed because the list was just found in this stack. If the list is already
    // on top, the count is 0 and the result is still true.
    for (std::size_t i = screens.size() - 1; screens[i].get() != mine; --i) ++above;
    navigation.popManyViewControllerAnimated(true, above);
    return true;
}

std::shared_ptr<QVSLiveSerieHeadBean> serieHeadFromLive(const QVSLiveBean& live) {
    // Together with serieRecordFromLive this splits a card in two: what describes the whole
    // operation goes here, and what belongs to one day, such as the text, pain and later photos,
    // goes to the record. The ids and the operation time go to both.
    auto head = std::make_shared<QVSLiveSerieHeadBean>();
    head->userInfo = live.userInfo;
    head->title = live.title;
    head->aid = live.aid;
    head->gid = live.gid;
    head->bodypostion = live.bodypostion;
    head->topItemName = live.topItemName;
    head->doctorId = live.doctorId;
    head->doctorName = live.doctorName;
    head->hospitalId = live.hospitalId;
    head->hospitalName = live.hospitalName;
    head->operationBeforeBigUrls = live.operationBeforeBigUrls;
    head->operationBeforeUrls = live.operationBeforeUrls;
    head->operationTime = live.operationTime;
    head->price = live.price;
    return head;
}

std::shared_ptr<QVSLiveSerieBean> serieRecordFromLive(const QVSLiveBean& live) {
    auto record = std::make_shared<QVSLiveSerieBean>();
    record->aid = live.aid;
    record->gid = live.gid;
    record->opertion_time = live.operationTime;
    record->operationAfterBigUrls = live.operationAfterBigUrls;
    record->operationAfterUrls = live.operationAfterUrls;
    record->pain = live.pain;
    record->day = live.day;
    record->content = live.content;
    record->isPrivate = live.isPrivate;
    record->create_time = live.create_time;
    record->expandInfo = live.expandInfo;
    record->summery = live.summery;
    return record;
}

std::string operationDayText(long seconds) {
    return DateExtension::stringWithDateFormat(qvs::dateFromSeconds(static_cast<double>(seconds)), "yyyy-MM-dd");
}

std::string joinedItemNames(const QVSItemList& items) {
    std::string joined;
    if (!items) return joined;
    for (const auto& item : *items) {
        // Skipped entries are passed over before the comma is added, so "A", "", null, "B" give
        // "A,B" with no doubled or trailing comma.
        if (!item || item->itemName.empty()) continue;
        if (!joined.empty()) joined += ",";
        joined += item->itemName;
    }
    return joined;
}

}  // namespace DiaryListSupport
