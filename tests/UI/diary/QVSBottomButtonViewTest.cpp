// The counter bar: layouts of both styles and widths, counts, the login gate on the heart, the
// enlarged touch areas and the forbidden look.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/diary/DiaryWidgetsTestSupport.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// Checks a bar that pairs buttons with counts: heart, comment and browse, or the first two alone
// in the narrow style. Counts and the heart's state come in through refreshDataFromDic, and taps
// go out through the delegate as a type number. The bar handles a heart tap itself while nobody is
// signed in, showing an alert instead of telling the delegate. A reported heart tap does not
// change the picture; the host has to send the new state back.
class CounterBarTest : public DiaryWidgetTest {};

class CounterTaps : public QVSBottomButtonViewDelegate {
public:
    // The types seen below are 0 for the heart, 1 for comments and 2 for browsing.
    void QVSBottomButtonViewOnClickFromButtonType(long type) override { types.push_back(type); }
    std::vector<long> types;
};

TEST_F(CounterBarTest, ButtonsSitByStyleAndWidth) {
    struct Case {
        double width;
        bool two;
        double like, likeLabel, comment, browse;
    };
    // Between widths 292 and 320 the left parts stay put, and the browse button keeps 67.5 to the
    // right edge: 292 - 224.5 and 320 - 252.5. At 219 everything moves closer. The -1 in the last
    // row is never compared, since that style has no browse button.
    const Case cases[] = {
        {292, false, 14.5, 45.5, 124, 224.5},
        {320, false, 14.5, 45.5, 124, 252.5},
        {219, false, 5.5, 35, 84, 160.5},
        {200, true, 0, 29.5, 67, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto bar = c.two ? QVSBottomButtonView::initTwoButtonStyleWithFrame({0, 0, c.width, 47})
                         : std::make_shared<QVSBottomButtonView>(Rect{0, 0, c.width, 47});
        // Parts are centred in the height of 47: (47 - 25) / 2 = 11 for the button and (47 - 12) /
        // 2 = 17.5 for the label.
        EXPECT_EQ(bar->likeButton()->frame(), (Rect{c.like, 11, 25, 25}));
        EXPECT_EQ(bar->likeLabel()->frame(), (Rect{c.likeLabel, 17.5, c.two ? 37.5 : 50, 12}));
        EXPECT_DOUBLE_EQ(bar->commentButton()->frame().x(), c.comment);
        EXPECT_EQ(bar->isTwoButton(), c.two);
        if (c.two) {
            EXPECT_FALSE(bar->browseButton());
            EXPECT_FALSE(bar->browseLabel());
        } else {
            EXPECT_DOUBLE_EQ(bar->browseButton()->frame().x(), c.browse);
            EXPECT_DOUBLE_EQ(bar->browseLabel()->frame().maxX(), c.width);
        }
        EXPECT_FALSE(QVSHeartAnimation::isLiked(*bar->likeButton()));
        // The heart lies above its count.
        const auto& subs = bar->subviews();
        // Later subviews are drawn on top, so the label has to come earlier in the list than the
        // heart.
        EXPECT_LT(std::find(subs.begin(), subs.end(), bar->likeLabel()),
                  std::find(subs.begin(), subs.end(), bar->likeButton()));
    }
}

TEST_F(CounterBarTest, RefreshWritesOnlyTheGivenCounts) {
    auto bar = std::make_shared<QVSBottomButtonView>(Rect{0, 0, 292, 47});
    // Covers the shortening rule: 9999 stays as it is, 12345 becomes one ten-thousand with a plus,
    // and 20000 divides evenly, so it gets no plus.
    bar->refreshDataFromDic({{kQVSBottomButtonBOOL_LikeStatus, true},
                             {kQVSBottomButtonInt_LikeNum, 9999},
                             {kQVSBottomButtonCommentNum, 12345},
                             {kQVSBottomButtonBrowseNum, 20000}});
    EXPECT_TRUE(QVSHeartAnimation::isLiked(*bar->likeButton()));
    EXPECT_EQ(bar->likeLabel()->text(), "9999");
    EXPECT_EQ(bar->commentLabel()->text(), "1万+");
    EXPECT_EQ(bar->browseLabel()->text(), "2万");

    // A negative count shows as 0. The keys left out must keep their earlier state, the liked
    // heart included.
    bar->refreshDataFromDic({{kQVSBottomButtonInt_LikeNum, -4}});
    EXPECT_EQ(bar->likeLabel()->text(), "0");
    EXPECT_TRUE(QVSHeartAnimation::isLiked(*bar->likeButton()));
    EXPECT_EQ(bar->commentLabel()->text(), "1万+");
    EXPECT_EQ(bar->browseLabel()->text(), "2万");

    // Null and an array carry no keys and must pass without effect or exception.
    bar->refreshDataFromDic(nullptr);
    bar->refreshDataFromDic(json::array({1}));
    // A false value is an update and not a missing key, so the heart goes out. Counts may also
    // arrive as text.
    bar->refreshDataFromDic({{kQVSBottomButtonBOOL_LikeStatus, false}, {kQVSBottomButtonCommentNum, "12"}});
    EXPECT_FALSE(QVSHeartAnimation::isLiked(*bar->likeButton()));
    EXPECT_EQ(bar->commentLabel()->text(), "12");
    // Capped at 2147483647, which divided by 10000 gives 214748 with a remainder, hence the plus.
    EXPECT_EQ(QVSBottomButtonView::countText(5000000000L), "214748万+") << "counts beyond 32 bits are capped";
}

TEST_F(CounterBarTest, HeartAsksForLoginWhileSignedOutOthersAreReported) {
    auto bar = std::make_shared<QVSBottomButtonView>(Rect{14, 200, 292, 47});
    show(bar);
    CounterTaps taps;
    bar->delegate = &taps;

    ASSERT_TRUE(driver->tap(*bar->likeButton()));
    EXPECT_TRUE(taps.types.empty());
    EXPECT_EQ(shownAlertMessage(), "登录后，才能喜欢哦^_^");
    // Closed here so that the same message found later must come from a new alert.
    dismissAlerts();
    ASSERT_TRUE(driver->tap(*bar->commentButton()));
    ASSERT_TRUE(driver->tap(*bar->browseButton()));
    EXPECT_EQ(taps.types, (std::vector<long>{1, 2}));

    signIn(0);
    driver->tap(*bar->likeButton());
    EXPECT_EQ(taps.types.size(), 2u) << "a user without an id is nobody";
    EXPECT_EQ(shownAlertMessage(), "登录后，才能喜欢哦^_^");
    dismissAlerts();
    // With a real id the same tap passes the gate and is reported as type 0.
    signIn(42);
    driver->tap(*bar->likeButton());
    EXPECT_EQ(taps.types, (std::vector<long>{1, 2, 0}));
    EXPECT_FALSE(QVSHeartAnimation::isLiked(*bar->likeButton())) << "the host decides the state";
}

// Control tracking counts a lift-off within 70 points of the button as inside, so the wide gaps
// far from any button are left out here.
TEST_F(CounterBarTest, TouchesOnCountsGoToTheButtonOnTheirLeft) {
    // Signed in, because taps that go to the heart would otherwise end in the login alert.
    signIn(7);
    auto bar = std::make_shared<QVSBottomButtonView>(Rect{0, 300, 320, 47});
    show(bar);
    CounterTaps taps;
    bar->delegate = &taps;
    struct Case {
        Point at;  // in the bar
        long type;
    };
    // The buttons start at 14.5, 124 and 252.5, and each touch area runs on over its count.
    // Heights 2 and 45 lie outside the 25-point buttons, so the full height of the bar must
    // answer.
    for (const auto& c : {Case{{2, 2}, 0}, Case{{60, 23}, 0}, Case{{92, 45}, 0}, Case{{170, 23}, 1},
                          Case{{200, 2}, 1}, Case{{300, 23}, 2}, Case{{318, 45}, 2}}) {
        SCOPED_TRACE(c.at.x);
        taps.types.clear();
        // The bar starts at x 0 and y 300 in the window, so only y needs shifting.
        driver->tap({c.at.x, 300 + c.at.y});
        EXPECT_EQ(taps.types, std::vector<long>{c.type});
    }
    auto two = QVSBottomButtonView::initTwoButtonStyleWithFrame({200, 400, 110, 40});
    show(two);
    two->delegate = &taps;
    taps.types.clear();
    // 105 points into a bar 110 wide.
    driver->tap({305, 420});
    EXPECT_EQ(taps.types, std::vector<long>{1}) << "the comment button reaches the bar's right edge";
}

TEST_F(CounterBarTest, ForbiddenBarGreysOutAndComesBackAsItWas) {
    signIn(7);
    auto bar = QVSBottomButtonView::initTwoButtonStyleWithFrame({20, 200, 200, 40});
    show(bar);
    CounterTaps taps;
    bar->delegate = &taps;
    // Liked before the bar is forbidden, so that the return has a state to restore that differs
    // from the initial one.
    bar->refreshDataFromDic({{kQVSBottomButtonBOOL_LikeStatus, true}});

    bar->setForbidden(true);
    EXPECT_EQ(bar->likeButton()->backgroundImageForState(ControlState::Normal),
              Image::named(QVSHeartAnimation::kForbiddenPicture));
    EXPECT_EQ(bar->commentButton()->backgroundImageForState(ControlState::Normal),
              Image::named(QVSBottomButtonView::kCommentForbiddenPicture));
    EXPECT_EQ(bar->commentLabel()->textColor(), bar->likeLabel()->textColor());
    // The two labels share a colour, so checking one against the usual grey covers both.
    EXPECT_NE(bar->likeLabel()->textColor(), Color::rgba(0xa0 / 255.0, 0xa0 / 255.0, 0xa0 / 255.0));
    // The result of the tap is not asserted, as no button is expected to take it; what counts is
    // that the delegate hears nothing.
    driver->tap(*bar->commentButton());
    EXPECT_TRUE(taps.types.empty());

    // Lifting the ban must bring back the pictures, the shared label colour and the taps, without
    // a new refresh.
    bar->setForbidden(false);
    EXPECT_TRUE(QVSHeartAnimation::isLiked(*bar->likeButton()));
    EXPECT_EQ(bar->likeButton()->backgroundImageForState(ControlState::Normal),
              Image::named(QVSHeartAnimation::kLikedPicture));
    EXPECT_EQ(bar->commentButton()->backgroundImageForState(ControlState::Normal),
              Image::named(QVSBottomButtonView::kCommentPicture));
    EXPECT_EQ(bar->commentLabel()->textColor(), bar->likeLabel()->textColor());
    driver->tap(*bar->commentButton());
    EXPECT_EQ(taps.types, std::vector<long>{1});
}

}  // namespace
}  // namespace qvs::test
