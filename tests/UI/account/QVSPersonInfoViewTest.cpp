// The facts row of a personal page: the rows and names of each account kind, the item grids
// (lines of four, the unknown item's picture, no leftovers after a second layout), the user's
// introduction with and without "展开", expanding it, and the values each kind shows.

#include <gtest/gtest.h>

#include "UI/account/QVSPersonInfoView.h"
#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/DateExtension.h"
#include "business/reference/QVSItemBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/account/AccountScreenFixture.h"

namespace qvs::test {
namespace {

// Keeps the order of the pairs, which matters because the grid tests address views by index. Empty
// braces give a non-null pointer to an empty vector.
QVSItemList itemsOf(std::initializer_list<std::pair<long, const char*>> items) {
    auto list = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
    for (const auto& [id, name] : items) {
        auto item = std::make_shared<QVSItemBean>();
        item->itemId = id;
        item->itemName = name;
        list->push_back(item);
    }
    return list;
}

// lines(3) gives "第1行\n第2行\n第3行". There is no trailing newline, so a label wide enough for each
// line counts exactly count lines; a count of 0 gives an empty string.
std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "\n" : "") + std::string("第") + std::to_string(i + 1) + "行";
    return text;
}

// Keeps the flag of each call in order, so one comparison checks both how often the delegate was
// told and what it was told.
struct ExpandCalls : QVSPersonInfoViewDelegate {
    std::vector<bool> calls;
    void QVSPersonInfoViewExpandBtnClick(bool expanded) override { calls.push_back(expanded); }
};

class PersonInfoViewTest : public AccountScreenTest {
protected:
    // The type fixes the kind for the life of the cell: 1 is a user, 2 a hospital, 3 a doctor.
    std::shared_ptr<QVSPersonInfoView> cell(long type) {
        return std::make_shared<QVSPersonInfoView>(TableViewCellStyle::Default, "CELL_ID_PERSON", type);
    }
    static std::shared_ptr<QVSPersonInfoBean> user(const std::string& intro) {
        auto bean = std::make_shared<QVSPersonInfoBean>();
        bean->type = 1;
        // The field holds a birth date in seconds since 1970, not a number of years: 7305 days of
        // 86400 seconds, midnight UTC.
        bean->age = 631152000;  // 1990-01-01
        bean->location = "浙江  杭州";
        bean->personIntro = intro;
        bean->changedItem = itemsOf({});
        bean->wantChangeItem = itemsOf({{293401, "眼部"}});
        return bean;
    }
    // The names of the picture views a grid row holds, in order.
    static std::vector<std::string> pictures(const QVSPersonInfoView& view, int row) {
        // A picture is recognised by comparing its image with the named ones, numbers 0 to 10. A
        // view whose image matches none adds nothing, so the result can be shorter than the number
        // of pictures.
        std::vector<std::string> names;
        for (const auto& child : view.gridViews(row))
            if (auto* picture = dynamic_cast<ImageView*>(child.get()))
                for (int n = 0; n <= 10; ++n)
                    if (picture->image() == Image::named(std::to_string(n) + "_person.png"))
                        names.push_back(std::to_string(n) + "_person.png");
        return names;
    }
};

TEST_F(PersonInfoViewTest, EachKindHasItsTitleAndRowNames) {
    struct Case {
        long type;
        const char* title;
        std::vector<std::string> names;
    } cases[] = {
        {1, "个人资料", {"年龄", "居住地", "美过哪里", "想美哪里", "个人简介"}},
        {3, "医生资料", {"擅长项目", "居住地", "从医时间", "个人简介"}},
        {2, "医院资料", {"医院类型", "成立时间", "医院简介", "居住地", "营业时间"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto view = cell(c.type);
        EXPECT_EQ(view->titleLabel()->text(), c.title);
        EXPECT_EQ(view->titleView()->frame(), (Rect{0, 0, 320, 48}));
        ASSERT_EQ(view->rowCount(), static_cast<long>(c.names.size()));
        // Rows start under the 48-point title strip and stack without gaps: 48, 103, 151, 199 and
        // 254 for five rows. The doctor's four rows use the first four heights.
        double y = 48;
        const double heights[] = {55, 48, 48, 55, 48};
        for (int i = 0; i < view->rowCount(); ++i) {
            EXPECT_EQ(view->nameLabel(i)->text(), c.names[static_cast<std::size_t>(i)]);
            EXPECT_EQ(view->row(i)->frame(), (Rect{0, y, 320, heights[i]}));
            // Five rows have four separators, so index 4 is not asked for. For a doctor, index 3
            // is the last row and must give null.
            if (i < 4) {
                EXPECT_EQ(view->line(i) != nullptr, i < view->rowCount() - 1) << "none under the last row";
            }
            y += heights[i];
        }
        EXPECT_FALSE(view->isExpand());
        EXPECT_EQ(view->expandBtn()->currentTitle(), "展开");
    }
}

TEST_F(PersonInfoViewTest, GridsRunFourToALineAndAreRedrawnNotStacked) {
    auto view = cell(3);
    auto bean = std::make_shared<QVSPersonInfoBean>();
    bean->type = 3;
    // Five items force a second line. The first four ids map to pictures 1 to 4, while id 1 falls
    // back to picture 0.
    bean->projectItems = itemsOf({{293401, "眼部"}, {400212, "鼻部"}, {293462, "面部"}, {400213, "胸部"}, {1, "其他"}});
    // Measuring also lays the rows out, so the frames below can be read without a refreshCell.
    const double height = view->calculateCellHeight(bean, 0);
    const auto& grid = view->gridViews(0);
    ASSERT_EQ(grid.size(), 10u) << "a picture and a name per item";
    // Item n has its picture at index 2n and its name at 2n + 1. Columns are 49 points apart, so
    // the fourth picture sits at 111 + 3 * 49 = 258. Each name is centred under its picture: both
    // have their middle at 126.5.
    EXPECT_EQ(grid[0]->frame(), (Rect{111, 9, 31, 31}));
    EXPECT_EQ(grid[1]->frame(), (Rect{106, 43, 41, 11}));
    EXPECT_EQ(grid[6]->frame(), (Rect{258, 9, 31, 31}));
    EXPECT_EQ(grid[8]->frame(), (Rect{111, 64, 31, 31})) << "the fifth starts the second line";
    EXPECT_EQ(dynamic_cast<Label*>(grid[9].get())->text(), "其他");
    EXPECT_EQ(pictures(*view, 0),
              (std::vector<std::string>{"1_person.png", "2_person.png", "3_person.png", "4_person.png", "0_person.png"}));
    // Top of the second line, picture, gap, name and bottom margin: 120 in all.
    EXPECT_EQ(view->row(0)->frame().height(), 64 + 31 + 3 + 11 + 11);
    // The same record again leaves one picture and one name per item.
    EXPECT_EQ(view->calculateCellHeight(bean, 0), height);
    // Counted among the row's own subviews, not through gridViews, because a picture left from the
    // first layout could still be a child of the row after dropping out of that list.
    long shown = 0;
    for (const auto& child : view->row(0)->subviews()) shown += dynamic_cast<ImageView*>(child.get()) != nullptr;
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(view->line(0)->frame().y(), view->row(0)->frame().height() - 0.5);
}

TEST_F(PersonInfoViewTest, EmptyItemListsGiveTheirFixedRowHeights) {
    auto view = cell(1);
    auto bean = user("简介");
    // user() already leaves row 2's list empty; this empties row 3's as well. Each row then stands
    // 18 points taller than in a fresh cell, 66 and 73 instead of 48 and 55.
    bean->wantChangeItem = itemsOf({});
    view->calculateCellHeight(bean, 0);
    EXPECT_EQ(view->row(2)->frame().height(), 66);
    EXPECT_EQ(view->row(3)->frame().height(), 73);
    EXPECT_EQ(view->row(3)->frame().y(), view->row(2)->frame().maxY());
    EXPECT_DOUBLE_EQ(view->nameLabel(2)->frame().midY(), 33);
}

TEST_F(PersonInfoViewTest, AUsersShortIntroductionIsCentredWithoutTheButton) {
    auto view = cell(1);
    const double height = view->calculateCellHeight(user(lines(3)), 0);
    auto& text = *view->richValue(4);
    EXPECT_EQ(text.totalLines(), 3);
    EXPECT_TRUE(view->expandBtn()->isHidden());
    EXPECT_DOUBLE_EQ(text.frame().midY(), view->row(4)->frame().height() / 2);
    // The cell height is the bottom edge of the last row, so it includes the title strip.
    EXPECT_EQ(height, view->row(4)->frame().maxY());
    EXPECT_EQ(view->line(3)->frame().y(), view->row(3)->frame().height() - 0.5);
}

TEST_F(PersonInfoViewTest, AUsersLongIntroductionExpandsAndCollapses) {
    // Declared before the view, so it outlives the cell that is given its address.
    ExpandCalls calls;
    auto view = cell(1);
    view->delgate = &calls;
    auto bean = user(lines(8));
    const double collapsed = view->calculateCellHeight(bean, 0);
    auto& text = *view->richValue(4);
    EXPECT_FALSE(view->expandBtn()->isHidden());
    EXPECT_EQ(text.frame().y(), 15);
    EXPECT_EQ(text.frame().width(), 175);
    EXPECT_EQ(view->expandBtn()->currentTitle(), "展开");
    EXPECT_EQ(view->row(4)->frame().height(), view->expandBtn()->frame().maxY() + 21);
    // Copied now because text refers to the live label, whose frame changes with the next layout.
    const double collapsedText = text.frame().height();

    // The click flips the state, renames the button and passes the new state to the delegate. The
    // new height is then asked for with another calculateCellHeight.
    view->expandBtnClick();
    EXPECT_EQ(calls.calls, std::vector<bool>{true});
    EXPECT_EQ(view->expandBtn()->currentTitle(), "收起");
    const double expanded = view->calculateCellHeight(bean, 0);
    // Zero means no limit on the number of lines.
    EXPECT_EQ(text.numberOfLine(), 0);
    EXPECT_GT(expanded, collapsed);
    EXPECT_EQ(text.totalLines(), 8);
    // Five lines and 30 points collapsed; eight lines and 5 points a line expanded.
    EXPECT_NEAR(text.frame().height(), (collapsedText - 30) / 5 * 8 + 40, 3) << "room for all eight lines";

    view->expandBtnClick();
    EXPECT_EQ(calls.calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(view->calculateCellHeight(bean, 0), collapsed);
}

TEST_F(PersonInfoViewTest, DoctorsAndHospitalsAlwaysOfferTheButton) {
    for (long type : {2L, 3L}) {
        auto view = cell(type);
        // The bean's type stays unset: the cell's own type decides the layout. Both introduction
        // fields are filled so that the same bean suits either kind.
        auto bean = std::make_shared<QVSPersonInfoBean>();
        bean->personIntro = "短";
        bean->hosipitalIntro = "短";
        const double height = view->calculateCellHeight(bean, 0);
        EXPECT_FALSE(view->expandBtn()->isHidden());
        // The introduction is a doctor's last row but a hospital's third of five, so the total
        // height is checked against the last row, not this one.
        const int row = type == 3 ? 3 : 2;
        const double bottomGap = type == 3 ? 21 : 14;
        EXPECT_EQ(view->row(row)->frame().height(), view->expandBtn()->frame().maxY() + bottomGap);
        EXPECT_EQ(height, view->row(view->rowCount() - 1)->frame().maxY());
    }
}

TEST_F(PersonInfoViewTest, EachKindShowsItsValues) {
    auto userCell = cell(1);
    auto bean = user("简介");
    userCell->refreshCell(bean, 0);
    // The expected age is computed at run time, so the test does not go stale with the years. It
    // checks that the row shows what getAge returns, not getAge itself.
    EXPECT_EQ(userCell->textValue(0)->text(), std::to_string(DateExtension::getAge(dateFromSeconds(631152000))));
    EXPECT_EQ(userCell->textValue(1)->text(), "浙江  杭州");
    EXPECT_EQ(userCell->frame().height(), userCell->row(4)->frame().maxY());

    auto doctorCell = cell(3);
    auto doctor = std::make_shared<QVSPersonInfoBean>();
    doctor->location = "上海  徐汇";
    doctor->doctortime = "10年";
    doctorCell->refreshCell(doctor, 0);
    EXPECT_EQ(doctorCell->textValue(1)->text(), "上海  徐汇");
    // Whether a row holds a plain or a rich label depends on the kind: the location is
    // textValue(1) for users and doctors but richValue(3) for hospitals.
    EXPECT_EQ(doctorCell->richValue(2)->componentsAndPlainText()->plainTextData, "10年");

    auto hospitalCell = cell(2);
    auto hospital = std::make_shared<QVSPersonInfoBean>();
    hospital->hosipitalType = "整形医院";
    hospital->hosipitalBuildTime = "2008-06-01";
    hospital->location = "北京  朝阳";
    hospital->hosiptitaltime = "9:00-18:00";
    hospitalCell->refreshCell(hospital, 0);
    EXPECT_EQ(hospitalCell->textValue(0)->text(), "整形医院");
    EXPECT_EQ(hospitalCell->textValue(1)->text(), "2008-06-01");
    EXPECT_EQ(hospitalCell->richValue(3)->componentsAndPlainText()->plainTextData, "北京  朝阳");
    EXPECT_EQ(hospitalCell->richValue(4)->componentsAndPlainText()->plainTextData, "9:00-18:00");
    // The introduction row above varies in height, so the location row has to follow its bottom
    // edge.
    EXPECT_EQ(hospitalCell->row(3)->frame().y(), hospitalCell->row(2)->frame().maxY());
}

}  // namespace
}  // namespace qvs::test
