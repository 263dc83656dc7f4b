// The two-option view: taps through the real event path, colours and reported values.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSSelectView.h"
#include "basicframework/ColorExtension.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

// Keeps the reported values in order of arrival, so a test compares the whole sequence and notices
// a report that is missing, doubled or out of place.
class SelectLog : public QVSSelectViewDelgate {
public:
    void QVSSelectViewDidSelect(QVSSelectView&, int value) override { values.push_back(value); }
    std::vector<int> values;
};

class QVSSelectViewTest : public ScreenTest {
protected:
    // The delegate is set before the view is on the window, so no tap can go unrecorded.
    void show(std::shared_ptr<QVSSelectView> view) {
        select = std::move(view);
        select->delegate = &log;
        host->window()->addSubview(select);
        host->settle();
    }
    // Dereferences the result directly, so the text has to be a colour that can be parsed.
    static Color hex(const char* text) { return *ColorExtension::colorWithHexString(text); }
    // The two halves must show opposite colours; checking both catches a change that repaints one
    // side and forgets the other.
    void expectColours(bool leftSelected) {
        EXPECT_EQ(select->allSelectView()->backgroundColor(),
                  hex(leftSelected ? QVSSelectView::kSelectedColor : QVSSelectView::kUnselectedColor));
        EXPECT_EQ(select->onlySelectView()->backgroundColor(),
                  hex(leftSelected ? QVSSelectView::kUnselectedColor : QVSSelectView::kSelectedColor));
    }
    // A failed ASSERT in a helper leaves the helper, not the test, so the checks after a missed
    // tap still run.
    void tapLeft() { ASSERT_TRUE(driver->tap(*select->allSelectView())); }
    void tapRight() { ASSERT_TRUE(driver->tap(*select->onlySelectView())); }

    SelectLog log;
    std::shared_ptr<QVSSelectView> select;
};

// The left button reports 0 and the right one 1, and just when the selection changes: left, right,
// right, left gives 1, 0.
TEST_F(QVSSelectViewTest, FloorsStyleReportsOnlyChangesAndSwapsColours) {
    show(std::make_shared<QVSSelectView>(Rect{0, 100, 320, 80}));
    EXPECT_EQ(select->allSelectView()->frame(), (Rect{15.5, 20.5, 132, 40}));
    // The right button keeps the left one's 15.5-point margin: 320 - 15.5 - 132 = 172.5.
    EXPECT_EQ(select->onlySelectView()->frame(), (Rect{172.5, 20.5, 132, 40})) << "mirrored on a 320-point view";
    EXPECT_EQ(select->secretLabel()->text(), "全部楼层");
    EXPECT_EQ(select->rightLabel()->text(), "只看楼主");
    EXPECT_DOUBLE_EQ(select->rightLabel()->frame().x(), 33.25);
    EXPECT_TRUE(select->isSelectAll());
    expectColours(true);

    tapLeft();
    EXPECT_TRUE(log.values.empty()) << "the selected button does nothing";
    tapRight();
    tapRight();
    EXPECT_EQ(log.values, (std::vector<int>{1}));
    expectColours(false);
    EXPECT_FALSE(select->isSelectAll());
    tapLeft();
    EXPECT_EQ(log.values, (std::vector<int>{1, 0}));
    expectColours(true);
}

// Here the buttons act as commands, not as a choice: left reports 2 and right 3, repeats included,
// and the left side keeps the selected colour throughout.
TEST_F(QVSSelectViewTest, ShareStyleReportsEveryTapAndKeepsItsColours) {
    show(QVSSelectView::initWithShareSecretStyle({0, 100, 320, 80}));
    EXPECT_EQ(select->secretLabel()->text(), "设为私密");
    EXPECT_EQ(select->rightLabel()->text(), "分享");
    tapRight();
    tapRight();
    tapLeft();
    tapLeft();
    EXPECT_EQ(log.values, (std::vector<int>{3, 3, 2, 2}));
    expectColours(true);
    // The label names what a tap would do next, so a private item offers to become public and a
    // public one to become private.
    select->setPrivateStatus(true);
    EXPECT_EQ(select->secretLabel()->text(), "设为公开");
    EXPECT_TRUE(select->isPrivate);
    select->setPrivateStatus(false);
    EXPECT_EQ(select->secretLabel()->text(), "设为私密");
}

TEST_F(QVSSelectViewTest, IconsSitOnTheButtonsLayers) {
    show(QVSSelectView::initWithShareSecretStyle({0, 100, 320, 80}));
    auto iconFrames = [](const View& button) {
        std::vector<Rect> frames;
        for (const auto& layer : button.layer().sublayers())
            if (!layer->view()) frames.push_back(layer->frame());
        return frames;
    };
    EXPECT_EQ(iconFrames(*select->allSelectView()), (std::vector<Rect>{{22.5, 12, 17, 17}}));
    EXPECT_EQ(iconFrames(*select->onlySelectView()), (std::vector<Rect>{{35, 12, 17, 17}}));
    select->setSelectSameColor();
    // Compares the two sides with each other, so either colour may be the common one.
    EXPECT_EQ(select->allSelectView()->backgroundColor(), select->onlySelectView()->backgroundColor());
}

}  // namespace
}  // namespace qvs::test
