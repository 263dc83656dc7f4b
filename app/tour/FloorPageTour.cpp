// A floor page opened from a diary record's floor: the floor with its replies, an answer being
// typed in the docked bar, and the copy menu of a reply.

#include <memory>

#include <nlohmann/json.hpp>

#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailFloorViewController.h"
#include "UI/diary/QVSLiveDetailReplyCell.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "business/community/QVSReplyBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/MenuController.h"

namespace {

// Returns when done holds or when kTourReplyWait has run out, without telling which, so the caller
// has to look at the record or page again.
void floorTourWait(const std::function<bool()>& done) {
    qvs::RunLoop::main().runUntil(done, kTourReplyWait, qvs::RunLoop::ManualTime::Holds);
}

// The sample server's first diary record.
constexpr long kFloorTourAid = 1;

// The floor with the most to show: pictures first, then replies.
std::shared_ptr<QVSReplyBean> floorTourPick(const QVSLiveDetailViewController& record) {
    std::shared_ptr<QVSReplyBean> best;
    auto weight = [](const QVSReplyBean& floor) {
        // A picture counts as much as 100 replies: a floor with pictures and 3 replies weighs 103
        // and beats one with 40 replies and no pictures, which weighs 40.
        return (floor.pics && !floor.pics->empty() ? 100 : 0) + floor.comment_num.value_or(0);
    };
    for (long row = 0; row < record.floorCount(); ++row) {
        auto floor = record.floorAt(row);
        // The strict comparison keeps the earliest of equally heavy floors; a record without
        // floors leaves best null.
        if (floor && (!best || weight(*floor) > weight(*best))) best = floor;
    }
    return best;
}

// Without a server that knows the record, a floor made here still shows the page.
std::shared_ptr<QVSReplyBean> floorTourStandIn() {
    const nlohmann::json floor = {{"cid", 1},
                                  {"floor", 1},
                                  {"content", "术后第七天，消肿了不少，大家觉得效果怎么样？"},
                                  {"createTime", 1'700'000'000},
                                  {"commentNum", {{"dingNum", 3}, {"commentNum", 0}}},
                                  {"user", {{"userid", 100002}, {"nickname", "小雨"}, {"type", 1}}}};
    return std::make_shared<QVSReplyBean>(&floor);
}

}  // namespace

void floorPageTour(HeadlessTour& tour) {
    const nlohmann::json reader = {{"userid", 100001}, {"nickname", "小鹿"}, {"headUrl", "http://127.0.0.1:1/h.jpg"},
                                   {"age", 25},        {"city", "杭州"},    {"province", "浙江"},
                                   {"sex", 1},         {"type", 1}};
    // The result is kept because the end of the scene removes the current user only if this call
    // stored one.
    bool signedIn = QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&reader));

    auto record = std::make_shared<QVSLiveDetailViewController>();
    record->detailType = QVSLiveDetailViewController::RecordIdOnly;
    record->skipaid = kFloorTourAid;
    tour.push(record);
    // The second condition ends the wait when the refresh is over without floors, rather than
    // letting it run to its limit.
    floorTourWait([&] { return record->floorCount() > 0 || !record->isRefreshing(); });
    tour.advance(HeadlessTour::kSettle);

    auto floor = floorTourPick(*record);
    long row = 0;
    // The pick hands back the bean without its place, so the row is found again by comparing
    // pointers. With no floors the loop does not run and row stays 0, which then goes with the
    // floor made here.
    for (long r = 0; r < record->floorCount(); ++r)
        if (record->floorAt(r) == floor) row = r;
    if (!floor) floor = floorTourStandIn();
    auto page = QVSLiveDetailFloorViewController::make(row, floor);
    tour.push(page);
    // A floor that counts no replies has nothing to wait for, so the condition holds at once.
    floorTourWait([&] { return page->replyCount() > 0 || floor->comment_num.value_or(0) == 0; });
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("floor-page");

    page->commentClick();
    tour.advance(HeadlessTour::kSettle);
    tour.input().type("同问，恢复期要注意什么？");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("floor-page-reply-typing");
    // The input view is dismissed first so that it does not stay up for the copy menu's picture.
    page->commentInput()->dismissInputView();
    tour.advance(HeadlessTour::kSettle);

    if (page->replyCount() > 0) {
        // The cast gives null both for a missing cell and for a cell of another class; the menu
        // picture is then left out and the scene still reaches its sign-out.
        if (auto* reply = dynamic_cast<QVSLiveDetailReplyCell*>(
                page->table()->cellForRowAtIndexPath(qvs::IndexPath::forRow(0, 0)))) {
            // The long-press handler is called directly with the cell; no held touch is played.
            page->QVSLiveDetailReplyCellLongPress(*reply);
            tour.advance(HeadlessTour::kSettle);
            tour.shoot("floor-page-copy-menu");
            // The menu controller is shared and not owned by the page, so a menu left visible
            // could show up in later scenes.
            qvs::MenuController::sharedMenuController().setMenuVisible(false, false);
            tour.advance(HeadlessTour::kSettle);
        }
    }
    if (signedIn) QVSUserDataCenter::shareInstance().removeCurrentUser();
}
