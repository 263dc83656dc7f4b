// The menu row drawn from its models: the badge and its cap, the value text and its colours,
// the sex and account-kind icons of the user row, its level line and height, and the lines.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMineMainViewCell.h"
#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "business/user/QVSMineMainViewCellBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs::test {
namespace {

// The cells are member initialisers, so every test gets a fresh pair. They are built after the
// base fixture's constructor and before SetUp.
class MineCellTest : public UiTest {
protected:
    std::shared_ptr<QVSMineMainViewCell> normal = QVSMineMainViewCell::initNormalTypeWithReuseIdentifier("n");
    std::shared_ptr<QVSMineMainViewCell> user = QVSMineMainViewCell::initUserTypeWithReuseIdentifier("u");
};

TEST_F(MineCellTest, TheBadgeShowsNonZeroCountsAndCapsTheModelAt99) {
    // "count" is what the model holds before the cell is drawn and "after" what it holds
    // afterwards, because drawing may write to the model.
    struct Case {
        std::optional<long> count;
        bool hidden;
        std::string text;
        std::optional<long> after;
    } cases[] = {
        {5, false, "5", 5}, {99, false, "99", 99}, {150, false, "99", 99}, {0, true, "", 0}, {std::nullopt, true, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count.value_or(-1));
        auto model = std::make_shared<QVSMineMainViewCellBean>();
        model->messageNum = c.count;
        // One cell serves all the cases, as a reused row would. The zero that follows 150
        // therefore has to hide a badge that was just showing.
        normal->refreshCell(model, 0);
        EXPECT_EQ(normal->messageNumLabel->isHidden(), c.hidden);
        EXPECT_EQ(normal->messageBgLayer->isHidden(), c.hidden);
        // The text is compared only while the badge shows. What a hidden label still contains is
        // left open.
        if (!c.hidden) {
            EXPECT_EQ(normal->messageNumLabel->text(), c.text);
        }
        // The cap is stored, not just displayed: 150 becomes 99 in the model. A missing count
        // stays missing and does not turn into 0.
        EXPECT_EQ(model->messageNum, c.after);
    }
}

TEST_F(MineCellTest, TheValueIsGreyOnlyForAnEmptyCacheAndHiddenWithoutText) {
    auto model = std::make_shared<QVSMineMainViewCellBean>();
    model->title = "清理缓存";
    model->cacheCapacity = "0KB";
    normal->refreshCell(model, 0);
    EXPECT_FALSE(normal->capacityLabel->isHidden());
    EXPECT_EQ(normal->capacityLabel->textColor(), ColorExtension::fromHexValue(QVSMineMainViewCell::kZeroSizeColor));
    // The same cell is drawn again with another size, so the grey of "0KB" has to be replaced by
    // black and must not linger.
    model->cacheCapacity = "12MB";
    normal->refreshCell(model, 0);
    EXPECT_EQ(normal->capacityLabel->text(), "12MB");
    EXPECT_EQ(normal->capacityLabel->textColor(), Color::blackColor());
    // Without a value the label is hidden, while the title of the row stays as it was.
    model->cacheCapacity.reset();
    normal->refreshCell(model, 0);
    EXPECT_TRUE(normal->capacityLabel->isHidden());
    EXPECT_EQ(normal->titleLabel->text(), "清理缓存");
    // The update tag follows its flag.
    model->isNeedUpdate = true;
    normal->refreshCell(model, 0);
    EXPECT_FALSE(normal->updateLabel->isHidden());
    EXPECT_EQ(normal->updateLabel->text(), "有新版");
}

TEST_F(MineCellTest, TheUserRowShowsIconsByKindAndSexAndSizesItself) {
    // Sex 2 gives the male icon, and both 0 and 1 give the female one. Doctors and hospitals show
    // the icon of their account kind, and the hospital case with sex 2 makes sure the male icon
    // stays away.
    struct Case {
        const char* name;
        nlohmann::json record;
        const char* icons;      // pictures expected in the name, in order
        const char* notIcon;    // a picture that must not be there
        std::string line;
        bool hospital;
    } cases[] = {
        {"user, sex 2", {{"type", 1}, {"sex", 2}, {"level", 2}, {"money", 7}}, "male_2.png", "female_2.png", "Lv.2，美分7", false},
        {"user, sex 0", {{"type", 1}, {"sex", 0}}, "female_2.png", "male_2.png", "", false},
        {"user, sex 1", {{"type", 1}, {"sex", 1}}, "female_2.png", "doctorpro_icon.png", "", false},
        {"doctor", {{"type", 3}, {"sex", 1}}, "doctorpro_icon.png", "hospitalpro_icon.png", "", false},
        {"hospital", {{"type", 2}, {"sex", 2}}, "hospitalpro_icon.png", "male_2.png", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = QVSMineMainViewCell::initUserTypeWithReuseIdentifier("u");
        QVSUserInfoBean bean;
        bean.nickname = "名字";
        bean.type = c.record["type"].get<long>();
        bean.sex = c.record["sex"].get<long>();
        // Level and money come as a pair. A record without them leaves both unset in the bean, and
        // the detail line is then expected to be empty.
        if (c.record.contains("level")) {
            bean.level = c.record["level"].get<long>();
            bean.money = c.record["money"].get<long>();
        }
        // Asking for the height also fills the labels and places them. The checks below read the
        // outcome of this call, with no separate refresh in between.
        const double height = cell->calculateCellHeight(std::make_shared<QVSUserInfoBean>(bean), 0);
        const auto& components = cell->userNameLabel->componentsAndPlainText();
        ASSERT_TRUE(components);
        std::string markup = " ";
        for (const auto& component : components->imgComponents)
            for (const auto& [key, value] : component->attributes) markup += value + " ";
        // Every attribute value has a space on both sides, and the search includes them. Without
        // the spaces "male_2.png" would be found inside "female_2.png".
        EXPECT_NE(markup.find(std::string(" ") + c.icons + " "), std::string::npos) << markup;
        EXPECT_EQ(markup.find(std::string(" ") + c.notIcon + " "), std::string::npos) << markup;
        EXPECT_EQ(cell->userDetailLabel->text(), c.line);
        // Without a line, a user's and a hospital's second line has no frame.
        if (c.line.empty() && bean.type != 3) {
            EXPECT_EQ(cell->userDetailLabel->frame().width(), 0);
        }
        const double nameBottom = cell->userNameLabel->frame().maxY();
        // Users and doctors have a fixed height of 86. A hospital's row grows with its name: a
        // name ending at 40 would give 64.
        EXPECT_EQ(height, c.hospital ? nameBottom + 24 : 86);
        // The bottom line sits on the row's bottom edge, the arrow in its middle.
        EXPECT_DOUBLE_EQ(cell->underLineLayer->frame().maxY(), height);
        EXPECT_DOUBLE_EQ(cell->enterButton->frame().y() + cell->enterButton->frame().height() / 2, height / 2);
    }
}

TEST_F(MineCellTest, ADoctorsLineNamesWhatItWasGiven) {
    QVSUserInfoBean doctor;
    doctor.type = 3;
    doctor.nickname = "王医生";
    // The record names no hospital or title. Both reach the cell through setDoctorPlace, so one
    // record can serve every case.
    const auto data = std::make_shared<QVSUserInfoBean>(doctor);
    // The separator appears only between two given parts. A title made of spaces counts as not
    // given, so no comma trails after the hospital.
    struct Case {
        std::optional<std::string> hospital, title;
        std::string line;
    } cases[] = {
        {"丽人医院", "主任医师", "丽人医院，主任医师"},
        {"丽人医院", "    ", "丽人医院"},
        {std::nullopt, "院长", "院长"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        user->setDoctorPlace(c.hospital, c.title);
        // The line is put together during this call, so it must come after setDoctorPlace and
        // before the text is read. The height stays 86 even when the line is empty.
        EXPECT_EQ(user->calculateCellHeight(data, 0), 86);
        EXPECT_EQ(user->userDetailLabel->text(), c.line);
    }
}

TEST_F(MineCellTest, LinesAndTheSettingStyle) {
    EXPECT_TRUE(normal->topLineLayer->isHidden());
    // A new row's bottom line starts 50 points in. Asking for the full line moves it to 0 and
    // widens it to the whole cell.
    EXPECT_EQ(normal->underLineLayer->frame().x(), 50);
    normal->isShowTopLine(true);
    normal->isShowUnderLine(true);
    EXPECT_FALSE(normal->topLineLayer->isHidden());
    EXPECT_EQ(normal->underLineLayer->frame().x(), 0);
    EXPECT_EQ(normal->underLineLayer->frame().width(), normal->frame().width());
    normal->setSettingStyle();
    // Once the setting style is on, leaving the full line goes back to 16, in step with the title,
    // and not to the earlier 50.
    normal->isShowUnderLine(false);
    EXPECT_EQ(normal->titleLabel->frame().x(), 16);
    EXPECT_EQ(normal->underLineLayer->frame().x(), 16);
    // A user row has no title: its bottom line always spans the width.
    user->isShowUnderLine(false);
    EXPECT_EQ(user->underLineLayer->frame().x(), 0);
    // Anything but the two models changes nothing.
    normal->refreshCell(std::string("x"), 0);
    // The string is neither of the models, so it is passed over without an error and the title
    // remains empty as it was.
    EXPECT_EQ(normal->titleLabel->text(), "");
}

TEST_F(MineCellTest, ANicknameWithMarkupShowsAsTypedWithoutLinksOrPictures) {
    QVSUserInfoBean bean;
    bean.type = 1;
    bean.sex = 1;
    // The nickname holds a link tag and a picture tag. Either would add a component to the label
    // if the name were parsed as markup.
    bean.nickname = "<a href='http://x.cn'>点我</a><img src='crown_icon.png'>";
    auto cell = QVSMineMainViewCell::initUserTypeWithReuseIdentifier("u");
    cell->calculateCellHeight(std::make_shared<QVSUserInfoBean>(bean), 0);
    const auto& components = cell->userNameLabel->componentsAndPlainText();
    ASSERT_TRUE(components);
    EXPECT_TRUE(components->linkComponents.empty());
    // A second picture here would mean that the tag in the nickname had been turned into one.
    ASSERT_EQ(components->imgComponents.size(), 1u) << "only the sex icon";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the nickname exactly as typed. Something may follow it.
    EXPECT_EQ(components->plainTextData.rfind(*bean.nickname, 0), 0u) << components->plainTextData;
}

}  // namespace
}  // namespace qvs::test
