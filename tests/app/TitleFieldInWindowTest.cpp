// A post's title typed in the app's real window past the width of its field, as a person types
// it: the field scrolls so that the end of the title and the caret stay on screen, Home shows
// its start and End its end again, and "发布" sends the whole title as typed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/community/QVSDiscussSendPostViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/lists/ScrollView.h"
#include "tests/app/SampleServerWindowTest.h"
#include "tests/support/PixelCount.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

constexpr Rgba8 kCaretBlue{0, 122, 255, 255};

class TitleFieldInWindowTest : public SampleServerWindowTest {
protected:
    TitleFieldInWindowTest() : SampleServerWindowTest("titlefield") {}

    // The field's text rectangle in the window.
    static Rect textArea(const TextField& field) {
        return field.convertRectToView(field.textRectForBounds(field.bounds()), nullptr);
    }
    // Whether the window's last picture shows the caret in the last `width` points of the field.
    bool caretShownNear(const TextField& field, double fromX, double width) {
        ImagePtr frame = app->window->lastDrawnFrame();
        const Rect area = textArea(field);
        return frame && showsColour(*frame, {fromX, area.minY(), width, area.height()}, kCaretBlue);
    }
};

TEST_F(TitleFieldInWindowTest, ATitleTypedPastTheFieldShowsItsEndAndGoesOutWhole) {
    auto composer = std::make_shared<QVSDiscussSendPostViewController>();
    nav().pushViewController(composer, true);
    ASSERT_TRUE(waitForTop<QVSDiscussSendPostViewController>()) << "the composer did not open";
    TextField& title = *composer->titleTextField();
    const Point titleSeen = middleOf(title);

    // Held by the observer too: a failed assertion below returns before the observer is removed.
    auto keyboardUp = std::make_shared<bool>(false);
    auto token = NotificationCenter::defaultCenter().addObserver(
        kKeyboardDidShowNotification, [keyboardUp](const Notification&) { *keyboardUp = true; });
    click(title);
    ASSERT_TRUE(pumpUntil([&] { return title.isFirstResponder(); }, kHangGuardSeconds));
    // The keyboard's rise over: the form would have moved as it began.
    const bool risen = pumpUntil([&] { return *keyboardUp; }, kHangGuardSeconds);
    NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_TRUE(risen) << "the keyboard did not rise";
    EXPECT_EQ(middleOf(title), titleSeen) << "the form moved with the title in sight above the keyboard";

    // Eighteen characters, the most a title may have, are wider than the field.
    const std::string whole = "鼻综合术后第七天拆线消肿恢复得很好啊";
    ASSERT_EQ(utf16::length(whole), 18u);
    type(whole);
    ASSERT_TRUE(pumpUntil([&] { return title.text() == whole; }, kHangGuardSeconds)) << title.text();
    const Rect area = textArea(title);
    EXPECT_GT(title.textScrollOffset(), 0) << "the field still shows the start of the title";
    EXPECT_TRUE(pumpUntil([&] { return caretShownNear(title, area.maxX() - 6, 6); }, kHangGuardSeconds))
        << "no caret at the field's right end";
    ImagePtr frame = app->window->lastDrawnFrame();
    ASSERT_TRUE(frame);
    EXPECT_GT(darkShare(*frame, {area.maxX() - 20, area.midY() - 6, 16, 12}), 0.05)
        << "the last character is not drawn beside the caret";

    // Home shows the start with the caret at it, End the end again.
    x->key("Home");
    ASSERT_TRUE(pumpUntil([&] { return title.textScrollOffset() == 0; }, kHangGuardSeconds));
    EXPECT_TRUE(pumpUntil([&] { return caretShownNear(title, area.minX(), 4); }, kHangGuardSeconds))
        << "no caret at the field's left end";
    x->key("End");
    ASSERT_TRUE(pumpUntil([&] { return title.textScrollOffset() > 0; }, kHangGuardSeconds));

    // The body, then "发布": the server stores the title as typed.
    TextView& body = *composer->contentTextView();
    click(body);
    ASSERT_TRUE(pumpUntil([&] { return body.isFirstResponder(); }, kHangGuardSeconds));
    type("正文");
    ASSERT_TRUE(pumpUntil([&] { return body.text() == "正文"; }, kHangGuardSeconds)) << body.text();
    click(*composer->sendButton());
    EXPECT_TRUE(pumpUntil([&] {
        return stored("SELECT COUNT(*) FROM articles WHERE userid = ?1 AND title = ?2 AND content = ?3",
                      static_cast<long long>(userid), whole, std::string("正文")) == 1;
    }, kHangGuardSeconds)) << "the server did not store the post with its whole title";
}

}  // namespace
}  // namespace qvs::test
