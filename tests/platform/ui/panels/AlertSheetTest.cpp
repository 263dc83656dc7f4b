/*
 * Shows alerts and action sheets in a headless window, answers them by tapping a title or by
 * index, and checks what the delegate hears. The fixture owns the window, the input driver and one
 * recorder, whose address is handed to each panel. Calls land in the recorder as text in the order
 * they arrive, so a test can compare whole sequences. Tests that run a table of cases clear the
 * recorder before each row.
 */
#include <gtest/gtest.h>

#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/panels/AlertView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

// Notes every call with the tag of the panel, the way screens with several alerts tell them apart.
class AlertRecorder : public AlertViewDelegate, public ActionSheetDelegate {
public:
    std::vector<std::string> calls;
    void alertViewClickedButtonAtIndex(AlertView& a, long i) override { note("clicked", a.tag(), i); }
    void alertViewWillDismissWithButtonIndex(AlertView& a, long i) override { note("will-dismiss", a.tag(), i); }
    void alertViewDidDismissWithButtonIndex(AlertView& a, long i) override {
        // By the time of this call the alert must already be out of its window, so a screen may
        // show something else from here.
        EXPECT_FALSE(a.window());
        note("did-dismiss", a.tag(), i);
    }
    void actionSheetClickedButtonAtIndex(ActionSheet& s, long i) override { note("clicked", s.tag(), i); }
    void actionSheetWillDismissWithButtonIndex(ActionSheet& s, long i) override { note("will-dismiss", s.tag(), i); }
    void actionSheetDidDismissWithButtonIndex(ActionSheet& s, long i) override { note("did-dismiss", s.tag(), i); }

private:
    void note(const char* what, long tag, long index) {
        // Tag 222 with index 1 gives "clicked 222:1", the form the expectations below are built
        // in.
        calls.push_back(std::string(what) + " " + std::to_string(tag) + ":" + std::to_string(index));
    }
};

class AlertSheetTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host = std::make_unique<HeadlessHost>();
        driver = std::make_unique<InputDriver>(host->window());
    }
    void TearDown() override {
        // The list of visible panels is static and would carry over into the next test. A panel
        // can still be up here, after a failed ASSERT or after the test that leaves its sheet
        // open. The recorder is a fixture member, so it is still alive for the calls this causes.
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        // The driver was built on the host's window, so it goes before the host.
        driver.reset();
        host.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    AlertRecorder recorder;
};

// Cancel, when present, takes index 0 and the others follow; without it the others start at 0. So
// "二" after a cancel and "一" is 2, while "不好" after "好" alone is 1.
struct AlertCase {
    const char* name;
    std::optional<std::string> cancel;
    std::vector<std::string> others;
    const char* tapped;  // the title tapped
    long index;          // what the delegate learns
};

TEST_F(AlertSheetTest, AlertTellsTheIndexOfTheTappedButtonAndItsTag) {
    const AlertCase cases[] = {
        {"cancel and one other: cancel", "重新发布", {"删除不发了"}, "重新发布", 0},
        {"cancel and one other: other", "重新发布", {"删除不发了"}, "删除不发了", 1},
        {"one button only", "确定", {}, "确定", 0},
        {"no cancel", std::nullopt, {"好", "不好"}, "不好", 1},
        {"three stacked", "取消", {"一", "二"}, "二", 2},
    };
    // Starts negative and grows by one per row, from -222 to -218, so a tag that loses its sign or
    // stays from an earlier alert fails the comparison.
    long tag = -222;
    for (const AlertCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        auto alert = std::make_shared<AlertView>("提示", "帖子发布失败，是否要重新发布?", &recorder, c.cancel, c.others);
        alert->setTag(tag);
        alert->show();
        ASSERT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->window(), host->window().get());
        EXPECT_TRUE(host->findViewWithText("帖子发布失败，是否要重新发布?"));
        View* button = host->findViewWithText(c.tapped);
        ASSERT_TRUE(button);
        EXPECT_TRUE(driver->tap(*button));
        std::string suffix = std::to_string(tag) + ":" + std::to_string(c.index);
        // The whole list is compared, so a missing, repeated or reordered call fails.
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"clicked " + suffix, "will-dismiss " + suffix,
                                                            "did-dismiss " + suffix}));
        EXPECT_FALSE(alert->isVisible());
        EXPECT_FALSE(host->findViewWithText("帖子发布失败，是否要重新发布?"));
        ++tag;
    }
}

TEST_F(AlertSheetTest, AnsweredOnceByIndexAndDismissedByCodeWithoutAClick) {
    auto alert = std::make_shared<AlertView>("", "举报成功\r\nQuvessa正在处理", &recorder, "确定",
                                             std::vector<std::string>{});
    EXPECT_FALSE(alert->tapButtonAtIndex(0));  // not shown yet
    alert->show();
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    // -1 stands for having no other buttons.
    EXPECT_EQ(alert->firstOtherButtonIndex(), -1);
    EXPECT_FALSE(alert->tapButtonAtIndex(1));
    EXPECT_TRUE(alert->tapButtonAtIndex(0));
    EXPECT_FALSE(alert->tapButtonAtIndex(0));
    // Nothing was cleared since the start, so these three calls all come from the one accepted
    // tap. The taps before showing, at index 1 and after the answer added none.
    EXPECT_EQ(recorder.calls.size(), 3u);

    recorder.calls.clear();
    alert->show();  // shown again, as an alert kept by its screen is
    alert->dismissWithClickedButtonIndex(0, true);
    // No tag was set, hence the first 0. The dismissal is animated, yet both calls have arrived
    // when it returns.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"will-dismiss 0:0", "did-dismiss 0:0"}));
    EXPECT_TRUE(AlertPanel::visiblePanels().empty());
}

// Destructive comes first, then the others, then cancel. With five others and no destructive
// button cancel is 5; with a destructive button and no others it is 1.
struct SheetCase {
    const char* name;
    std::optional<std::string> cancel;
    std::optional<std::string> destructive;
    std::vector<std::string> others;
    const char* answer;
    long index;
};

TEST_F(AlertSheetTest, SheetIndexesDestructiveFirstOthersThenCancel) {
    const SheetCase cases[] = {
        {"delete comment: delete", "取消", "删除", {}, "删除", 0},
        {"delete comment: cancel", "取消", "删除", {}, "取消", 1},
        {"report reason", "取消", std::nullopt, {"垃圾广告", "人身攻击", "违规拉客", "男人闯入", "其他"}, "违规拉客", 2},
        {"report cancel", "取消", std::nullopt, {"垃圾广告", "人身攻击", "违规拉客", "男人闯入", "其他"}, "取消", 5},
        {"sex", "取消", "女", {}, "女", 0},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        auto sheet = std::make_shared<ActionSheet>("请选择举报理由", &recorder, c.cancel, c.destructive, c.others);
        sheet->setTag(222);
        sheet->showInView(*host->window());
        ASSERT_TRUE(sheet->isVisible());
        // The box sits at the bottom of the window.
        Button* last = sheet->buttonAtIndex(sheet->cancelButtonIndex());
        ASSERT_TRUE(last);
        // Cancel has the highest index and is the lowest button: its centre lies half a button
        // height above the window's bottom edge.
        EXPECT_DOUBLE_EQ(InputDriver::centerInWindow(*last).y,
                         host->window()->bounds().size.height - AlertPanel::kButtonHeight / 2);
        View* button = host->findViewWithText(c.answer);
        ASSERT_TRUE(button);
        driver->tap(*button);
        std::string suffix = "222:" + std::to_string(c.index);
        EXPECT_EQ(recorder.calls.front(), "clicked " + suffix);
        EXPECT_EQ(recorder.calls.back(), "did-dismiss " + suffix);
    }
}

TEST_F(AlertSheetTest, TapOnTheDimmedWindowAnswersNothing) {
    auto sheet = std::make_shared<ActionSheet>("删除评论", &recorder, "取消", "删除", std::vector<std::string>{});
    sheet->showInView(*host->window());
    // A point near the top, above the sheet's box.
    driver->tap(Point{160, 50});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "取消");
    // The sheet has indexes 0 and 1 only; a title asked for beyond them is empty.
    EXPECT_EQ(sheet->buttonTitleAtIndex(7), "");
}

}  // namespace
}  // namespace qvs
