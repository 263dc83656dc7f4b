// The detail page base: its bottom bar (counts, heart, comment button, halves as touch areas,
// the forbidden state), the login gate in front of commenting, and the progress strip.

#include <gtest/gtest.h>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/QVSProcessView.h"
#include "UI/diary/QVSDetailTableViewController.h"
#include "basicframework/ColorExtension.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/panels/AlertView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/UI/basicUI/ListTestScreens.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

// Drives the detail page's shared parts through a small subclass that writes down which hook the
// base calls. A tap on the bottom bar goes to the button of that half; the like hook follows
// directly, while the comment hook needs a signed-in user from QVSUserDataCenter. That centre is
// one shared instance, so the fixture resets it before and after each test. The remaining tests
// cover count texts, the forbidden look and the progress strip, whose runs are moved on by
// advancing time.
class DetailTestPage : public TestListScreen<QVSDetailTableViewController> {
public:
    double QVSAutoFitTableViewHeightForRowAtIndexPath(TableView&, const IndexPath& at) override {
        return rowHeight(at.row);
    }
    void QVSDetailTableViewBottomLikeOnClick() override { hooks.push_back("like"); }
    void QVSDetailTableViewBottomCommentOnClick() override { hooks.push_back("comment"); }
    std::vector<std::string> hooks;
};

class DetailBaseTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Done before the page is built: a user left over from another test would open the comment
        // gate.
        QVSUserDataCenter::shareInstance().resetForTesting();
        page = std::make_shared<DetailTestPage>();
        host->setRootViewController(page);
        // Settling lets the page load and lay out, so tests can read the bar and its frames
        // straight away.
        host->settle();
    }
    void TearDown() override {
        // The page goes first, while the user centre and the host still exist.
        page.reset();
        QVSUserDataCenter::shareInstance().resetForTesting();
        ScreenTest::TearDown();
    }
    static void signIn(long userid) {
        auto user = std::make_shared<QVSUserInfoBean>();
        user->userid = userid;
        // Sets the user directly, without a login flow. It stays until replaced or until the
        // centre is reset.
        QVSUserDataCenter::shareInstance().currentUserInfo = user;
    }
    // Lets tests name points relative to the bar, while the driver expects window coordinates.
    Point inBar(double x, double y) const { return page->bottomView()->convertPointToView({x, y}, nullptr); }
    // Takes the last visible panel. With no panel, or one that is not an AlertView, the text is
    // empty, so a comparison fails instead of crashing.
    static std::string alertMessage() {
        auto panels = AlertPanel::visiblePanels();
        auto* alert = panels.empty() ? nullptr : dynamic_cast<AlertView*>(panels.back().get());
        return alert ? alert->message() : "";
    }

    TempSandbox sandbox;
    std::shared_ptr<DetailTestPage> page;
};

TEST_F(DetailBaseTest, BarSitsAtTheBottomWithItsPartsInPlace) {
    const View& bar = *page->bottomView();
    // The test screen is 320 by 568, so the bar starts at 519 and ends at the lower edge.
    EXPECT_EQ(bar.frame(), (Rect{0, 568 - 49, 320, 49}));
    EXPECT_EQ(page->likeLabel->frame(), (Rect{77.5, 16.5, 50, 15}));
    // The comment side is measured from the right: its label starts at 228.5 and its button at
    // 201.5.
    EXPECT_EQ(page->commentLabel->frame(), (Rect{320 - 91.5, 16.5, 50, 15}));
    EXPECT_EQ(page->likeButton->frame(), (Rect{48.5, 12.5, 25, 25}));
    EXPECT_EQ(page->commentButton->frame(), (Rect{320 - 118.5, 12.5, 25, 25}));
    EXPECT_FALSE(QVSHeartAnimation::isLiked(*page->likeButton));
    EXPECT_EQ(page->commentButton->backgroundImageForState(ControlState::Normal), Image::named("2comment.png"));
    EXPECT_EQ(page->commentButton->backgroundImageForState(ControlState::Highlighted), Image::named("2comment_c.png"));
    EXPECT_TRUE(page->likeLabel->text().empty());
    // The strip already has its place and full width but stays hidden until a run starts.
    EXPECT_TRUE(page->processView->isHidden());
    EXPECT_EQ(page->processView->frame(), (Rect{0, 66, 320, 2}));
}

TEST_F(DetailBaseTest, CountsUseTheTenThousandRule) {
    struct Case {
        int n;
        const char* like;
        const char* comment;
    };
    // 10000 and 20000 divide evenly and get no plus, while 10001 does. Negative numbers are shown
    // as 0.
    for (const Case& c : {Case{0, "喜欢(0)", "评论(0)"}, Case{-3, "喜欢(0)", "评论(0)"}, Case{9999, "喜欢(9999)", "评论(9999)"},
                          Case{10000, "喜欢(1万)", "评论(1万)"}, Case{10001, "喜欢(1万+)", "评论(1万+)"},
                          Case{20000, "喜欢(2万)", "评论(2万)"}, Case{12345, "喜欢(1万+)", "评论(1万+)"}}) {
        SCOPED_TRACE(c.n);
        page->updateButtomLikeNum(c.n);
        page->updateButtomCommentNum(c.n);
        EXPECT_EQ(page->likeLabel->text(), c.like);
        EXPECT_EQ(page->commentLabel->text(), c.comment);
        // The fields keep the number as given: for -3 the label says 0, but likeNum is still -3.
        EXPECT_EQ(page->likeNum, c.n);
        EXPECT_EQ(page->commentNum, c.n);
    }
}

TEST_F(DetailBaseTest, EachHalfOfTheBarIsItsButtonAndCommentingNeedsASignedInUser) {
    // The bar is 320 wide and splits at 160, so 5 and 159 belong to the heart, 161 and 315 to the
    // comment button.
    driver->tap(inBar(5, 45));    // far corner of the left half
    driver->tap(inBar(159, 3));   // next to the middle
    EXPECT_EQ(page->hooks, (std::vector<std::string>{"like", "like"})) << "no login test for the heart";

    driver->tap(inBar(165, 25));
    EXPECT_EQ(page->hooks.size(), 2u) << "nobody signed in: no comment hook";
    EXPECT_EQ(alertMessage(), QVSNoLoginHandler::messageForKind(QVSNoLoginHandler::Reply));
    // Closes the alert without animation, so the next message read can't be this one.
    for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    host->settle();

    // A user object alone is not enough: with id 0 the comment hook must stay quiet.
    signIn(0);
    driver->tap(inBar(300, 25));
    EXPECT_EQ(page->hooks.size(), 2u) << "a user without an id counts as nobody";
    for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    host->settle();

    signIn(42);
    driver->tap(inBar(315, 45));
    driver->tap(inBar(161, 3));
    EXPECT_EQ(page->hooks, (std::vector<std::string>{"like", "like", "comment", "comment"}));
}

TEST_F(DetailBaseTest, ForbiddenBarTakesNoTapsAndLiftingItRestoresTheHeart) {
    // Signed in, so that an empty hook list below is due to the forbidden state and not to the
    // login gate.
    signIn(42);
    // The forbidden picture replaces the heart in both states, so both are tried to show that the
    // right one returns.
    for (bool liked : {true, false}) {
        SCOPED_TRACE(liked);
        // The page is the same in both rounds, and the first one ends with two recorded hooks.
        page->hooks.clear();
        page->setLike(liked);
        page->setBottomButtonForbidden(true);
        EXPECT_EQ(page->likeButton->backgroundImageForState(ControlState::Normal), Image::named("heart_forbid.png"));
        EXPECT_EQ(page->commentButton->backgroundImageForState(ControlState::Normal), Image::named("comment_forbid.png"));
        EXPECT_EQ(page->likeLabel->textColor(), *ColorExtension::colorWithHexString("#dcdcdc"));
        driver->tap(*page->likeButton);
        driver->tap(*page->commentButton);
        EXPECT_TRUE(page->hooks.empty());

        page->setBottomButtonForbidden(false);
        EXPECT_EQ(QVSHeartAnimation::isLiked(*page->likeButton), liked);
        EXPECT_EQ(page->likeButton->backgroundImageForState(ControlState::Normal),
                  Image::named(liked ? "2heart_c.png" : "2heart.png"));
        EXPECT_EQ(page->commentButton->backgroundImageForState(ControlState::Normal), Image::named("2comment.png"));
        EXPECT_EQ(page->commentLabel->textColor(), *ColorExtension::colorWithHexString("#a0a0a0"));
        driver->tap(*page->likeButton);
        driver->tap(*page->commentButton);
        EXPECT_EQ(page->hooks, (std::vector<std::string>{"like", "comment"}));
    }
}

TEST_F(DetailBaseTest, ProgressStripComesToTheFrontAndEndsHiddenAtTheFullWidth) {
    int done = 0;
    // This view is added later and covers the strip, so showing progress has to bring the strip to
    // the front again.
    page->view()->addSubview(std::make_shared<View>(Rect{0, 0, 320, 100}));
    // Half of the 320 width is 160, and the strip stays visible there because the run ends short
    // of 1.
    page->showProcessFrom(0, 0.5, [&] { ++done; });
    EXPECT_FALSE(page->processView->isHidden());
    EXPECT_EQ(page->view()->subviews().back().get(), page->processView.get());
    // Just over a second, enough for the run to finish and its callback to fire once.
    advance(1.01);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(page->processView->isHidden());
    EXPECT_DOUBLE_EQ(page->processView->frame().width(), 160);

    // A run that ends at 1 is the last one: the strip hides itself and goes back to width 0, ready
    // for a new start.
    page->showProcessFrom(0.5, 1, [&] { ++done; });
    advance(1.01);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(page->processView->isHidden());
    EXPECT_DOUBLE_EQ(page->processView->frame().width(), 0);

    // An empty callback is allowed. The run is hidden before any time passes, which must clear the
    // width and the end value at once.
    page->showProcessFrom(0, 0.3, {});
    page->hiddenProcessView();
    EXPECT_TRUE(page->processView->isHidden());
    EXPECT_DOUBLE_EQ(page->processView->frame().width(), 0);
    EXPECT_DOUBLE_EQ(page->processView->endValue, 0);
    // Moves time past the end of the interrupted run, so that anything still scheduled would come
    // up within this test.
    advance(2);
}

}  // namespace
}  // namespace qvs::test
