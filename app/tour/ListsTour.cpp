// The long list on the list base: refreshing at its first load, at rest, pulled down with the
// finger still on it, then at its end while the next page loads, and back at the top by the
// floating button. Against a server without the list it shows the empty-list picture.

#include <functional>
#include <memory>

#include "app/HeadlessTour.h"
#include "app/tour/ListTourScreen.h"
#include "app/tour/TourScenes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/lists/TableView.h"

namespace {

// Replies come from the server's thread: wait for them with the clock held.
void listsTourWait(const std::function<bool()>& done) {
    qvs::RunLoop::main().runUntil(done, kTourReplyWait, qvs::RunLoop::ManualTime::Holds);
}

}  // namespace

void listsTour(HeadlessTour& tour) {
    auto list = std::make_shared<ListTourScreen>();
    tour.push(list);
    tour.shoot("list-refreshing");
    listsTourWait([&] { return !list->isRefreshing() || list->rowCount() > 0; });
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("list-at-rest");

    qvs::InputDriver& input = tour.input();
    input.touchDown({160, 150});
    for (int y = 170; y <= 330; y += 20) {
        input.touchMove({160, double(y)});
        input.advance(0.02);
    }
    tour.shoot("list-pulled");
    input.touchUp({160, 330});
    tour.advance(0.3);
    tour.shoot("list-pull-released");
    listsTourWait([&] { return list->rowCount() > 0 || !list->isRefreshing(); });
    tour.advance(HeadlessTour::kSettle);

    if (list->rowCount() == 0) return;
    qvs::TableView& table = list->table();
    table.setContentOffset(table.maximumContentOffset());
    tour.advance(0.1);
    input.touchDown({160, 450});
    for (int y = 430; y >= 330; y -= 20) {
        input.touchMove({160, double(y)});
        input.advance(0.02);
    }
    tour.shoot("list-loading-more");
    input.touchUp({160, 330});
    listsTourWait([&] { return !list->isLoadingMore(); });
    tour.advance(HeadlessTour::kSettle);
    tour.drag({160, 200}, {160, 320}, 0.4);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("list-top-button");
}
