// The user line: author lines of cards and floors, the record title block with its pain icons,
// the post title block with its marks, the name markup and the item icon tap.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSUserInfoView.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/diary/DiaryWidgetsTestSupport.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// Adds nothing to DiaryWidgetTest but a suite name of its own; the tests build their view with the
// type they need and feed it through refreshView.
class UserInfoViewTest : public DiaryWidgetTest {};

// Counts the reports of the item icon, so a test can tell a tap that arrived from one that went
// elsewhere.
class ItemTapCounter : public QVSUserInfoViewDelegate {
public:
    void topItemClick() override { ++taps; }
    int taps = 0;
};

// Lists the pictures of a label's markup in the order they appear. An img without a src gives an
// empty entry, so it still changes the length of the list instead of going unnoticed.
std::vector<std::string> imageSources(const VexRichLabel& label) {
    std::vector<std::string> names;
    for (const auto& c : label.componentsAndPlainText()->components)
        if (c->tagLabel == "img") names.push_back(c->attribute("src").value_or(""));
    return names;
}

// Counts the lit icons and at the same time requires each other one to carry the unlit picture.
// The contents are first checked to be there, because two missing pictures would compare as equal.
int litPainIcons(const QVSUserInfoView& view) {
    int lit = 0;
    for (const auto& layer : view.descriptionViews()) {
        EXPECT_TRUE(layer->contents());
        if (layer->contents() == Image::named(QVSUserInfoView::kPainLitPicture)) ++lit;
        else EXPECT_EQ(layer->contents(), Image::named(QVSUserInfoView::kPainPicture));
    }
    return lit;
}

TEST_F(UserInfoViewTest, AuthorLineIs87HighWithTheLevelNineUnderTheName) {
    // The second name is long enough to wrap. The line must stay 87 high for both, while the level
    // moves down with the bottom of the name.
    for (std::string name : {"小美", "一个非常非常非常非常非常非常非常非常非常非常非常长的昵称会折成好几行"}) {
        SCOPED_TRACE(name);
        // Created 84 high; the refresh is what sets the height to 87.
        auto view = std::make_shared<QVSUserInfoView>(Rect{0, 0, 320, 84}, QVSUserInfoView::DiaryAuthor);
        show(view);
        view->refreshView(QVSUserInfoView::DiaryAuthor,
                          {{QVSUserInfoUserName, name}, {QVSUserInfoLevel, "<img src='level_heart.png'>"},
                           {QVSUserInfoAge, 631152000}, {QVSUserInfoLocation, "上海"}, {QVSUserInfoPosition, 2}});
        EXPECT_EQ(view->userHeaderView()->frame(), (Rect{10, 15, 57, 57}));
        EXPECT_DOUBLE_EQ(view->frame().height(), 87);
        // Half a point above the bottom edge of the 87-high line.
        EXPECT_DOUBLE_EQ(view->underline()->position().y, 86.5);
        Rect nameFrame = view->userNameLabel()->frame();
        EXPECT_EQ(nameFrame.origin, (Point{77, 26}));
        // The name reaches from x 77 to 265, where the item icon begins, which makes it 188 wide.
        EXPECT_DOUBLE_EQ(nameFrame.width(), 320 - 55 - 77);
        EXPECT_GT(nameFrame.height(), 0);
        EXPECT_EQ(view->levelLabel()->frame().origin, (Point{77, nameFrame.maxY() + 9}));
        EXPECT_DOUBLE_EQ(view->levelLabel()->frame().width(), 90);
        EXPECT_EQ(imageSources(*view->levelLabel()), std::vector<std::string>{"level_heart.png"});
        // Age and place are prepared but never in the view tree.
        EXPECT_EQ(view->locationLabel()->text(), "上海");
        // The age is worked out from a birth time, here 1 January 1990 in UTC, and grows with the
        // current year. Just the unit is checked, so the test doesn't expire.
        EXPECT_NE(view->ageLabel()->text().find("岁"), std::string::npos);
        EXPECT_EQ(view->ageLabel()->superview(), nullptr);
        EXPECT_EQ(view->locationLabel()->superview(), nullptr);
        EXPECT_EQ(view->positionView()->frame(), (Rect{265, 26, 37, 37}));
        EXPECT_TRUE(view->positionView()->image());
    }
}

TEST_F(UserInfoViewTest, NameMarkupCarriesBadgeThenOwnerIconAndEscapesTheNickname) {
    // A null renzhen means that the key is left out of the dictionary. The values 1 to 3 each have
    // a badge; 0, 4 and a text that is no number give none. The owner icon doesn't depend on the
    // badge and comes after it, as in the case with 2.
    struct Case {
        json renzhen;
        bool owner;
        std::vector<std::string> pictures;
    };
    const Case cases[] = {
        {nullptr, false, {}},
        {0, true, {"owner_icon.png"}},
        {1, false, {"crown_icon22@2x.png"}},
        {2, true, {"Quvessa_icon22@2x.png", "owner_icon.png"}},
        {3, false, {"specialist_icon22@2x.png"}},
        {4, false, {}},
        {"oops", false, {}},
    };
    // One view serves all cases, so each refresh has to replace the pictures of the one before
    // instead of adding to them.
    auto view = std::make_shared<QVSUserInfoView>(Rect{0, 0, 320, 79}, QVSUserInfoView::FloorAuthor);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renzhen.dump());
        // The nickname is itself written as markup. Put into the label unescaped, it would add
        // x.png to the pictures and a link to the components. The text check below asks for the
        // nickname at the very start, whatever follows it.
        json info{{QVSUserInfoUserName, "<a href='http://evil'>坏</a><img src='x.png'>"},
                  {QVSUserInfoOneFloor, c.owner}};
        if (!c.renzhen.is_null()) info[QVSUserInfoRenzhen] = c.renzhen;
        view->refreshView(QVSUserInfoView::FloorAuthor, info);
        const auto& label = *view->userNameLabel();
        EXPECT_EQ(imageSources(label), c.pictures);
        // The nickname's tags show as text: no link, no picture of its own.
        EXPECT_EQ(label.componentsAndPlainText()->plainTextData.rfind("<a href='http://evil'>坏</a><img src='x.png'>", 0),
                  0u);
        EXPECT_TRUE(label.componentsAndPlainText()->linkComponents.empty());
        EXPECT_DOUBLE_EQ(view->frame().height(), 87);
    }
}

TEST_F(UserInfoViewTest, FloorLineShowsTheFloorAndIgnoresARefreshOfAnotherType) {
    auto view = std::make_shared<QVSUserInfoView>(Rect{0, 0, 320, 79}, QVSUserInfoView::FloorAuthor);
    // This type has a floor label where the diary author line has the item icon, so code that
    // handles both must expect a null icon.
    EXPECT_FALSE(view->positionView());
    EXPECT_EQ(view->floorLabel()->frame(), (Rect{258, 24, 50, 13}));
    // A name that arrives as a number is shown as its digits.
    view->refreshView(QVSUserInfoView::FloorAuthor, {{QVSUserInfoFloor, "1楼"}, {QVSUserInfoUserName, 7}});
    EXPECT_EQ(view->floorLabel()->text(), "1楼");
    EXPECT_EQ(view->userNameLabel()->componentsAndPlainText()->plainTextData, "7");
    // The type passed has to match the one the view was built with. A record title would size the
    // view by its text; the height staying at 87 shows that the call did nothing.
    view->refreshView(QVSUserInfoView::RecordTitle, {{QVSUserInfoTitle, "不会出现"}});
    EXPECT_DOUBLE_EQ(view->frame().height(), 87);
    // Here the type matches but the data is an array. It counts as an empty dictionary, so the old
    // "1楼" is cleared and not kept.
    view->refreshView(QVSUserInfoView::FloorAuthor, json::array({1, 2}));
    EXPECT_EQ(view->floorLabel()->text(), "") << "a dictionary that is none shows as empty";
}

TEST_F(UserInfoViewTest, PainLevelLightsIconsFromTheLeft) {
    struct Case {
        json level;
        std::string text;
        int lit;
    };
    // Levels 1 to 5 light as many icons. Values outside, such as 6 and -2, fall back to level 1
    // and aren't cut to the nearest end. Zero or a missing level leaves the bare "今日" with no icon
    // lit, and the text "4" is read as a number.
    const Case cases[] = {
        {1, "今日基本不疼", 1}, {3, "今日感到疼痛", 3}, {5, "今日真的好疼", 5}, {6, "今日基本不疼", 1},
        {-2, "今日基本不疼", 1}, {0, "今日", 0},     {nullptr, "今日", 0},  {"4", "今日明显疼痛", 4},
    };
    // The same view goes from five lit icons to one, so a refresh must also turn icons dark again.
    auto view = std::make_shared<QVSUserInfoView>(Rect{0, 0, 320, 80}, QVSUserInfoView::RecordTitle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level.dump());
        json info{{QVSUserInfoTitle, "术后第三天"}, {QVSUserInfoPosition, 1}};
        if (!c.level.is_null()) info[QVSUserInfoDeepCount] = c.level;
        view->refreshView(QVSUserInfoView::RecordTitle, info);
        EXPECT_EQ(view->descriptionLabel()->text(), c.text);
        EXPECT_EQ(litPainIcons(*view), c.lit);
        Rect d = view->descriptionLabel()->frame();
        EXPECT_DOUBLE_EQ(d.y(), view->titleLabel()->frame().maxY() + 11);
        // The icons follow the end of the text, whose width changes with the level. The first
        // starts 8 after it and the others follow every 17 without a gap, so the fifth starts 76
        // after the text.
        for (int i = 0; i < QVSUserInfoView::kPainCount; ++i)
            EXPECT_EQ(view->descriptionViews()[i]->frame(), (Rect{d.maxX() + 8 + 17 * i, d.y() - 1, 17, 17}));
        // The height is built from the top down: title, 11, description, 20. A change to the
        // title's height moves everything below it.
        EXPECT_DOUBLE_EQ(view->frame().height(), d.maxY() + 20);
        EXPECT_DOUBLE_EQ(view->titleBackgroundView()->frame().height(), view->frame().height());
    }
}

TEST_F(UserInfoViewTest, PostTitleWidthFollowsTheMarks) {
    struct Case {
        bool top, good;
        double width;
    };
    auto view = std::make_shared<QVSUserInfoView>(Rect{0, 0, 320, 60}, QVSUserInfoView::PostTitle);
    // One mark takes as much from the title as two: 310 - 84 = 226. The third case also needs the
    // top mark, shown by the second, to be hidden again.
    for (const auto& c : {Case{false, false, 310}, Case{true, false, 226}, Case{false, true, 226},
                          Case{true, true, 226}}) {
        SCOPED_TRACE(std::to_string(c.top) + std::to_string(c.good));
        view->refreshView(QVSUserInfoView::PostTitle,
                          {{QVSUserInfoTitle, "求推荐靠谱的医院"}, {QVSUserInfoIsTop, c.top}, {QVSUserInfoIsGood, c.good}});
        EXPECT_EQ(view->topLayer()->isHidden(), !c.top);
        EXPECT_EQ(view->goodLayer()->isHidden(), !c.good);
        EXPECT_DOUBLE_EQ(view->titleLabel()->frame().width(), c.width);
        // The height comes from the laid-out title, so the width has to be settled first: a
        // narrower title may need more lines.
        EXPECT_DOUBLE_EQ(view->frame().height(), view->titleLabel()->frame().maxY() + 19);
    }
}

TEST_F(UserInfoViewTest, ItemIconTapReachesTheDelegate) {
    auto view = std::make_shared<QVSUserInfoView>(Rect{0, 100, 320, 84}, QVSUserInfoView::DiaryAuthor);
    // A tap is aimed at a place in the window, so the view has to be shown first.
    show(view);
    view->refreshView(QVSUserInfoView::DiaryAuthor, {{QVSUserInfoUserName, "小美"}});
    ItemTapCounter counter;
    ASSERT_TRUE(driver->tap(*view->positionView())) << "no delegate: nothing happens";
    view->delegate = &counter;
    ASSERT_TRUE(driver->tap(*view->positionView()));
    EXPECT_EQ(counter.taps, 1);
    // Taps the point of the name without asking whether anything took it; what matters is that the
    // count stays at 1.
    driver->tap(InputDriver::centerInWindow(*view->userNameLabel()));
    EXPECT_EQ(counter.taps, 1);
}

TEST_F(UserInfoViewTest, SubviewsByKeyAndOddTypes) {
    auto view = std::make_shared<QVSUserInfoView>(Rect{0, 0, 320, 79}, QVSUserInfoView::FloorAuthor);
    EXPECT_EQ(view->getSubView(QVSUserInfoHeader), view->userHeaderView());
    EXPECT_EQ(view->getSubView(QVSUserInfoAge), view->ageLabel());
    // The lookup by key doesn't cover the floor: it gives null although this type has a floor
    // label.
    EXPECT_EQ(view->getSubView(QVSUserInfoFloor), nullptr);
    view->setViewFrame(QVSUserInfoHeader, {19, 15, 40, 40});
    // Half the new size of 40, which makes the header round.
    view->setHeaderRadius(20);
    EXPECT_EQ(view->userHeaderView()->frame(), (Rect{19, 15, 40, 40}));
    EXPECT_DOUBLE_EQ(view->userHeaderView()->layer().cornerRadius(), 20);
    view->setViewFrame(QVSUserInfoPosition, {1, 1, 1, 1});  // no icon on a floor line: nothing

    // An unknown type builds an empty view. Refreshing it, with its own type or with a known one,
    // leaves the height at 50.
    auto odd = std::make_shared<QVSUserInfoView>(Rect{0, 0, 320, 50}, 7);
    EXPECT_TRUE(odd->subviews().empty());
    EXPECT_TRUE(odd->hasPainTexts());
    odd->refreshView(7, {{QVSUserInfoTitle, "x"}});
    odd->refreshView(QVSUserInfoView::DiaryAuthor, {{QVSUserInfoTitle, "x"}});
    EXPECT_DOUBLE_EQ(odd->frame().height(), 50);
    // Built without a type, the view has no pain texts, whereas the unknown type 7 above does have
    // them.
    auto plain = std::make_shared<QVSUserInfoView>(Rect{0, 0, 320, 50});
    EXPECT_FALSE(plain->hasPainTexts());
    EXPECT_FALSE(plain->backgroundColor());
}

}  // namespace
}  // namespace qvs::test
