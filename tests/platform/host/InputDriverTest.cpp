/*
 * Checks that the input driver sends typed text one character at a time to the first responder,
 * says whether there was one to take it, and says whether a tap really reached the view it was
 * aimed at.
 */
#include <gtest/gtest.h>

#include "platform/ui/input/TextInput.h"
#include "tests/platform/ui/TouchTestWindow.h"

namespace qvs {
namespace {

// A field that keeps what is typed into it.
class Field : public View, public TextInput {
public:
    using View::View;
    std::string text;
    std::vector<std::string> keys;
    bool canBecomeFirstResponder() const override { return true; }
    bool hasText() const override { return !text.empty(); }
    void insertText(std::string_view t) override {
        text += t;
        keys.emplace_back(t);
    }
    void deleteBackward() override {
        // One UTF-8 character back.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
        // The lead byte goes last: 😀 loses its three continuation bytes above and F0 here.
        if (!text.empty()) text.pop_back();
    }
};

class InputDriverTest : public test::TouchTestWindow {};

TEST_F(InputDriverTest, TypesKeyByKeyIntoTheFirstResponder) {
    auto field = add<Field>({10, 10, 200, 30});
    EXPECT_FALSE(driver.type("x"));
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(driver.type("美a😀"));
    EXPECT_EQ(field->keys, (std::vector<std::string>{"美", "a", "😀"}));
    EXPECT_TRUE(driver.deleteBackward(2));
    // The two steps removed 😀 (four bytes) and then the letter a.
    EXPECT_EQ(field->text, "美");
    field->resignFirstResponder();
    EXPECT_FALSE(driver.deleteBackward());
}

TEST_F(InputDriverTest, TapOnAViewSaysWhetherItGotTheTouch) {
    auto below = add({10, 100, 100, 100});
    auto cover = add({0, 90, 200, 200});
    auto elsewhere = std::make_shared<View>(Rect{0, 0, 10, 10});
    // The tap lands at (60, 150), which the cover, added later, also contains.
    EXPECT_FALSE(driver.tap(*below));
    EXPECT_TRUE(driver.tap(*cover));
    EXPECT_FALSE(driver.tap(*elsewhere));
    EXPECT_EQ(InputDriver::centerInWindow(*below), (Point{60, 150}));
}

}  // namespace
}  // namespace qvs
