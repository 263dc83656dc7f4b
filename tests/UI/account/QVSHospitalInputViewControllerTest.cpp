// The one-field editor pushed on a navigation container and typed into through the keyboard
// path: the counter and the limit it enforces, the trimmed starting text, the return key,
// the blank introduction, the phone and e-mail checks, and cancelling.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UI/account/QVSHospitalInputViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextView.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

// Records what the editor hands over, while the tests type into it, save or cancel, and compare
// the record with the screen state. Each editor is pushed on top of a root screen by open(), and
// leaving it shows as the navigation stack shrinking back to one. A save that passes the checks
// reaches the delegate and closes the editor; a refused one raises an alert, reaches nobody and
// leaves the editor where it was.
class SavedTexts : public QVSHospitalInputViewControllerDelegate {
public:
    void QVSHospitalInputViewDidSave(const std::string& text, long type) override { saved.emplace_back(text, type); }
    std::vector<std::pair<std::string, long>> saved;
};

class OneFieldEditorTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        nav = std::make_shared<QVSNavigationController>(screen("root"));
        host->setRootViewController(nav);
        host->settle();
    }
    // Releases the test's own hold on the navigation container before the base fixture is taken
    // down.
    void TearDown() override {
        nav.reset();
        ScreenTest::TearDown();
    }

    // The starting text and the delegate are set before the push, so the editor has both when it
    // comes on screen. Without a starting text the setter is not called at all.
    std::shared_ptr<QVSHospitalInputViewController> open(long type, std::optional<std::string> start = {}) {
        auto editor = std::make_shared<QVSHospitalInputViewController>(type);
        if (start) editor->setPlacehoder(*start);
        editor->setDelegte(&delegate);
        nav->pushViewController(editor, false);
        host->settle();
        advance(1);
        return editor;
    }
    void tapBarButton(const std::string& title) {
        View* button = host->findViewWithText(title);
        ASSERT_TRUE(button) << title;
        ASSERT_TRUE(driver->tap(*button)) << title;
        advance(1);
    }
    // Builds text by character count. Each of these characters takes three bytes in UTF-8 but one
    // unit of the editor's limit, so byte length would be the wrong measure.
    static std::string chinese(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "美";
        return text;
    }
    // Two controllers means the root and one editor; this relies on at most one editor being open
    // at a time.
    bool editorShows() const { return nav->viewControllers().size() == 2; }

    std::shared_ptr<QVSNavigationController> nav;
    SavedTexts delegate;
};

TEST_F(OneFieldEditorTest, TheCounterFollowsTheWeightedLength) {
    auto editor = open(QVSHospitalInputViewController::PersonIntro, chinese(50));
    EXPECT_EQ(editor->naviTitle, "个人简介");
    // The introduction allows 200 units: 50 are used, so 150 remain. One more Chinese character
    // leaves 149, and the two digits together cost a single unit, leaving 148.
    EXPECT_EQ(editor->countLabel->text(), "还可以输入150字");
    ASSERT_EQ(driver->focusedInput(), editor->inputTextView.get()) << "the keyboard opens with the screen";
    ASSERT_TRUE(driver->type("好"));
    EXPECT_EQ(editor->countLabel->text(), "还可以输入149字");
    ASSERT_TRUE(driver->type("12"));
    EXPECT_EQ(editor->countLabel->text(), "还可以输入148字");
}

TEST_F(OneFieldEditorTest, ChangesPastTheLimitAreRefusedAndTheCounterStopsAtZero) {
    auto editor = open(QVSHospitalInputViewController::Name);
    // The name allows 18 units, so 17 characters leave one. The next character fills it exactly
    // and is still accepted; the one after that must change neither text nor counter.
    ASSERT_TRUE(driver->type(chinese(17)));
    EXPECT_EQ(editor->countLabel->text(), "还可以输入1字");
    driver->type("丽");
    EXPECT_EQ(editor->countLabel->text(), "还可以输入0字");
    // Past the limit nothing more goes in.
    driver->type("好");
    EXPECT_EQ(editor->inputTextView->text(), chinese(17) + "丽");
    EXPECT_EQ(editor->countLabel->text(), "还可以输入0字");
    // Deleting is always possible.
    driver->deleteBackward(1);
    EXPECT_EQ(editor->countLabel->text(), "还可以输入1字");
}

TEST_F(OneFieldEditorTest, AStartingTextIsTrimmedAndTheReturnKeySaves) {
    auto editor = open(QVSHospitalInputViewController::HospitalName, "  丽人医院 ");
    EXPECT_EQ(editor->placehoder, "丽人医院");
    EXPECT_EQ(editor->inputTextView->text(), "丽人医院");
    // The return key acts as save and adds no line break, as the saved text shows. The 0 handed
    // over with it is the type of the hospital name.
    driver->type("\n");
    advance(1);
    ASSERT_EQ(delegate.saved.size(), 1u);
    EXPECT_EQ(delegate.saved[0], (std::pair<std::string, long>{"丽人医院", 0}));
    EXPECT_FALSE(editorShows());
}

TEST_F(OneFieldEditorTest, SavingChecksByType) {
    using T = QVSHospitalInputViewController;
    // A blank text is refused for the introduction but accepted for the name, and outer spaces in
    // typed text are kept, unlike those of a starting text. One bad phone has the right eleven
    // digits but a wrong beginning; the other begins well but has twelve.
    struct Case {
        long type;
        const char* text;
        const char* refusal;  // null: handed over as typed
    } cases[] = {
        {T::PersonIntro, "   ", T::kBlankIntro},
        {T::Name, "   ", nullptr},
        {T::PersonIntro, " 爱美 ", nullptr},
        {T::Phone, "12345678901", T::kBadPhone},
        {T::Phone, "138123456789", T::kBadPhone},
        {T::Phone, "13812345678", nullptr},
        {T::Email, "me@", T::kBadEmail},
        {T::Email, "me at example.com", T::kBadEmail},
        {T::Email, "me@example.com", nullptr},
    };
    // Each case opens a fresh editor on the same stack, so each round has to end with the editor
    // gone or the next one would count three controllers.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " type " + std::to_string(c.type));
        delegate.saved.clear();
        auto editor = open(c.type);
        ASSERT_TRUE(driver->type(c.text));
        tapBarButton(T::kSaveText);
        if (c.refusal) {
            ASSERT_TRUE(editor->alert());
            EXPECT_EQ(editor->alert()->message(), c.refusal);
            EXPECT_TRUE(delegate.saved.empty());
            EXPECT_TRUE(editorShows());
            // The alert is dismissed first, then the editor is left by its cancel button, because
            // a refusal does not close it.
            editor->alert()->dismissWithClickedButtonIndex(0, false);
            tapBarButton(T::kCancelText);
        } else {
            ASSERT_EQ(delegate.saved.size(), 1u);
            EXPECT_EQ(delegate.saved[0].first, c.text);
            EXPECT_EQ(delegate.saved[0].second, c.type);
        }
        EXPECT_FALSE(editorShows());
    }
}

TEST_F(OneFieldEditorTest, CancellingTellsNobody) {
    auto editor = open(QVSHospitalInputViewController::Email, "old@example.com");
    // Changes the text before cancelling, so there is an edit that could have been handed over by
    // mistake.
    ASSERT_TRUE(driver->type("x"));
    tapBarButton(QVSHospitalInputViewController::kCancelText);
    EXPECT_TRUE(delegate.saved.empty());
    EXPECT_FALSE(editorShows());
}

}  // namespace
}  // namespace qvs::test
