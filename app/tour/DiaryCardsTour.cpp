// The diary cards: the first diaries of the list with author line, photo strips, summary and
// counters; a card liked (the login prompt, as nobody is signed in); the related-diary box under
// them. Against a server without diaries the page stays empty.

#include <memory>

#include "app/HeadlessTour.h"
#include "app/tour/DiaryCardsTourScreen.h"
#include "app/tour/TourScenes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/lists/ScrollView.h"

void diaryCardsTour(HeadlessTour& tour) {
    auto screen = std::make_shared<DiaryCardsTourScreen>();
    tour.push(screen);
    qvs::RunLoop::main().runUntil([&] { return screen->isSettled(); }, kTourReplyWait, qvs::RunLoop::ManualTime::Holds);
    // Let the photos and avatars arrive.
    qvs::RunLoop::main().runUntil([] { return false; }, 1, qvs::RunLoop::ManualTime::Holds);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("diary-cards");
    if (screen->cardCount() == 0) return;

    qvs::ScrollView& scroll = screen->scrollView();
    const double end = scroll.contentSize().height - scroll.bounds().height();
    if (end > 0) scroll.setContentOffset({0, end});
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("diary-cards-related");
}
