// The series page of the newest diary: its head and first days on the timeline, scrolled to
// the end of the series with its tip, and one day opened as its record page. Against a server
// without diaries the page shows what it has: an empty list under its bar.

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourAnswer.h"
#include "app/tour/TourScenes.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/lists/TableView.h"

namespace {

bool seriesTourWait(const std::function<bool()>& done, double bound = kTourReplyWait) {
    return qvs::RunLoop::main().runUntil(done, bound, qvs::RunLoop::ManualTime::Holds);
}

// The series of the newest diary card, or 0 when the server has none.
long seriesTourNewestGid() {
    auto answer = std::make_shared<TourAnswer<long>>();
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", 1}});
    QVSLiveBiz::shareInstance().getLives(
        params, 0,
        [answer](long, const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
            for (const auto& live : lives)
                if (live && live->gid.value_or(0) > 0 && answer->value == 0) answer->value = *live->gid;
            answer->answered = true;
        },
        [answer](long, const QVSNetworkError*) { answer->answered = true; });
    seriesTourWait([&answer] { return answer->answered; });
    return answer->value;
}

// Lets the photos arrive and their fade-in end before a picture is taken.
void seriesTourPhotos(HeadlessTour& tour) {
    seriesTourWait([] { return false; }, 1.5);
    tour.advance(1.2);
}

}  // namespace

void seriesTour(HeadlessTour& tour) {
    auto page = std::make_shared<QVSLiveSerieViewController>();
    page->gid = seriesTourNewestGid();
    tour.push(page);
    seriesTourWait([&] { return page->rowCount() > 0 || !page->isRefreshing(); });
    tour.advance(HeadlessTour::kSettle);
    seriesTourPhotos(tour);
    tour.shoot("series-page");
    if (page->rowCount() < 2) return;

    // Page by page to the first record the diary has, which ends the list with its tip.
    for (int i = 0; i < 12 && (page->hasNextPage() || page->isLoadingMore()); ++i) {
        page->tableView()->scrollToRowAtIndexPath({0, page->rowCount() - 1}, qvs::TableViewScrollPosition::Top, false);
        tour.drag({160, 500}, {160, 120}, 0.3);
        tour.advance(HeadlessTour::kSettle);
        seriesTourWait([&] { return !page->isLoadingMore(); });
    }
    tour.advance(HeadlessTour::kSettle);
    page->tableView()->scrollToRowAtIndexPath({0, page->rowCount() - 1}, qvs::TableViewScrollPosition::Top, false);
    tour.drag({160, 500}, {160, 120}, 0.3);
    tour.advance(HeadlessTour::kSettle);
    seriesTourPhotos(tour);
    tour.shoot("series-page-end");

    page->tableView()->scrollToRowAtIndexPath({0, 1}, qvs::TableViewScrollPosition::Top, false);
    tour.advance(HeadlessTour::kSettle);
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 1});
    tour.advance(HeadlessTour::kSettle);
    seriesTourPhotos(tour);
    tour.shoot("series-day-record");
}
