// Where the record page leads: floor page, personal pages, web pages, the photo viewer, the
// item list, other records and the series of the diary; and the privacy toggle.

#include <nlohmann/json.hpp>

#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/diary/QVSSerieDay.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/reference/QVSItemBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/controls/ImageView.h"

namespace {

// Turns taps on the record page into new screens, and also switches the record between private and
// public. Handlers pick the id or bean for the target, build the page directly or through a
// function from openers(), and pass it to pushScreen, which puts it on the app's root navigation
// controller. People are handed over as person beans, left empty when the user is missing. Most of
// the head's handlers read liveDetailHeaderBean and do nothing before it is set. The privacy menu
// instead waits for the server and changes the record and its own state only after a successful
// answer.
std::shared_ptr<QVSPersonInfoBean> detailPersonOf(const std::shared_ptr<QVSUserInfoBean>& user) {
    auto person = std::make_shared<QVSPersonInfoBean>();
    if (user) person->initWithUserInfoBean(*user);
    return person;
}

// A missing user and a user without a type both count as kind 1.
long detailKindOf(const std::shared_ptr<QVSUserInfoBean>& user) { return user ? user->type.value_or(1) : 1; }

}  // namespace

// Ignores a null screen, so callers can pass on an opener's result without testing it. Without an
// app delegate or a root controller nothing opens.
void QVSLiveDetailViewController::pushScreen(const std::shared_ptr<qvs::ViewController>& screen) {
    if (!screen) return;
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->rootViewController) app->rootViewController->pushViewController(screen, true);
}

// The page comes from a function set elsewhere; while that is not set, the tap has no effect.
void QVSLiveDetailViewController::openPerson(long kind, const std::shared_ptr<QVSPersonInfoBean>& person) {
    if (openers().personPage) pushScreen(openers().personPage(kind, person));
}

void QVSLiveDetailViewController::openWeb(const std::string& address) {
    auto web = std::make_shared<QVSWebViewController>();
    web->urlString = address;
    pushScreen(web);
}

// ---- Floor cells ----

void QVSLiveDetailViewController::clickMoreComment(QVSLiveDetailOtherCell& cell) {
    // The floor page receives the same floor object that this page shows, along with its current
    // row.
    long row = rowOfCell(cell);
    auto floor = floorAt(row);
    if (floor && openers().floorPage) pushScreen(openers().floorPage(row, floor));
}

void QVSLiveDetailViewController::cellLabelClick(QVSLiveDetailOtherCell& cell, long type,
                                                 const std::optional<std::string>& link, long) {
    // Type 5 is a user link whose tag yields the user id, type 0 is a web address, and type -1
    // opens the floor page as the more button does. Another type, or a missing link for 0 or 5,
    // does nothing.
    if (type == 5 && link) {
        auto person = std::make_shared<QVSPersonInfoBean>();
        person->userid = QVSTypeConverter::getUserIdByTag(*link);
        openPerson(1, person);
    } else if (type == 0 && link) {
        openWeb(*link);
    } else if (type == -1) {
        clickMoreComment(cell);
    }
}

void QVSLiveDetailViewController::senderClick(QVSLiveDetailOtherCell& cell, long commentIndex) {
    auto floor = cell.replyBean();
    // The index counts within the floor's replies and is checked because the cell may have been
    // drawn from an older list.
    if (!floor || !floor->replys || commentIndex < 0 || commentIndex >= static_cast<long>(floor->replys->size())) return;
    const auto& author = (*floor->replys)[commentIndex]->userInfo;
    openPerson(detailKindOf(author), detailPersonOf(author));
}

void QVSLiveDetailViewController::userHeaderClick(QVSLiveDetailOtherCell& cell) {
    auto floor = cell.replyBean();
    if (floor) openPerson(detailKindOf(floor->userInfo), detailPersonOf(floor->userInfo));
}

void QVSLiveDetailViewController::picClick(const Images& images, long index) {
    handler_->showBigPicWithAnimation(images, static_cast<int>(index));
}

// ---- Head ----

void QVSLiveDetailViewController::QVSLiveDetailMainCellUserInfoOnTap() {
    if (!liveDetailHeaderBean) return;
    const auto& author = liveDetailHeaderBean->userInfo;
    openPerson(detailKindOf(author), detailPersonOf(author));
}

// The type serves twice: it chooses between hospital (2) and doctor (3), and it is passed on as
// the kind of page. Another type, or a record without the matching bean, returns before a page is
// opened. Only id and name are filled in.
void QVSLiveDetailViewController::QVSLiveDetailMainCellOprInfoOnTap(long type) {
    if (!liveDetailHeaderBean) return;
    auto person = std::make_shared<QVSPersonInfoBean>();
    if (type == 2 && liveDetailHeaderBean->hospital) {
        person->userid = liveDetailHeaderBean->hospital->hospitalId;
        person->name = liveDetailHeaderBean->hospital->hospitalName;
    } else if (type == 3 && liveDetailHeaderBean->doctor) {
        person->userid = liveDetailHeaderBean->doctor->doctorId;
        person->name = liveDetailHeaderBean->doctor->doctorName;
    } else {
        return;
    }
    openPerson(type, person);
}

void QVSLiveDetailViewController::QVSLiveDetailMainCellDoctorInfoOnClick() {
    // A personal page needs an id to load: the suggesting doctor's.
    auto doctor = liveDetailHeaderBean ? liveDetailHeaderBean->suggestDoctor : nullptr;
    if (doctor) openPerson(3, detailPersonOf(doctor));
}

void QVSLiveDetailViewController::QVSLiveDetailMainCellExpandOnClick(QVSLiveDetailMainCell&) {
    if (!liveDetailHeaderBean) return;
    isExpand_ = !isExpand_;
    // mainCell keeps the head as it was: a later re-put of the head shows it unexpanded.
    auto expanded = QVSLiveDetailMainCell::initWithFrame({0, 0, _tableView->frame().width(), 0});
    expanded->isExpand = isExpand_;
    expanded->delegate = this;
    expanded->refreshData(liveDetailHeaderBean);
    _tableView->setTableHeaderView(expanded);
}

void QVSLiveDetailViewController::QVSiveDetailMainCellTopItemClick() {
    // A record, its top item and the opener are all needed; without one of them the tap is
    // ignored.
    if (!liveDetailHeaderBean || !liveDetailHeaderBean->topItem || !openers().itemList) return;
    pushScreen(openers().itemList(4, liveDetailHeaderBean->topItem->itemId, liveDetailHeaderBean->topItem->itemName));
}

void QVSLiveDetailViewController::QVSLiveDetailMainCellDidSelectLink(QVSLiveDetailMainCell&, const std::string& link,
                                                                     long type) {
    if (type == 0) openWeb(link);
}

void QVSLiveDetailViewController::QVSLiveDetailMainCellContentImgOnTap(QVSLiveDetailMainCell&, const QVSImageViews& views,
                                                                       long index) {
    Images images;
    // A missing view still adds a null entry, which keeps the positions aligned. With views A,
    // none and C, index 2 still means C.
    for (const auto& view : views) images.push_back(view ? view->image() : nullptr);
    handler_->showBigPicWithAnimation(images, static_cast<int>(index));
}

void QVSLiveDetailViewController::QVSLiveDetailMainCellOprImgOnTap(QVSLiveDetailMainCell&, const QVSImageViews& views,
                                                                   long index) {
    if (!liveDetailHeaderBean) return;
    static const std::vector<std::string> none;
    const auto& big = liveDetailHeaderBean->beforePhotoesBigUrls;
    const auto& small = liveDetailHeaderBean->beforePhotoesArray;
    // The viewer gets the tapped views together with the addresses of the large and small photos.
    // A list the record lacks is replaced by the empty one, which is static and so outlives the
    // call.
    handler_->showPicWithAnimation(views, static_cast<int>(index), big ? *big : none, small ? *small : none);
}

// ---- Days grid ----

void QVSLiveDetailViewController::QVSOperationDaysViewSelectIndex(long index) {
    // The index comes from the grid and must fall inside the record's own list of days before it
    // is used.
    if (!liveDetailHeaderBean || !liveDetailHeaderBean->serieDays || index < 0 ||
        index >= static_cast<long>(liveDetailHeaderBean->serieDays->size()))
        return;
    nlohmann::json empty = nlohmann::json::object();
    // The new page starts from a nearly empty record that carries just the day's aid and the
    // shared gid. Nothing else is copied from this page. The empty object is a named local because
    // the constructor takes its address.
    auto record = std::make_shared<QVSLiveDetailBean>(&empty);
    record->aid = (*liveDetailHeaderBean->serieDays)[index]->aid;
    record->gid = liveDetailHeaderBean->gid;
    auto page = std::make_shared<QVSLiveDetailViewController>();
    page->liveDetailHeaderBean = record;
    page->fetchType = 2;
    pushScreen(page);
}

void QVSLiveDetailViewController::QVSOperationDaysViewTitleOnClick() {
    // The series is found by its gid, so a record without one leads nowhere.
    if (!liveDetailHeaderBean || !liveDetailHeaderBean->gid || !openers().seriesPage) return;
    nlohmann::json empty = nlohmann::json::object();
    auto head = std::make_shared<QVSLiveSerieHeadBean>(&empty);
    head->gid = liveDetailHeaderBean->gid;
    pushScreen(openers().seriesPage(head, 2, {}, relatedItems));
}

// ---- Privacy ----

void QVSLiveDetailViewController::moreButtonOnClick(qvs::View& sender) {
    sender.setAlpha(1);
    // The menu is built on the first tap, closed and transparent, and reused afterwards. The
    // record's privacy is read only at that moment; later changes reach the menu through the
    // answer in privacyMenuDidSelect.
    if (!rightSelectView_) {
        rightSelectView_ = QVSSelectView::initWithShareSecretStyle({0, kFilterClosedY, view()->bounds().width(), 82});
        rightSelectView_->setBackgroundColor(ColorExtension::fromHexValue(0xf5f5f5));
        rightSelectView_->setAlpha(0);
        rightSelectView_->delegate = this;
        view()->addSubview(rightSelectView_);
        if (liveDetailHeaderBean && liveDetailHeaderBean->isPrivate.value_or(0) != 0)
            rightSelectView_->setPrivateStatus(true);
    }
    // The flag flips on each tap and is passed to dropDown as the wanted state, so the same button
    // opens and closes the menu.
    isRightTopSelected_ = !isRightTopSelected_;
    dropDown(*rightSelectView_, isRightTopSelected_, nullptr);
}

void QVSLiveDetailViewController::privacyMenuDidSelect(int value) {
    if (!rightSelectView_) return;
    // The value 3 means share; any other value switches the privacy.
    if (value == 3) {
        shareButtonOnClick(*rightSelectView_);
        return;
    }
    // The wanted state is the opposite of what the menu shows now. It is fixed here and captured,
    // so the answer applies exactly what was asked for.
    bool toPrivate = !rightSelectView_->isPrivate;
    // The menu takes no taps until the answer, so a second choice cannot send the opposite request
    // meanwhile. Both callbacks have to turn it on again, or the menu would stay dead.
    rightSelectView_->setUserInteractionEnabled(false);
    std::weak_ptr<int> alive = alive_;
    QVSLiveBiz::shareInstance().updateLive8isPrivate(
        nlohmann::json{{"isPrivate", toPrivate ? 1 : 0}}, recordAid(),
        [this, alive, toPrivate](long, const nlohmann::json*) {
            if (alive.expired()) return;
            // The record and the menu change together, and only now, so a failed request leaves
            // nothing to undo.
            if (liveDetailHeaderBean) liveDetailHeaderBean->isPrivate = toPrivate ? 1 : 0;
            rightSelectView_->setPrivateStatus(toPrivate);
            rightSelectView_->setUserInteractionEnabled(true);
            maskViewOnTap();
        },
        [this, alive](long, const QVSNetworkError*) {
            if (alive.expired()) return;
            // On failure the menu is unlocked and dismissed as on success, but the record and the
            // menu keep their old privacy state.
            rightSelectView_->setUserInteractionEnabled(true);
            maskViewOnTap();
        });
}
