// The paging photo viewer driven by real touches: the counter, swipes to the next page, zoom by
// double tap and by pinch, a single tap only after the double tap failed, a page left zoomed
// coming back at 1x, and the three-view modes' page arithmetic.

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "UI/basicUI/QVSCycleScrollView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Window.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

struct PageSource : QVSCycleScrollViewDelegate {
    std::shared_ptr<View> QVSCycleScrollViewCurrentView(int page, ScrollView&) override {
        asked.push_back(page);
        auto view = std::make_shared<View>(pageFrame);
        view->setTag(100 + page);
        return view;
    }
    void QVSCycleScrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewClick(ScrollView&, int index) override { clicks.push_back(index); }
    Rect pageFrame{0, 100, 320, 300};
    std::vector<int> asked;
    std::vector<int> clicks;
    int scrolls = 0;
};

class QVSCycleScrollViewTest : public ScreenTest {
protected:
    std::shared_ptr<QVSCycleScrollView> show(int count, int current) {
        auto pager = QVSCycleScrollView::initWithFrameNoReuse(host->window()->bounds(),
                                                              std::vector<std::any>(count, std::any(0)), current, 0,
                                                              &source);
        host->window()->addSubview(pager);
        return pager;
    }
    double width() const { return host->window()->bounds().size.width; }
    Point middle() const { return host->window()->bounds().center(); }
    void swipe(double dx) {
        driver->drag(middle(), Point{middle().x + dx, middle().y}, 0.2, 8);
        advance(2);
    }

    PageSource source;
};

TEST_F(QVSCycleScrollViewTest, OpensOnTheGivenPageWithItsCounterAndEveryPageBuilt) {
    auto pager = show(9, 2);
    EXPECT_EQ(pager->counterText(), "3/9");
    EXPECT_EQ(pager->scroller()->contentOffset(), (Point{2 * width(), 0}));
    EXPECT_EQ(pager->scroller()->contentSize(), (Size{9 * width(), host->window()->bounds().size.height}));
    EXPECT_EQ(source.asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(pager->zoomViews().size(), 9u);
    const auto& zoom = *pager->zoomViews()[4];
    EXPECT_EQ(zoom.frame().origin.x, 4 * width());
    EXPECT_EQ(zoom.maximumZoomScale(), 2);
    // Sideways, the page sits in a plain container and keeps its own frame.
    ASSERT_EQ(zoom.subviews().size(), 1u);
    ASSERT_EQ(zoom.subviews()[0]->subviews().size(), 1u);
    EXPECT_EQ(zoom.subviews()[0]->subviews()[0]->tag(), 104);
    EXPECT_EQ(zoom.subviews()[0]->subviews()[0]->frame(), (Rect{0, 100, 320, 300}));

    auto empty = QVSCycleScrollView::initWithFrameNoReuse(Rect{0, 0, 320, 568}, {}, 0, 0, &source);
    EXPECT_EQ(empty->counterText(), "1/0");
    EXPECT_TRUE(empty->zoomViews().empty());
    auto vertical = QVSCycleScrollView::initWithFrameNoReuse(Rect{0, 0, 320, 568}, std::vector<std::any>(3), 1, 1,
                                                             &source);
    EXPECT_EQ(vertical->scroller()->contentOffset(), (Point{0, 568}));
    EXPECT_EQ(vertical->zoomViews()[2]->frame().origin.y, 2 * 568);
    EXPECT_EQ(vertical->zoomViews()[2]->subviews()[0]->tag(), 102);
}

TEST_F(QVSCycleScrollViewTest, SwipesTurnPagesAndAPageLeftZoomedComesBackAt1x) {
    auto pager = show(9, 2);
    ASSERT_TRUE(driver->tap(*pager->zoomViews()[2], 2));
    advance(1);
    EXPECT_EQ(pager->zoomViews()[2]->zoomScale(), 2);
    // At 2x the page scrolls inside itself first; two swipes take it to its edge and on.
    swipe(-200);
    swipe(-200);
    EXPECT_EQ(pager->currentPage(), 3);
    EXPECT_EQ(pager->counterText(), "4/9");
    EXPECT_EQ(pager->scroller()->contentOffset().x, 3 * width());
    EXPECT_EQ(pager->zoomViews()[2]->zoomScale(), 1);
    EXPECT_GT(source.scrolls, 0);
    swipe(200);
    EXPECT_EQ(pager->counterText(), "3/9");
}

TEST_F(QVSCycleScrollViewTest, DoubleTapTogglesZoomAndOnlyASingleTapClicks) {
    auto pager = show(4, 1);
    const auto& zoom = pager->zoomViews()[1];
    driver->tap(middle(), 2);
    advance(1);
    EXPECT_EQ(zoom->zoomScale(), 2);
    driver->tap(middle(), 2);
    advance(1);
    EXPECT_EQ(zoom->zoomScale(), 1);
    EXPECT_TRUE(source.clicks.empty());

    driver->tap(middle());
    EXPECT_TRUE(source.clicks.empty());  // still waiting for a second tap
    advance(1);
    EXPECT_EQ(source.clicks, (std::vector<int>{1}));

    driver->pinch(middle(), 60, 200);
    advance(1);
    EXPECT_GT(zoom->zoomScale(), 1.5);
    EXPECT_LE(zoom->zoomScale(), 2);
    EXPECT_EQ(source.clicks.size(), 1u);
}

// After a two-finger zoom or a double tap, the photo (a landscape one, shorter than the screen even
// at 2x) is dragged, flicked or pinched past its edges, or a tap stops it bouncing back: each time
// it comes to rest inside its own edges (centred along the height, where it is shorter than the
// screen; covering the width), and the pager on its page.
TEST_F(QVSCycleScrollViewTest, AZoomedPhotoComesBackInsideItsEdges) {
    source.pageFrame = {0, 177, 320, 213};
    auto pager = show(3, 1);
    ScrollView& zoom = *pager->zoomViews()[1];
    View& photo = *host->window()->viewWithTag(101);
    struct Case {
        const char* name;
        std::function<void()> fingers;
    };
    const Case cases[] = {
        {"dragged down", [&] { driver->drag({160, 100}, {160, 520}, 0.6, 12); }},
        {"flicked up", [&] { driver->drag({160, 520}, {160, 60}, 0.1, 4); }},
        {"dragged right from inside", [&] { driver->drag({100, 300}, {310, 340}, 0.6, 12); }},
        {"pinched while moving down", [&] { driver->pinch({160, 150}, 80, {160, 500}, 200); }},
        {"pinched while moving left", [&] { driver->pinch({280, 284}, 80, {40, 284}, 200); }},
        {"tapped while bouncing back",
         [&] {
             driver->drag({160, 100}, {160, 520}, 0.6, 12);
             advance(0.1);
             driver->tap({160, 300});
         }},
        // Last, as it leaves the viewer on the next page: a finger stops the page snap and drags
        // up and down; at its release the pager goes on onto a page.
        {"the page snap stopped by a drag",
         [&] {
             zoom.setContentOffset(zoom.maximumContentOffset());
             driver->drag({300, 300}, {200, 300}, 0.05, 3);
             advance(0.05);
             driver->drag({160, 200}, {160, 400}, 0.6, 12);
         }},
    };
    const Size screen = host->window()->bounds().size;
    // Along one axis: centred where the photo is shorter than the screen, else covering it.
    auto inPlace = [](double start, double length, double shown) {
        if (length <= shown) return std::abs(start + length / 2 - shown / 2) < 0.5;
        return start <= 0.5 && start + length >= shown - 0.5;
    };
    for (const bool byDoubleTap : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (byDoubleTap ? "double tap, " : "pinch, ") << c.name);
            zoom.setZoomScale(1);
            if (byDoubleTap)
                driver->tap(middle(), 2);
            else
                driver->pinch(middle(), 60, 160);
            advance(2);
            ASSERT_GT(zoom.zoomScale(), 1.5);
            c.fingers();
            advance(3);
            const Point at = zoom.contentOffset(), min = zoom.minimumContentOffset(), max = zoom.maximumContentOffset();
            EXPECT_TRUE(at.x >= min.x - 1e-6 && at.x <= max.x + 1e-6 && at.y >= min.y - 1e-6 && at.y <= max.y + 1e-6)
                << at.x << "," << at.y << " outside " << min.x << "," << min.y << " to " << max.x << "," << max.y;
            if (pager->scroller()->contentOffset().x == width()) {  // still on the photo's page
                const Rect shown = photo.convertRectToView(photo.bounds(), nullptr);
                EXPECT_TRUE(inPlace(shown.x(), shown.width(), screen.width) &&
                            inPlace(shown.y(), shown.height(), screen.height))
                    << "the photo rests at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                    << shown.height();
            }
            EXPECT_DOUBLE_EQ(std::fmod(pager->scroller()->contentOffset().x, width()), 0);
        }
        pager->scroller()->setContentOffset({width(), 0});
        advance(1);
    }
}

TEST_F(QVSCycleScrollViewTest, AReleaseExactlyOnAPageUpdatesTheCounter) {
    auto pager = show(3, 0);
    const Point from{300, 300};
    driver->touchDown(from);
    for (int step = 1; step <= 10; ++step) {
        driver->advance(0.03);
        driver->touchMove(Point{from.x - 20.0 - step * (width() - 20.0) / 10, from.y});
    }
    driver->advance(0.5);  // resting: no speed left at the release
    driver->touchUp(Point{from.x - width(), from.y});
    advance(1);
    EXPECT_EQ(pager->scroller()->contentOffset().x, width());
    EXPECT_EQ(pager->counterText(), "2/3");
}

TEST_F(QVSCycleScrollViewTest, ThreeViewModesKeepThePagesAroundTheCurrentOne) {
    struct Case {
        bool cycle;
        int count, page;
        std::vector<int> around;
    };
    const Case cases[] = {
        {true, 5, 0, {4, 0, 1}}, {true, 5, 4, {3, 4, 0}}, {true, 5, 2, {1, 2, 3}},
        {false, 5, 0, {0, 1}},   {false, 5, 4, {3, 4}},   {false, 1, 0, {0}},
    };
    for (const auto& c : cases) {
        auto pager = QVSCycleScrollView::initWithFrameCycle(c.cycle, Rect{0, 0, 320, 568},
                                                            std::vector<std::any>(c.count), c.page, 0, &source);
        EXPECT_EQ(pager->validatePages(c.page), c.around) << c.cycle << " " << c.page;
    }

    auto cycling = QVSCycleScrollView::initWithFrameCycle(Rect{0, 0, 320, 568}, std::vector<std::any>(3), 2, 0, &source);
    EXPECT_EQ(cycling->scroller()->subviews().size(), 3u);
    EXPECT_EQ(cycling->scroller()->contentOffset().x, 320);
    cycling->validateCurrentPage(1);
    EXPECT_EQ(cycling->currentPage(), 0);
    cycling->validateCurrentPage(2);
    EXPECT_EQ(cycling->currentPage(), 2);
    cycling->validateCurrentPage(7);
    EXPECT_EQ(cycling->currentPage(), 2);

    auto stopping = QVSCycleScrollView::initWithFrameNoCycle(Rect{0, 0, 320, 568}, std::vector<std::any>(4), 3, 0, &source);
    EXPECT_EQ(stopping->scroller()->contentOffset().x, 640);  // the last page sits at the end
    EXPECT_EQ(stopping->scroller()->subviews().back()->frame().origin.x, 640);
    stopping->validateCurrentPage(3);
    EXPECT_EQ(stopping->currentPage(), 3);
    stopping->validateCurrentPage(0);
    EXPECT_EQ(stopping->currentPage(), 2);
}

}  // namespace
}  // namespace qvs::test
