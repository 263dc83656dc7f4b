// The home feed card: the two layouts (with and without the author bar, with the advertisement
// row of the first card), unknown kinds laid out plainly also in a reused cell, the counts, the
// heart with its login gate and beat, and the taps passed on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/community/QVSMainPageCell.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/home/QVSMainPageBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/diary/DiaryWidgetsTestSupport.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// Writes every delegate call of a card into one list of short texts, such as "like 1" or "adv 0",
// in the order they come. The tests build a card from JSON, show it in a cell, tap it and compare
// that list as a whole, so a missing, doubled or misdirected call shows up as well as a wrong one.
// The list lives as long as the fixture and gathers calls from all cells of a test unless it is
// cleared.
class HomeCardCalls : public QVSMainPageCellDelegate {
public:
    void QVSMainPageCellUserHeaderClick(QVSMainPageCell&) override { calls.push_back("author"); }
    void QVSMainPageCellPosterClick(QVSMainPageCell&) override { calls.push_back("poster"); }
    void QVSMainPageCellLike(QVSMainPageCell&, long status) override {
        calls.push_back("like " + std::to_string(status));
    }
    void QVSMainPageCellAdvClick(QVSMainPageCell&, long index) override {
        calls.push_back("adv " + std::to_string(index));
    }
    std::vector<std::string> calls;
};

json homeCardUser() { return {{"userid", 9}, {"nickname", "小美"}, {"headUrl", "http://127.0.0.1:1/a.jpg"}}; }

// A card in the server's shape of each kind (5 and up: kinds this version does not know).
std::shared_ptr<QVSMainPageBean> homeCard(long type, long likes = 3, long comments = 4, bool liked = false) {
    json card = {{"type", type}, {"id", 70 + type}, {"url", "http://127.0.0.1:1/p.jpg"}, {"title", "秋冬护肤小课堂"}};
    // Only kinds 1 and 2 carry an article with these counters; for other kinds the likes, comments
    // and liked arguments have no effect.
    const json counters = {{"dingNum", likes}, {"commentNum", comments}};
    if (type == 1)
        card["article"] = {{"aid", 71}, {"title", "帖子"}, {"articleNum", counters}, {"user", homeCardUser()}};
    // Kind 2 also nests an article, but its like state and count are read from liveInfo, while
    // kind 1 uses disscussInfo.
    if (type == 2) {
        card["group"] = {{"gid", 172}};
        card["article"] = {{"aid", 72}, {"articleNum", counters}, {"beautify", {{"gid", 172}}}, {"user", homeCardUser()}};
    }
    if (type == 3) card["link"] = "http://127.0.0.1:1/m/agreement";
    auto bean = std::make_shared<QVSMainPageBean>(&card);
    // The like state comes from the liked-ids cache; set here as a reply would have left it.
    if (bean->disscussInfo) bean->disscussInfo->_isLike = liked;
    if (bean->liveInfo) bean->liveInfo->isLike = liked;
    return bean;
}

class MainPageCellTest : public DiaryWidgetTest {
protected:
    // The type chooses the layout: 0 has the advertisement row, 1 does not. The cell is filled
    // before it is shown, and its delegate is the fixture's recorder, so the calls of successive
    // cells add up.
    std::shared_ptr<QVSMainPageCell> shownCell(const std::shared_ptr<QVSMainPageBean>& bean, long type = 1) {
        auto cell = std::make_shared<QVSMainPageCell>(TableViewCellStyle::Default, "cell", type);
        cell->delegate = &calls;
        cell->refreshCell(bean, 0);
        show(cell);
        return cell;
    }
    HomeCardCalls calls;
};

TEST_F(MainPageCellTest, CardsWithAnAuthorEndAtTheBarAndTheOthersTwelveUnderTheTitle) {
    // cardType is the kind of content from the server and cellType the layout of the cell; the bar
    // depends only on the first, the advertisement row only on the second.
    struct Case {
        long cardType;
        long cellType;
        bool bar;
    };
    const std::vector<Case> cases = {{1, 1, true},  {2, 1, true},  {3, 1, false}, {4, 1, false},
                                     {9, 1, false}, {1, 0, true},  {4, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cardType) + "/" + std::to_string(c.cellType));
        auto bean = homeCard(c.cardType);
        // The height is computed by a separate cell that is never shown, as a table would ask for
        // it before display, so it cannot lean on the state of the displayed one.
        QVSMainPageCell sizing(TableViewCellStyle::Default, "sizing", c.cellType);
        const double sized = sizing.calculateCellHeight(std::any(bean), 0);
        auto cell = shownCell(bean, c.cellType);

        EXPECT_EQ(cell->cellBackgroundView()->frame().x(), 10);
        EXPECT_EQ(cell->cellBackgroundView()->frame().width(), 300);
        // The card is 320 less 10 on both sides, and the poster fills its width. The title starts
        // 12 below the poster, at 180 + 12 = 192, and is 4 narrower on each side, 292.
        EXPECT_EQ(cell->bigPoster()->frame(), (Rect{0, 0, 300, 180}));
        const Rect title = cell->title()->frame();
        EXPECT_EQ(title.origin, (Point{4, 192}));
        EXPECT_EQ(title.width(), 292);
        EXPECT_GT(title.height(), 0);
        EXPECT_EQ(cell->userInfoBackgroundView()->isHidden(), !c.bar);
        // The title's height comes from its text, so the rest is measured from its bottom: one
        // ending at 212 makes a card of 250 with the bar and 224 without it.
        const double card = c.bar ? title.maxY() + 38 : title.maxY() + 12;
        if (c.bar) {
            EXPECT_EQ(cell->userInfoBackgroundView()->frame(), (Rect{0, title.maxY(), 300, 38}));
        }
        EXPECT_DOUBLE_EQ(cell->cellBackgroundView()->frame().height(), card);
        if (c.cellType == 0) {
            // Two adverts of 145 with gaps of 10 fill the width: 10 + 145 + 10 + 145 + 10 = 320.
            EXPECT_EQ(cell->adv1()->frame(), (Rect{10, card + 10, 145, 87}));
            EXPECT_EQ(cell->adv2()->frame(), (Rect{165, card + 10, 145, 87}));
            EXPECT_DOUBLE_EQ(cell->frame().height(), card + 10 + 87 + 10) << "the row is kept without adverts";
        } else {
            EXPECT_FALSE(cell->adv1());
            EXPECT_DOUBLE_EQ(cell->frame().height(), card + 10);
        }
        EXPECT_DOUBLE_EQ(sized, cell->frame().height()) << "sizing and display agree";
        // The view added last is the cell of this turn; taking it out keeps the cells from piling
        // up on the screen.
        root->view()->subviews().back()->removeFromSuperview();
    }
}

TEST_F(MainPageCellTest, ALongNicknameKeepsToItsOneLineInTheBar) {
    auto bean = homeCard(1);
    // The limit counts bytes: the phrase has 7 characters of 3 bytes in UTF-8, so 4762 copies are
    // joined, over 33000 characters.
    std::string nickname;
    while (nickname.size() < 100000) nickname += "很长很长的昵称";
    bean->disscussInfo->_userInfo->nickname = nickname;
    auto cell = shownCell(bean);
    const Rect name = cell->userName()->frame();
    EXPECT_GE(name.y(), 0);
    EXPECT_LE(name.maxY(), cell->userInfoBackgroundView()->bounds().height()) << "inside the bar";
    // Without this check the test would also pass with a name that simply fits into the bar.
    EXPECT_GT(cell->userName()->totalLines(), 1) << "the name is longer than its line";
}

TEST_F(MainPageCellTest, AReusedCellLaysAnUnknownKindOutAsAPlainCard) {
    auto cell = shownCell(homeCard(1));
    const double withBar = cell->frame().height();
    cell->refreshCell(homeCard(8), 1);
    EXPECT_TRUE(cell->userInfoBackgroundView()->isHidden());
    // The title text is the same on both cards, so the heights differ only by the bar's 38 being
    // exchanged for the margin of 12, which is 26 less.
    EXPECT_DOUBLE_EQ(cell->frame().height(), withBar - 38 + 12);
    EXPECT_DOUBLE_EQ(cell->cellBackgroundView()->frame().height(), cell->title()->frame().maxY() + 12);
    // Its heart is not there to tap, and a toggle asked anyway changes nothing.
    signIn(9);
    // The user is signed in first, so the login gate cannot be the reason that nothing is passed
    // on.
    cell->likeOrUnlike();
    EXPECT_TRUE(calls.calls.empty());
}

TEST_F(MainPageCellTest, CountsAndHeartFollowTheCard) {
    struct Case {
        long type, likes, comments;
        bool liked;
        const char* likeText;
        const char* commentText;
    };
    // Counts from 10000 are shown in units of 万, with a plus when something is left over: 12345
    // and 10001 both read 1万+, exactly 20000 reads 2万. 9999 stays as it is, and a negative count
    // reads 0.
    const std::vector<Case> cases = {{1, 12345, 20000, true, "1万+", "2万"},
                                     {2, 9999, 0, false, "9999", "0"},
                                     {1, -3, 10001, false, "0", "1万+"}};
    for (const auto& c : cases) {
        auto cell = shownCell(homeCard(c.type, c.likes, c.comments, c.liked));
        EXPECT_EQ(cell->likeNum()->text(), c.likeText);
        EXPECT_EQ(cell->commentNum()->text(), c.commentText);
        EXPECT_EQ(QVSHeartAnimation::isLiked(*cell->likeBtn()), c.liked);
        EXPECT_EQ(cell->userName()->visibleText(), "小美");
    }
}

TEST_F(MainPageCellTest, TheHeartAsksForALoginThenTogglesOncePerBeat) {
    auto bean = homeCard(2, 0, 0, false);
    auto cell = shownCell(bean);
    // Nobody is signed in yet, so the tap may only bring up the alert: neither the count nor the
    // delegate may notice it.
    ASSERT_TRUE(driver->tap(*cell->likeBtn()));
    host->advance(0.1);
    EXPECT_EQ(shownAlertMessage(), "登录后，才能喜欢哦^_^");
    EXPECT_EQ(bean->liveInfo->sublike, 0);
    EXPECT_TRUE(calls.calls.empty());
    // The alert has to go, or it would still cover the card at the next tap.
    dismissAlerts();

    signIn(9);
    ASSERT_TRUE(driver->tap(*cell->likeBtn()));
    // State, count and heart change within the tap itself, before the clock moves; only the beat
    // takes time.
    EXPECT_TRUE(bean->liveInfo->isLike);
    EXPECT_EQ(cell->likeNum()->text(), "1");
    EXPECT_TRUE(QVSHeartAnimation::isLiked(*cell->likeBtn()));
    host->advance(0.1);
    driver->tap(*cell->likeBtn());  // during the beat the heart is off: the card beneath takes the tap
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"like 1", "author"}));
    // With this the beat has had 0.6 seconds and the heart takes taps again; the later taps each
    // wait half a second for the same reason.
    host->advance(0.5);
    ASSERT_TRUE(driver->tap(*cell->likeBtn()));
    host->advance(0.5);
    ASSERT_TRUE(driver->tap(*cell->likeBtn()));
    host->advance(0.5);
    ASSERT_TRUE(driver->tap(*cell->likeBtn()));
    // Four accepted taps alternate between liking and unliking, so the count goes 1, 0, 1, 0 and
    // ends where it began.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"like 1", "author", "like 0", "like 1", "like 0"}));
    EXPECT_FALSE(bean->liveInfo->isLike);
    EXPECT_EQ(bean->liveInfo->sublike, 0);

    // A post keeps its count in the post; one that drops below zero reads 0.
    host->advance(0.5);
    // The post is liked but has a count of 0, so unliking takes the stored number to -1 while the
    // label stops at 0.
    auto post = homeCard(1, 0, 0, true);
    cell->refreshCell(post, 0);
    ASSERT_TRUE(driver->tap(*cell->likeBtn()));
    EXPECT_FALSE(post->disscussInfo->_isLike);
    EXPECT_EQ(post->disscussInfo->ding_num, -1);
    EXPECT_EQ(cell->likeNum()->text(), "0");
    EXPECT_EQ(calls.calls.back(), "like 0");
}

TEST_F(MainPageCellTest, TapsGoToTheDelegate) {
    // Layout 0 is needed here, since the other one has no adverts to tap.
    auto cell = shownCell(homeCard(1), 0);
    struct Case {
        View* view;
        const char* call;
    };
    const std::vector<Case> cases = {
        {cell->bigPoster().get(), "poster"},   {cell->title().get(), "poster"},
        {cell->commentBtn().get(), "poster"},  {cell->commentNum().get(), "poster"},
        {cell->userHeader().get(), "author"},  {cell->userName().get(), "author"},
        {cell->userInfoBackgroundView().get(), "author"},
        {cell->adv1().get(), "adv 0"},         {cell->adv2().get(), "adv 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Clearing before each tap lets the check demand exactly one call, so a tap that also
        // reached a view underneath would fail.
        calls.calls.clear();
        const Rect f = c.view->convertRectToView(c.view->bounds(), nullptr);
        // The author bar is tapped between the name and the heart; the others at their middle.
        const Point at = c.view == cell->userInfoBackgroundView().get()
                             ? Point{cell->likeBtn()->convertRectToView(cell->likeBtn()->bounds(), nullptr).x() - 4,
                                     f.y() + 3}
                             : Point{f.x() + f.width() / 2, f.y() + f.height() / 2};
        driver->tap(at);
        host->advance(0.3);
        EXPECT_EQ(calls.calls, (std::vector<std::string>{c.call}));
    }
}

}  // namespace
}  // namespace qvs::test
