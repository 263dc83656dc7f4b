// "发记录", driven by the finger against the fixture server: its head over the signed-in user's
// diaries, paged while the server has more, the head's button opening the composer without a
// login test, the cards' buttons doing nothing, and the head growing by its second part.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/diary/QVSLiveSendButton.h"
#include "UI/diary/QVSLiveSendEnterController.h"
#include "UI/diary/QVSiveSendEnterHeader.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/diary/DiaryListTestSupport.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

// Tests of one screen, run from the network reply to the drawn pixels. A test registers its
// replies, calls open(), waits for the list to change, then reads frames and cells or taps through
// the driver. The replies must be in place before open(), since showing the screen starts the
// loading the tests wait for. The user's id is part of the request path, 9 after signIn() and 0
// without it, so a test has to register the path that fits its login state. The last test needs no
// server: it builds the head alone and checks its two heights.
class QVSLiveSendEnterControllerTest : public DiaryListTest {
protected:
    std::shared_ptr<QVSLiveSendEnterController> open() {
        auto screen = std::make_shared<QVSLiveSendEnterController>();
        show(screen);
        return screen;
    }
    // Pixels of the window's picture inside `rect` (window points) darker than mid grey.
    int darkPixels(const Rect& rect) {
        auto picture = host->render();
        const double scale = picture->scale();
        int dark = 0;
        // The rect is in points and the bitmap in pixels, so both ends are scaled and the end is
        // left out: at scale 2, y from 10 to 26 reads pixel rows 20 to 51. Nothing is clipped
        // here, so the rect must lie inside the picture.
        for (int y = int(rect.y() * scale); y < int(rect.maxY() * scale); ++y)
            for (int x = int(rect.x() * scale); x < int(rect.maxX() * scale); ++x) {
                Rgba8 p = picture->bitmap().pixel(x, y);
                // Comparing the sum with 384 avoids a division: (127,128,128) adds up to 383 and
                // counts, (128,128,128) does not.
                if (p.r + p.g + p.b < 3 * 128) ++dark;
            }
        return dark;
    }
    // Settles the window before asking the table for the cell. The result is null when there is no
    // cell for the row or it is of another type, so callers assert on it first.
    QVSLiveSendEnterCell* cellAt(QVSLiveSendEnterController& screen, long row) {
        host->settle();
        return dynamic_cast<QVSLiveSendEnterCell*>(screen.table().cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(QVSLiveSendEnterControllerTest, HeadOverTheUsersDiariesPagedWhileTheServerHasMore) {
    signIn();
    server.on("GET", "/api/beautify/list/9/1", FixtureReply::json(diaryPage({1, 2, 3}, true)));
    server.on("GET", "/api/beautify/list/9/2", FixtureReply::json(diaryPage({4}, false)));
    auto screen = open();
    EXPECT_EQ(screen->navigationBar->naviTitle(), "发记录");
    // rowCount() counts diaries alone; the table's own row count below also holds the load-more
    // row, 3 + 1 = 4.
    waitFor([&] { return screen->rowCount() == 3; });
    EXPECT_EQ(server.requestTo("/api/beautify/list/9/1").path, "/api/beautify/list/9/1") << "the signed-in user's";

    auto head = screen->header();
    ASSERT_TRUE(head);
    EXPECT_EQ(screen->table().tableHeaderView(), head.get());
    EXPECT_EQ(head->frame().height(), head->moreLabel()->frame().maxY() + 10) << "the head holds both parts";
    // 4.5 + 311 leaves 4.5 points on the right of a 320-point screen, so the button is centred.
    EXPECT_EQ(head->sendButton()->frame(), (Rect{4.5, 25, 311, 150}));
    EXPECT_TRUE(head->sendButton()->backgroundImageForState(ControlState::Normal));
    EXPECT_EQ(head->sendLabel()->text(), "记录新手术");
    EXPECT_EQ(head->sendLabel()->frame(), (Rect{148, 113.5, 100, 14}));
    EXPECT_FALSE(head->moreLabel()->isHidden());
    EXPECT_FALSE(head->line()->isHidden());

    EXPECT_EQ(screen->table().numberOfRowsInSection(0), 4) << "the diaries and the load-more row";
    EXPECT_EQ(screen->table().rectForRowAtIndexPath({0, 0}).height(), 163);
    auto* first = cellAt(*screen, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reuseIdentifier(), "cell");
    EXPECT_EQ(first->dateLabel()->text(), "手术日期:2016-03-08");

    // One flick may stop short of the point where loading starts, so up to six are made, with a
    // wait for any running load after each one. The loop ends quietly if paging fails; the row
    // count below reports it.
    for (int i = 0; i < 6 && screen->rowCount() < 4; ++i) {
        flickUp();
        pumpUntil([&] { return !screen->isLoadingMore(); }, kHangGuardSeconds);
    }
    EXPECT_EQ(screen->rowCount(), 4);
    EXPECT_FALSE(screen->morePages());
    // The same 4 as before paging but made differently: four diaries and no extra row, instead of
    // three and one.
    EXPECT_EQ(screen->table().numberOfRowsInSection(0), 4) << "no load-more row after the last page";
    EXPECT_EQ(screen->table().tableHeaderView(), head.get()) << "the head stays";
}

TEST_F(QVSLiveSendEnterControllerTest, TheHeadsButtonOpensTheComposerWithoutALoginTest) {
    server.on("GET", "/api/beautify/list/0/1", FixtureReply::json(diaryPage({}, false)));
    auto screen = open();
    // The list is empty before and after loading, so the row count cannot show that the reply
    // came. The request count keeps the wait from ending before loading has begun.
    waitFor([&] { return server.requestCount() >= 1 && !screen->isRefreshing(); });
    EXPECT_EQ(screen->table().tableHeaderView(), screen->header().get()) << "an empty list shows the head";
    ASSERT_TRUE(driver->tap(*screen->header()->sendButton()));
    host->advance(1);
    ASSERT_EQ(opened.size(), 1u) << "signed out, still the composer";
    EXPECT_EQ(opened[0].name, "composer");
}

TEST_F(QVSLiveSendEnterControllerTest, TheCardsButtonsDoNothingHere) {
    signIn();
    server.on("GET", "/api/beautify/list/9/1", FixtureReply::json(diaryPage({1, 0}, false)));
    auto screen = open();
    waitFor([&] { return screen->rowCount() == 2; });
    for (long row : {0L, 1L}) {
        // The head pushes the cards down, so the row is brought to the middle for the finger to
        // reach its buttons. Without animation the position is final at once.
        screen->table().scrollToRowAtIndexPath({0, row}, TableViewScrollPosition::Middle, false);
        auto* cell = cellAt(*screen, row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(*cell->leftButton()));
        host->advance(0.5);
        driver->tap(*cell->rightButton());
        host->advance(0.5);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST_F(QVSLiveSendEnterControllerTest, TheSecondPartOfTheHeadShowsAboveTheDiaries) {
    signIn();
    server.on("GET", "/api/beautify/list/9/1", FixtureReply::json(diaryPage({1, 2, 3}, false)));
    auto screen = open();
    waitFor([&] { return screen->rowCount() == 3; });
    host->settle();
    auto head = screen->header();
    // A null view means window coordinates, which darkPixels() expects. Bounds are converted by
    // the label itself, while the line's frame further down is converted by the head that holds
    // it.
    const Rect label = head->moreLabel()->convertRectToView(head->moreLabel()->bounds(), nullptr);
    const Rect firstRow = screen->table().convertRectToView(screen->table().rectForRowAtIndexPath({0, 0}), nullptr);
    EXPECT_GE(firstRow.y(), label.maxY()) << "no diary covers the words";
    // Frames would be right even for a label that is covered or not drawn, so the pixels are
    // counted too.
    EXPECT_GT(darkPixels(label), 100) << "为已有手术添加新记录 is drawn";
    const Rect line = head->convertRectToView(head->line()->frame(), nullptr);
    EXPECT_LT(line.maxY(), firstRow.y());
    const Point mid{line.midX(), line.midY()};
    // The factor 2 turns points into pixels and holds for a window rendered at scale 2.
    Rgba8 p = host->render()->bitmap().pixel(int(mid.x * 2), int(mid.y * 2));
    // 0xa0 is 160, so red from 121 to 199 passes and a white or black pixel fails.
    EXPECT_LT(std::abs(p.r - 0xa0), 40) << "the hairline";
}

TEST_F(QVSLiveSendEnterControllerTest, TheHeadGrowsByItsSecondPartAndGoesBackToItsFirstFrame) {
    // 185 is the button's bottom, 25 + 150 = 175, plus 10. This height stays until
    // setNeedMore(true), even though the second part is already visible.
    auto made = std::make_shared<QVSiveSendEnterHeader>(Rect{0, 0, 320, 185});
    QVSiveSendEnterHeader& head = *made;
    EXPECT_FALSE(head.line()->isHidden()) << "both parts show until a list hides the second";
    EXPECT_EQ(head.frame(), (Rect{0, 0, 320, 185}));
    head.setNeedMore(true);
    EXPECT_FALSE(head.line()->isHidden());
    EXPECT_FALSE(head.moreLabel()->isHidden());
    EXPECT_EQ(head.moreLabel()->text(), "为已有手术添加新记录");
    const Rect line = head.line()->frame();
    EXPECT_EQ(line.y(), 25 + 150 + 34);
    EXPECT_EQ(line.width(), 311);
    EXPECT_EQ(head.moreLabel()->frame(), (Rect{15, line.maxY() + 27.5, 311, 16}));
    EXPECT_EQ(head.frame().height(), head.moreLabel()->frame().maxY() + 10);
    head.setNeedMore(false);
    EXPECT_TRUE(head.line()->isHidden());
    EXPECT_TRUE(head.moreLabel()->isHidden());
    EXPECT_EQ(head.frame(), (Rect{0, 0, 320, 185}));
}

}  // namespace
}  // namespace qvs::test
