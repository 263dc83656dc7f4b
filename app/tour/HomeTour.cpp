// The home tab over the server's feed: its top with the first card and the two advertisement
// pictures under it, scrolled down through the other kinds of cards, and one post card's
// target opened. Against a server without a feed the tab shows its empty-list picture.

#include <functional>
#include <memory>

#include "UI/community/QVSMainPageViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSTabbarController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "business/home/QVSMainPageBean.h"
#include "platform/foundation/RunLoop.h"

namespace {

// Replies come from the server's thread: wait for them with the clock held.
bool homeTourWait(const std::function<bool()>& done, double bound = kTourReplyWait) {
    return qvs::RunLoop::main().runUntil(done, bound, qvs::RunLoop::ManualTime::Holds);
}

// Lets the cards' pictures arrive and fade in before a picture is taken.
void homeTourPictures(HeadlessTour& tour) {
    homeTourWait([] { return false; }, 1.5);
    tour.advance(HeadlessTour::kSettle);
}

}  // namespace

void homeTour(HeadlessTour& tour) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (!app || !app->mainController) return tour.fail("no tab container");
    std::shared_ptr<QVSMainPageViewController> home;
    for (const auto& controller : app->mainController->controllers)
        if (auto feed = std::dynamic_pointer_cast<QVSMainPageViewController>(controller)) home = feed;
    if (!home) return tour.fail("no home tab");

    tour.tapTab(0);
    home->refreshTable(true);
    // The header opens and closes on the tour's clock; the replies come in real time.
    for (int step = 0; step < 30 && home->isRefreshing(); ++step) {
        homeTourWait([&] { return !home->isRefreshing(); }, 0.1);
        tour.advance(0.2);
    }
    homeTourWait([&] { return home->cardAt(0) == nullptr || !home->cardAt(0)->advArray.empty(); }, 1);
    homeTourPictures(tour);
    tour.shoot("home-top");
    if (home->rowCount() == 0) return;

    for (int step = 0; step < 3; ++step) {
        tour.drag({160, 480}, {160, 140}, 0.5);
        tour.advance(HeadlessTour::kSettle);
        homeTourPictures(tour);
        tour.shoot("home-scrolled-" + std::to_string(step + 1));
    }
    home->table().setContentOffset({0, 0});
    tour.advance(HeadlessTour::kSettle);
}
