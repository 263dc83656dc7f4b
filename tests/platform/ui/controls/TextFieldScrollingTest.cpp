#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Utf16.h"
#include "platform/graphics/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RepeatedText.h"

namespace qvs {
namespace {

using test::repeated;

constexpr Rgba8 kCaretBlue{0, 122, 255, 255};

// A one-line field as the forms have it, typed into by the keyboard after a tap.
class TextFieldScrollingTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Keyboard::shared().resetForTesting();
        host = std::make_unique<HeadlessHost>();
        host->window()->setBackgroundColor(Color::whiteColor());
        driver = std::make_unique<InputDriver>(host->window());
        field = std::make_shared<TextField>(Rect{10, 100, 200, 32});
        field->setBackgroundColor(Color::whiteColor());
        field->setFont(Font::systemFont(15.5));
        host->window()->addSubview(field);
        ASSERT_TRUE(driver->tap(*field));
        ASSERT_TRUE(field->isFirstResponder());
    }
    void TearDown() override {
        field.reset();
        driver.reset();
        host.reset();
        Keyboard::shared().resetForTesting();
        UiTest::TearDown();
    }
    // The field's text rectangle in the window.
    Rect textArea() const {
        host->window()->layoutTree();
        return field->convertRectToView(field->textRectForBounds(field->bounds()), nullptr);
    }
    Rect caretInWindow() const {
        host->window()->layoutTree();
        return field->convertRectToView(field->caretRect(), nullptr);
    }
    // Whether the caret stands inside the text rectangle.
    void expectCaretInside(const char* when) const {
        Rect caret = caretInWindow(), area = textArea();
        EXPECT_FALSE(caret.isEmpty()) << when;
        EXPECT_GE(caret.minX(), area.minX() - 0.01) << when;
        EXPECT_LE(caret.maxX(), area.maxX() + 0.01) << when;
    }

    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    std::shared_ptr<TextField> field;
};

// Dots first, dark squares last: the start of the text is faint and its end is solid, so the
// picture says which end shows.
TEST_F(TextFieldScrollingTest, TextTypedPastTheWidthShowsItsEndAndTheCaret) {
    ASSERT_TRUE(driver->type(repeated(".", 60) + repeated("■", 6)));
    auto picture = host->render();
    ASSERT_TRUE(picture);
    const Rect area = textArea();
    const Rect middleBand{area.minX(), area.midY() - 4, area.width(), 8};
    const Rect tail{area.maxX() - 60, middleBand.minY(), 55, middleBand.height()};
    EXPECT_GT(test::darkShare(*picture, tail), 0.4) << "the last characters typed are not in sight";
    EXPECT_TRUE(test::showsColour(*picture, {area.maxX() - 6, area.minY(), 6, area.height()}, kCaretBlue))
        << "no caret at the end of the field";

    // Done editing, the field shows its start again, without a caret.
    ASSERT_TRUE(field->resignFirstResponder());
    picture = host->render();
    EXPECT_LT(test::darkShare(*picture, tail), 0.1);
    EXPECT_FALSE(test::showsColour(*picture, area, kCaretBlue));
    EXPECT_EQ(field->textScrollOffset(), 0);
}

struct CaretStep {
    const char* name;
    CaretMove move;   // pressed `times` times after typing the long text
    int times;
    int backspaces;   // then pressed
    bool showsStart;  // the text's start in sight afterwards
};

TEST_F(TextFieldScrollingTest, CaretKeysAndDeletingKeepTheCaretInSight) {
    const std::string text = "一二三四五六七八九十" + repeated("abcdefghij", 6);
    const CaretStep steps[] = {
        {"Home", CaretMove::ToStart, 1, 0, true},
        {"End after Home", CaretMove::ToEnd, 1, 0, false},
        {"left arrow past the field's width", CaretMove::Backward, 40, 0, false},
        {"left arrow to the start", CaretMove::Backward, 80, 0, true},
        {"right arrow back out", CaretMove::Forward, 70, 0, false},
        {"deleting the tail pulls the text back", CaretMove::ToEnd, 1, 62, true},
    };
    for (const CaretStep& step : steps) {
        SCOPED_TRACE(step.name);
        field->setText("");
        ASSERT_TRUE(driver->type(text));
        const double scrolledToEnd = field->textScrollOffset();
        ASSERT_GT(scrolledToEnd, 0) << "typed past the width, the text did not scroll";
        expectCaretInside("typed");
        ASSERT_TRUE(driver->pressCaretKey(step.move, step.times));
        ASSERT_TRUE(driver->deleteBackward(step.backspaces));
        expectCaretInside("after the keys");
        if (step.showsStart) EXPECT_EQ(field->textScrollOffset(), 0);
        else EXPECT_GT(field->textScrollOffset(), 0);
    }
    // The arrows step over whole characters: an emoji of two units is one step.
    field->setText("");
    ASSERT_TRUE(driver->type("a😀b"));
    ASSERT_TRUE(driver->pressCaretKey(CaretMove::Backward, 2));
    EXPECT_EQ(field->selectedRange().location, 1u);
}

TEST_F(TextFieldScrollingTest, ShortTextStaysByItsAlignmentWithTheCaretAfterIt) {
    ASSERT_TRUE(driver->type("美丽"));
    EXPECT_EQ(field->textScrollOffset(), 0);
    const Rect caret = caretInWindow(), area = textArea();
    EXPECT_GT(caret.minX(), area.minX() + 15);
    EXPECT_LT(caret.maxX(), area.minX() + 50);
    field->setTextAlignment(TextAlignment::Right);
    EXPECT_NEAR(caretInWindow().maxX(), area.maxX(), 0.01);
}

}  // namespace
}  // namespace qvs
