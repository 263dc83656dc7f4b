// A diary record page: at rest, its floors, the floor filter open, a reply being typed with the
// keyboard up, and the report menu.

#include <memory>

#include <nlohmann/json.hpp>

#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "app/HeadlessTour.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "app/tour/TourScenes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"

namespace {

// Replies come from the server's thread: wait for them with the clock held.
void recordTourWait(const std::function<bool()>& done) {
    // The wait is bounded by kTourReplyWait and its outcome is dropped, so when no reply comes the
    // scene goes on and pictures whatever the page has by then.
    qvs::RunLoop::main().runUntil(done, kTourReplyWait, qvs::RunLoop::ManualTime::Holds);
}

// The sample server's first diary record.
constexpr long kRecordTourAid = 1;

}  // namespace

// The reader is stored before the page is pushed, and each bar or menu is put away before the next
// one opens. A record without floors skips the scrolled and reply pictures; the others are still
// taken.
void recordPageTour(HeadlessTour& tour) {
    // A signed-in reader, so that the bars open instead of the login prompt; signed out again
    // at the end.
    const nlohmann::json reader = {{"userid", 100001}, {"nickname", "小鹿"}, {"headUrl", "http://127.0.0.1:1/h.jpg"},
                                   {"age", 25},        {"city", "杭州"},    {"province", "浙江"},
                                   {"sex", 1},         {"type", 1}};
    // Kept for the last line, which signs out only when this store succeeded.
    bool signedIn = QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&reader));

    auto page = std::make_shared<QVSLiveDetailViewController>();
    page->detailType = QVSLiveDetailViewController::RecordIdOnly;
    page->skipaid = kRecordTourAid;
    tour.push(page);
    // A first floor ends the wait, and so does the end of the refresh, so a record without floors
    // does not use up the whole bound.
    recordTourWait([&] { return page->floorCount() > 0 || !page->isRefreshing(); });
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("record-page-top");

    qvs::TableView& table = *page->table();
    if (page->floorCount() > 0) {
        double headHeight = table.tableHeaderView() ? table.tableHeaderView()->frame().height() : 0;
        // Leaves the last 120 points of the table's header in view above the floors: a header 500
        // high gives an offset of 380.
        table.setContentOffset({0, headHeight - 120});
        tour.advance(HeadlessTour::kSettle);
        tour.shoot("record-page-floors");
    }

    tour.tap(*page->selectButton(), "the floor filter arrow");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("record-page-filter");
    page->maskViewOnTap();
    tour.advance(HeadlessTour::kSettle);

    if (page->floorCount() > 0) {
        // Takes the first visible row, or row 0 when the table reports none visible. The cast
        // gives null for a cell of another kind as well as for no cell, and the reply part is then
        // skipped.
        if (auto* cell = dynamic_cast<QVSLiveDetailOtherCell*>(
                table.cellForRowAtIndexPath(table.indexPathsForVisibleRows().empty()
                                                ? qvs::IndexPath::forRow(0, 0)
                                                : table.indexPathsForVisibleRows().front()))) {
            page->replyComment(*cell, -1);
            tour.advance(HeadlessTour::kSettle);
            tour.input().type("谢谢分享，恢复得真好");
            tour.advance(HeadlessTour::kSettle);
            tour.shoot("record-page-reply-typing");
            page->replyInputView()->dismissInputView();
            tour.advance(HeadlessTour::kSettle);
        }
    }

    page->QVSDetailTableViewBottomCommentOnClick();
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("record-page-comment-bar");
    if (const auto& photoButton = page->commentInputView()->picButton()) {
        tour.tap(*photoButton, "the comment bar's photo button");
        tour.advance(HeadlessTour::kSettle);
        tour.shoot("record-page-photo-tray");
    }
    // Stands outside the photo button's check, so the bar is dismissed with or without a tray
    // picture, before the report menu opens.
    page->commentInputView()->dismissInputView();
    tour.advance(HeadlessTour::kSettle);

    page->QVSLiveDetailMainCellReportButtonOnClick();
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("record-page-report-menu");
    // Goes through all visible panels, so that no menu is left over the scenes that follow.
    for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    tour.advance(HeadlessTour::kSettle);
    if (signedIn) QVSUserDataCenter::shareInstance().removeCurrentUser();
}
