/*
 * Types, pastes, composes and deletes text in a field and a text view, and checks the text, the
 * caret, the delegate's questions and the notifications. The fixture puts a field with a recording
 * delegate into a headless window and writes the keyboard and text notifications into log, infos
 * and senders. Input comes through the driver, which types a key a character into the focused
 * input, or straight through insertText(), which hands over a whole string as a paste or an input
 * method does. Something must have the focus before the driver can type. Ranges and limits count
 * UTF-16 units.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/ForcedBreakKinds.h"

namespace qvs {
namespace {

// Notes every call and refuses changes that would make the text longer than `limit` units.
class RecordingFieldDelegate : public TextFieldDelegate {
public:
    std::vector<std::string> calls;
    // Holds refused proposals as well as accepted ones. The text is copied, since a string_view
    // need not outlive the call.
    std::vector<std::pair<TextRange, std::string>> asked;
    std::size_t limit = 1000;
    // The answer given to the return key.
    bool returns = true;

    bool textFieldShouldBeginEditing(TextField&) override { return note("should-begin"); }
    void textFieldDidBeginEditing(TextField&) override { note("did-begin"); }
    bool textFieldShouldEndEditing(TextField&) override { return note("should-end"); }
    void textFieldDidEndEditing(TextField&) override { note("did-end"); }
    bool textFieldShouldReturn(TextField&) override { note("should-return"); return returns; }
    bool textFieldShouldChangeCharactersInRange(TextField& field, TextRange range, std::string_view text) override {
        asked.emplace_back(range, std::string(text));
        // The length the text would have after the change: with 4 units in the field, no selection
        // and one more unit typed, 4 - 0 + 1 = 5 is refused under a limit of 4. The range must lie
        // within the text, as these sizes are unsigned.
        return utf16::length(field.text()) - range.length + utf16::length(text) <= limit;
    }

private:
    // Returning true lets the should-questions record themselves and agree in one expression.
    bool note(const char* what) {
        calls.emplace_back(what);
        return true;
    }
};

class TextInputTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The keyboard is shared by the whole process, so state left by another test is cleared
        // before the field can take the focus.
        Keyboard::shared().resetForTesting();
        host = std::make_unique<HeadlessHost>();
        driver = std::make_unique<InputDriver>(host->window());
        field = std::make_shared<TextField>(Rect{10, 100, 300, 40});
        field->setDelegate(&delegate);
        host->window()->addSubview(field);
        // One observer for five names, registered under the fixture's address so that a single
        // call in TearDown() removes the lot.
        for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification,
                                 kKeyboardWillHideNotification, kKeyboardDidHideNotification,
                                 kTextFieldTextDidChangeNotification}) {
            NotificationCenter::defaultCenter().addObserver(
                name,
                [this](const Notification& n) {
                    // The three lists grow together, so index i means the same notification in
                    // each. That holds only while a test clears together those it compares.
                    log.emplace_back(n.name);
                    infos.push_back(n.userInfo);
                    senders.push_back(n.sender);
                },
                this);
        }
    }
    // The observer goes first, so that nothing posted while the field and the host are taken down
    // reaches the fixture's lists. The rest is undone in the reverse order of SetUp().
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(this);
        field.reset();
        driver.reset();
        host.reset();
        Keyboard::shared().resetForTesting();
        UiTest::TearDown();
    }

    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    std::shared_ptr<TextField> field;
    // The field is given this object's address; TearDown() lets go of the field and the host while
    // the delegate still exists.
    RecordingFieldDelegate delegate;
    std::vector<nlohmann::json> infos;
    std::vector<const void*> senders;
};

// One edit: the text and selection before it, the range and text the delegate must be asked about,
// and the text and caret after it.
struct RangeEdit {
    const char* name;
    const char* start;
    TextRange selection;
    const char* typed;  // nullptr: the backspace
    TextRange askedRange;
    const char* askedText;
    const char* result;
    TextRange caretAfter;
};

// Backspace takes a whole visible character. The thumb with a skin tone is 2 + 2 = 4 units, so the
// caret at 5 asks for {1, 4}. The family is three pairs and two joiners, 3 * 2 + 2 = 8 units, so
// the caret at 9 asks for {1, 8}.
TEST_F(TextInputTest, RangeEditsCountUtf16UnitsOfChineseAndEmoji) {
    const RangeEdit cases[] = {
        {"append Chinese", "你好", {2, 0}, "吗", {2, 0}, "吗", "你好吗", {3, 0}},
        {"replace selection", "你好世界", {2, 2}, "朋友", {2, 2}, "朋友", "你好朋友", {4, 0}},
        {"insert before emoji", "😀", {0, 0}, "哈", {0, 0}, "哈", "哈😀", {1, 0}},
        {"type emoji after Chinese", "变美", {2, 0}, "💄", {2, 0}, "💄", "变美💄", {4, 0}},
        {"delete emoji: surrogate pair", "你好😀", {4, 0}, nullptr, {2, 2}, "", "你好", {2, 0}},
        {"delete Chinese", "你好😀", {2, 0}, nullptr, {1, 1}, "", "你😀", {1, 0}},
        {"delete emoji with skin tone", "a👍🏽b", {5, 0}, nullptr, {1, 4}, "", "ab", {1, 0}},
        {"delete family emoji", "家👨‍👩‍👧", {9, 0}, nullptr, {1, 8}, "", "家", {1, 0}},
        {"delete selection", "双眼皮手术", {1, 3}, nullptr, {1, 3}, "", "双术", {1, 0}},
        {"caret inside a pair moves before it", "😀x", {1, 0}, "y", {0, 0}, "y", "y😀x", {1, 0}},
    };
    ASSERT_TRUE(field->becomeFirstResponder());
    for (const RangeEdit& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText(c.start);
        // Comes after setText(), because the selection counts units of the new text. A caret set
        // inside a surrogate pair moves to before the pair.
        field->setSelectedRange(c.selection);
        delegate.asked.clear();
        if (c.typed) field->insertText(c.typed);
        else field->deleteBackward();
        // One edit asks exactly once, even when it replaces a selection or deletes several units.
        ASSERT_EQ(delegate.asked.size(), 1u);
        EXPECT_EQ(delegate.asked[0].first, c.askedRange);
        EXPECT_EQ(delegate.asked[0].second, c.askedText);
        EXPECT_EQ(field->text(), c.result);
        EXPECT_EQ(field->selectedRange(), c.caretAfter);
    }
}

TEST_F(TextInputTest, RefusedChangesLeaveTextAndPostNothing) {
    // Four units hold two Chinese characters and one emoji, which takes two.
    delegate.limit = 4;
    driver->tap(*field);
    ASSERT_TRUE(field->isFirstResponder());
    // Drops the keyboard notification caused by the tap. The senders are cleared with it, so that
    // the indexes still match in the loop below.
    log.clear();
    senders.clear();
    driver->type("医美");
    driver->type("😀");  // 2 + 2 units: still fits
    driver->type("好");  // one more is refused
    EXPECT_EQ(field->text(), "医美😀");
    long changes = std::count(log.begin(), log.end(), kTextFieldTextDidChangeNotification);
    // One for each accepted character; the refused one posts nothing.
    EXPECT_EQ(changes, 3);
    for (std::size_t i = 0; i < senders.size(); ++i)
        if (log[i] == kTextFieldTextDidChangeNotification) {
            EXPECT_EQ(senders[i], field.get());
        }
    // An input method's commit arrives whole.
    delegate.limit = 100;
    // Composing text shows in visibleText() but is not yet part of text(), and the commit replaces
    // it.
    field->setMarkedText("ni");
    EXPECT_EQ(field->visibleText(), "医美😀ni");
    field->insertText("你");
    // The commit is asked about as an insertion at 1 + 1 + 2 = 4 with length 0, since the composed
    // "ni" was never in the text.
    EXPECT_EQ(delegate.asked.back().first, (TextRange{4, 0}));
    EXPECT_EQ(field->text(), "医美😀你");
    EXPECT_EQ(field->visibleText(), "医美😀你");
}

// The number keyboards can type nothing but digits (the decimal pad also one decimal point): what
// they could not have typed, typed or pasted (several characters at once), is refused whole
// before the delegate hears of it; the other keyboards type anything.
TEST_F(TextInputTest, NumberKeyboardsTypeOnlyDigitsAndOneDecimalPoint) {
    struct Case {
        const char* name;
        KeyboardType type;
        std::vector<std::string> typed;  // each one typing or paste
        std::string text;
    };
    // A refused string leaves no part behind: of the number pad's pastes only "12" and "678"
    // count, giving "12678". On the decimal pad ".2" is refused because "1.5" already has its
    // point, and "3" then makes "1.53".
    const Case cases[] = {
        {"number pad, typed", KeyboardType::NumberPad, {"a", "b", "c", "1", "2", ".", "5"}, "125"},
        {"number pad, pasted", KeyboardType::NumberPad, {"12", "3a", "4 5", "６", "678"}, "12678"},
        {"decimal pad, typed", KeyboardType::DecimalPad, {"a", "1", "2", ".", "5", ".", "0"}, "12.50"},
        {"decimal pad, pasted", KeyboardType::DecimalPad, {"1.5", ".2", "3", "-1", "x"}, "1.53"},
        {"default keyboard", KeyboardType::Default, {"a", "价", "1", "."}, "a价1."},
        {"phone pad", KeyboardType::PhonePad, {"+86"}, "+86"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field and the text view must follow the same rules, so every case runs once in each.
        for (bool view : {false, true}) {
            SCOPED_TRACE(view ? "text view" : "text field");
            auto textView = std::make_shared<TextView>(Rect{0, 300, 320, 60});
            host->window()->addSubview(textView);
            field->setText("");
            field->setKeyboardType(c.type);
            textView->setKeyboardType(c.type);
            delegate.asked.clear();
            ASSERT_TRUE(driver->tap(view ? static_cast<View&>(*textView) : static_cast<View&>(*field)));
            // Goes past the driver's typing, so that a string of several characters arrives in one
            // piece.
            for (const std::string& t : c.typed) driver->focusedInput()->insertText(t);
            EXPECT_EQ(view ? textView->text() : field->text(), c.text);
            const bool numbers = c.type == KeyboardType::NumberPad || c.type == KeyboardType::DecimalPad;
            // Only the field has this delegate, so in the text view's round the list is empty and
            // the loop checks nothing.
            for (const auto& [range, text] : delegate.asked) {
                if (numbers) EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
            }
            // Composing is for the keyboards with an input method.
            driver->focusedInput()->setMarkedText("ni");
            EXPECT_EQ(view ? textView->visibleText() : field->visibleText(),
                      numbers ? c.text : c.text + "ni");
            // Ends the composition first; otherwise the backspace below would meet composing text
            // on the keyboards that accept it.
            driver->focusedInput()->setMarkedText("");
            // Backspace works whatever the text holds.
            driver->deleteBackward();
            // The expected texts all end in a character of one unit, so one backspace shortens
            // them by exactly one.
            EXPECT_EQ(utf16::length(view ? textView->text() : field->text()) + 1, utf16::length(c.text));
            // Gives up the focus before the view goes, so that the next round starts with the
            // keyboard's input released.
            textView->resignFirstResponder();
            textView->removeFromSuperview();
        }
    }
}

// An empty field shows its placeholder. The four characters of "abc你" show as four dots, so the
// dots count characters, not bytes.
TEST_F(TextInputTest, ProgrammaticTextPostsNothingAndSecureEntryShowsDots) {
    field->setPlaceholder("请输入手机号");
    EXPECT_EQ(field->visibleText(), "请输入手机号");
    field->setText("abc你");
    field->setSecureTextEntry(true);
    EXPECT_EQ(field->visibleText(), "••••");
    // Neither setter gives the field the focus or counts as typing, so no keyboard or text
    // notification may appear.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(delegate.asked.empty());
}

TEST_F(TextInputTest, KeyboardRisesWithItsFrameDurationAndCurveAndFallsOnResign) {
    Rect screen = host->window()->bounds();
    driver->tap(*field);
    // The will-show notification is posted within the tap; did-show has to wait for the animation.
    ASSERT_EQ(log, (std::vector<std::string>{kKeyboardWillShowNotification}));
    EXPECT_EQ(keyboardFrame(infos[0], kKeyboardFrameEndUserInfoKey),
              (Rect{0, screen.size.height - 216, screen.size.width, 216}));
    // The keyboard starts just below the screen and rises by its own height of 216.
    EXPECT_EQ(keyboardFrame(infos[0], kKeyboardFrameBeginUserInfoKey),
              (Rect{0, screen.size.height, screen.size.width, 216}));
    EXPECT_DOUBLE_EQ(keyboardAnimationDuration(infos[0]), 0.25);
    EXPECT_EQ(keyboardAnimationCurve(infos[0]), 7);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"should-begin", "did-begin"}));
    // At 0.2 s of 0.25 the animation still runs, so nothing new is posted; the next 0.05 completes
    // it.
    advance(0.2);
    EXPECT_EQ(log.size(), 1u);
    advance(0.05);
    EXPECT_EQ(log.back(), kKeyboardDidShowNotification);

    // Focus moving to another input keeps the keyboard up.
    auto other = std::make_shared<TextView>(Rect{10, 200, 300, 80});
    host->window()->addSubview(other);
    log.clear();
    driver->tap(*other);
    advance(1);
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    // The change of focus posts a new pair of show notifications and no hide in between.
    EXPECT_EQ(log, (std::vector<std::string>{kKeyboardWillShowNotification, kKeyboardDidShowNotification}));
    EXPECT_EQ(delegate.calls.back(), "did-end");

    log.clear();
    // Cleared along with log, so that infos[0] belongs to the will-hide notification expected
    // next.
    infos.clear();
    EXPECT_TRUE(other->resignFirstResponder());
    ASSERT_EQ(log, (std::vector<std::string>{kKeyboardWillHideNotification}));
    EXPECT_EQ(keyboardFrame(infos[0], kKeyboardFrameEndUserInfoKey).origin.y, screen.size.height);
    advance(0.25);
    EXPECT_EQ(log.back(), kKeyboardDidHideNotification);
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // Resigning again posts nothing more.
    EXPECT_TRUE(other->resignFirstResponder());
    // The two are will-hide and did-hide from the first resignation. The second call still reports
    // success.
    EXPECT_EQ(log.size(), 2u);
}

// A one-line field has no second line to show: every line break typed or pasted (each kind, CR
// LF as one) reaches the delegate and the text as a space, and so does one in text set from a
// reply. What follows it stands where the caret shows it, as after a space.
TEST_F(TextInputTest, EveryLineBreakTypedPastedOrSetBecomesASpace) {
    ASSERT_TRUE(driver->tap(*field));
    // Layout has to run first, since the caret's place depends on it.
    auto caret = [&] {
        host->window()->layoutTree();
        return field->caretRect();
    };
    ASSERT_TRUE(driver->type("ab cd"));
    // The caret after a real space is the measure: a converted break must give the same text and
    // the same caret.
    const Rect afterSpace = caret();
    for (const auto& kind : test::forcedBreakKinds()) {
        SCOPED_TRACE(kind.name);
        // Typed a key a character: "\n" alone is the return key, and CR LF two keys.
        if (kind.text != "\n" && kind.text != "\r\n") {
            field->setText("");
            ASSERT_TRUE(driver->type("ab" + kind.text + "cd"));
            EXPECT_EQ(field->text(), "ab cd");
            EXPECT_EQ(caret(), afterSpace);
        }
        // Pasted: the whole text at once.
        field->setText("");
        delegate.asked.clear();
        driver->focusedInput()->insertText("ab" + kind.text + "cd");
        ASSERT_EQ(delegate.asked.size(), 1u);
        // The delegate already sees the space, so the conversion happens before it is asked. CR LF
        // counts as one break and gives one space, not two.
        EXPECT_EQ(delegate.asked[0].second, "ab cd");
        EXPECT_EQ(field->text(), "ab cd");
        EXPECT_EQ(caret(), afterSpace);
        // Set from outside data.
        field->setText("ab" + kind.text + "cd");
        EXPECT_EQ(field->text(), "ab cd");
        EXPECT_EQ(caret(), afterSpace);
    }
}

TEST_F(TextInputTest, ReturnKeyAsksDelegateAndResignsWhenEndOnExitHasAnAction) {
    driver->tap(*field);
    int onExit = 0;
    // The delegate agrees, yet the field keeps the focus, because agreement alone does not end
    // editing.
    driver->type("\n");
    EXPECT_EQ(delegate.calls.back(), "should-return");
    EXPECT_TRUE(field->isFirstResponder());  // nothing listens for end-on-exit
    // With an action for this event, the return key runs it and then gives up the focus.
    field->addTarget(this, [&](Control&) { ++onExit; }, ControlEvent::EditingDidEndOnExit);
    driver->type("\n");
    EXPECT_EQ(onExit, 1);
    EXPECT_FALSE(field->isFirstResponder());
    // The return key puts no character into the field in either case.
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextInputTest, DelegateRefusingToBeginKeepsKeyboardDown) {
    struct Refusing : TextFieldDelegate {
        bool textFieldShouldBeginEditing(TextField&) override { return false; }
    } refusing;
    field->setDelegate(&refusing);
    driver->tap(*field);
    EXPECT_FALSE(field->isFirstResponder());
    // With no input focused, the driver has nowhere to type and reports failure.
    EXPECT_FALSE(driver->type("x"));
    EXPECT_TRUE(log.empty());
}

class RecordingTextViewDelegate : public TextViewDelegate {
public:
    std::vector<std::string> calls;
    bool textViewShouldChangeTextInRange(TextView&, TextRange range, std::string_view text) override {
        // Written as location+length [text] before the change is made; a did-change entry follows
        // only if it was accepted.
        calls.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " [" +
                        std::string(text) + "]");
        // Only a line break on its own is refused; a longer text that contains one passes.
        return text != "\n";  // the return key sends, as an input bar does
    }
    void textViewDidChange(TextView& view) override { calls.push_back("did-change " + view.text()); }
};

TEST_F(TextInputTest, TextViewTypesThroughItsDelegateAndHidesItsPlaceholder) {
    auto view = std::make_shared<TextView>(Rect{0, 300, 320, 60});
    RecordingTextViewDelegate textDelegate;
    view->setDelegate(&textDelegate);
    view->setPlaceholder("说点什么吧");
    host->window()->addSubview(view);
    int posted = 0;
    // Counts only posts sent by this view. It is registered under the fixture's address, so
    // TearDown() removes it with the others.
    NotificationCenter::defaultCenter().addObserver(
        kTextViewTextDidChangeNotification, [&](const Notification& n) { posted += n.sender == view.get(); }, this);
    EXPECT_EQ(view->visibleText(), "说点什么吧");
    EXPECT_TRUE(view->isPlaceholderShown());
    driver->tap(*view);
    ASSERT_TRUE(view->isFirstResponder());
    driver->type("好😀");
    driver->type("\n");
    driver->deleteBackward();
    // The emoji goes in at 1 and takes two units, so the return key asks at 3 and the backspace
    // for 1+2. The refused line break has no did-change entry.
    EXPECT_EQ(textDelegate.calls, (std::vector<std::string>{"change 0+0 [好]", "did-change 好", "change 1+0 [😀]",
                                                            "did-change 好😀", "change 3+0 [\n]", "change 1+2 []",
                                                            "did-change 好"}));
    // Two characters typed and one deleted; the refused return posts nothing.
    EXPECT_EQ(posted, 3);
    EXPECT_FALSE(view->isPlaceholderShown());
    view->setText("");
    EXPECT_TRUE(view->isPlaceholderShown());
}

TEST_F(TextInputTest, TextViewScrollsToKeepTheCaretLineInSight) {
    auto view = std::make_shared<TextView>(Rect{0, 300, 320, 40});
    host->window()->addSubview(view);
    driver->tap(*view);
    std::string many;
    for (int i = 0; i < 6; ++i) many += "第" + std::to_string(i) + "行\n";
    // Six lines and the empty one after the last break do not fit in 40 points, and the caret
    // stands at the very end.
    view->insertText(many);
    EXPECT_GT(view->contentSize().height, 40);
    EXPECT_GT(view->contentOffset().y, 0);
    view->setScrollEnabled(false);
    // Back to the top with scrolling off, so that any movement by the next call would show in the
    // offset.
    view->setContentOffset({0, 0});
    view->scrollRangeToVisible({view->selectedRange().location, 0});
    EXPECT_EQ(view->contentOffset().y, 0);
}

}  // namespace
}  // namespace qvs

namespace qvs {
namespace {

// A delegate's refusal holds only against a polite request. Forcing the end, or taking the field
// out of the window, ends editing and still tells the delegate that it ended.
TEST_F(TextInputTest, LeavingTheWindowOrEndEditingEndsItWhateverTheDelegateSays) {
    struct Stubborn : TextFieldDelegate {
        int ended = 0;
        bool textFieldShouldEndEditing(TextField&) override { return false; }
        void textFieldDidEndEditing(TextField&) override { ++ended; }
    } stubborn;
    field->setDelegate(&stubborn);
    driver->tap(*field);
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(field->resignFirstResponder());
    // The second argument is the force flag: false respects the delegate's refusal, true overrides
    // it.
    EXPECT_FALSE(endEditing(*host->window(), false));
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(endEditing(*host->window(), true));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(stubborn.ended, 1);

    driver->tap(*field);
    // Drops what the second tap posted, so that only the effect of the removal is left to compare.
    log.clear();
    field->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(stubborn.ended, 2);
    // Only will-hide, since no time passes here for the keyboard to finish falling.
    EXPECT_EQ(log, (std::vector<std::string>{kKeyboardWillHideNotification}));
    EXPECT_FALSE(driver->type("x"));
}

}  // namespace
}  // namespace qvs
