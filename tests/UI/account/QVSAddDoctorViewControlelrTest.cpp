// The doctor-join form on the headless host over the loopback fixture server: its rows and
// their heights, answers from the editors and the position sheet, and a submission that waits
// for the server, says how it went and closes only when it was taken.

#include <gtest/gtest.h>

#include "UI/account/QVSAddDoctorCell.h"
#include "UI/account/QVSAddDoctorViewControlelr.h"
#include "UI/account/QVSTitlePickerSheet.h"
#include "platform/host/WheelTurning.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/PickerView.h"
#include "platform/ui/lists/TableView.h"
#include "tests/UI/account/AccountScreenFixture.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Exercises the form from the outside: rows are tapped, the editor or position sheet that opens is
// filled in, and the answers are read back through the form and its cells. The helpers carry a
// whole round trip, including the waits for screens and sheets to move, and assume the form is on
// top when they start. The submission test swaps the server's reply between two attempts on the
// same form, so what the first leaves behind is the starting point of the second.
class AddDoctorFormTest : public AccountScreenTest {
protected:
    // Gives null when the table has no cell for the row or the cell has another type, so callers
    // assert on the result before using it.
    QVSAddDoctorCell* cellAt(QVSAddDoctorViewControlelr& form, long row) {
        return dynamic_cast<QVSAddDoctorCell*>(form.tableView()->cellForRowAtIndexPath({0, row}));
    }
    // Sets the text straight into the editor's input, not through the keyboard, then taps the
    // right bar view to save. It does not check whether the save went through: a refused text
    // leaves the editor on top, and the caller has to look.
    void answer(QVSAddDoctorViewControlelr& form, long row, const std::string& text) {
        auto* cell = cellAt(form, row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(*cell));
        host->advance(1);
        auto editor = std::dynamic_pointer_cast<QVSHospitalInputViewController>(nav->topViewController());
        ASSERT_TRUE(editor);
        editor->inputTextView->setText(text);
        tap(editor->rightView);
        host->advance(1);
    }
    // The row argument is a row of the title wheel, not of the form. The wheel is turned before
    // either button is tapped, so cancelling really has a changed choice to throw away.
    void pickPosition(QVSAddDoctorViewControlelr& form, long row, bool ok) {
        auto* cell = cellAt(form, QVSAddDoctorViewControlelr::PositionRow);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(*cell));
        host->advance(1);
        ASSERT_TRUE(form.titleSheet()->isUp());
        turnWheelToRow(*driver, *form.titleSheet()->picker(), 0, row);
        host->advance(0.5);
        tap(ok ? form.titleSheet()->topView()->okBtn() : form.titleSheet()->topView()->cancelBtn());
        host->advance(1);
        EXPECT_FALSE(form.titleSheet()->isUp());
    }
};

TEST_F(AddDoctorFormTest, RowsAnswersAndHeights) {
    auto form = open<QVSAddDoctorViewControlelr>();
    auto& table = *form->tableView();
    ASSERT_EQ(form->numberOfRowsInSection(table, 0), 5);
    const char* titles[] = {"姓名", "所在医院", "职务", "手机号码", "邮箱"};
    for (long row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        auto* cell = cellAt(*form, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text(), titles[row]);
        EXPECT_FALSE(cell->tipLabel()->isHidden());
        EXPECT_EQ(cell->getContent(), "");
        EXPECT_EQ(form->heightForRowAtIndexPath(table, {0, row}).value_or(0), QVSAddDoctorCell::kUnansweredHeight);
        // Only the first row shows a top line. Lines under the rows are indented by 16, except
        // under the last, where the line starts at the edge.
        EXPECT_EQ(cell->topLine()->isHidden(), row != 0);
        EXPECT_EQ(cell->underLine()->frame().x(), row == 4 ? 0 : 16);
    }

    answer(*form, QVSAddDoctorViewControlelr::NameRow, "陈医生");
    EXPECT_EQ(cellAt(*form, 0)->getContent(), "陈医生");
    EXPECT_TRUE(cellAt(*form, 0)->tipLabel()->isHidden());
    // A long answer wraps and makes its row taller.
    answer(*form, QVSAddDoctorViewControlelr::HospitalRow, "华美整形医院第一分院位于城市中心地带交通十分便利");
    // The row must grow by more than ten, so a small rounding difference in the height would not
    // pass for wrapping.
    EXPECT_GT(form->heightForRowAtIndexPath(table, {0, 1}).value_or(0), QVSAddDoctorCell::kUnansweredHeight + 10);
    // Answering again replaces the answer; the editor starts empty.
    answer(*form, QVSAddDoctorViewControlelr::NameRow, "陈医师");
    EXPECT_EQ(form->content(QVSAddDoctorViewControlelr::NameRow), "陈医师");

    const auto titlesList = form->titleSheet()->list(0);
    // Two titles are needed, since row 1 is picked and then row 0 is turned to and cancelled.
    ASSERT_GT(titlesList.size(), 1u);
    pickPosition(*form, 1, true);
    EXPECT_EQ(form->content(QVSAddDoctorViewControlelr::PositionRow), titlesList[1]);
    pickPosition(*form, 0, false);  // "取消" keeps the earlier answer
    EXPECT_EQ(form->content(QVSAddDoctorViewControlelr::PositionRow), titlesList[1]);
}

TEST_F(AddDoctorFormTest, TheEditorChecksThePhoneAndTheEmail) {
    auto form = open<QVSAddDoctorViewControlelr>();
    struct Case {
        long row;
        const char* text;
        bool taken;
    };
    // Each field has a refused text followed by an accepted one. The refused one comes first, so
    // the row is still unanswered when the form is checked for it.
    const Case cases[] = {{QVSAddDoctorViewControlelr::PhoneRow, "12345", false},
                          {QVSAddDoctorViewControlelr::PhoneRow, "13912345678", true},
                          {QVSAddDoctorViewControlelr::EmailRow, "chen@", false},
                          {QVSAddDoctorViewControlelr::EmailRow, "chen@example.com", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        answer(*form, c.row, c.text);
        // Compares two truths: the form holds the text exactly when the case says it is taken. A
        // refused text must therefore not have reached the form.
        EXPECT_EQ(form->content(c.row) == c.text, c.taken);
        if (!c.taken) {
            auto editor = std::dynamic_pointer_cast<QVSHospitalInputViewController>(nav->topViewController());
            ASSERT_TRUE(editor) << "a refused answer keeps the editor";
            // The alerts are dismissed before going back, and the editor has to leave before the
            // next case, because answer() taps a row of the form.
            for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(0, false);
            editor->goBack();
            host->advance(1);
        }
    }
}

TEST_F(AddDoctorFormTest, SubmittingWaitsAndClosesOnlyWhenTaken) {
    auto form = open<QVSAddDoctorViewControlelr>();
    // The latch holds the reply back, which keeps the form in its submitting state long enough to
    // tap again and look at it. Without the release further down, the wait for the end of
    // submitting would run out.
    ReplyLatch refusing;
    server.on("POST", "/api/doctor/applyjoin", accountRefused("请填写医生姓名").heldBy(refusing));
    // An untouched form sends five empty strings, once however often "提交" is tapped.
    tap(form->submitButton());
    tap(form->submitButton());
    EXPECT_TRUE(form->isSubmitting());
    EXPECT_EQ(nav->topViewController(), form);
    refusing.release();
    ASSERT_TRUE(waitFor([&] { return !form->isSubmitting(); }));
    // Counted only after the reply has come, so a second request from the second tap would have
    // had time to show up.
    EXPECT_EQ(server.requestsTo("/api/doctor/applyjoin").size(), 1u);
    EXPECT_EQ(json::parse(server.requestTo("/api/doctor/applyjoin").body),
              (json{{"name", ""}, {"hospitalName", ""}, {"phone", ""}, {"email", ""}, {"position", ""}}));
    EXPECT_EQ(nav->topViewController(), form) << "a refusal keeps the form";

    // The refusal is replaced by an acceptance, and the same form is sent again. This shows that a
    // refusal leaves it usable.
    server.on("POST", "/api/doctor/applyjoin", accountOk());
    answer(*form, QVSAddDoctorViewControlelr::NameRow, "陈医生");
    // Empties the toasts first, so the wait below is met by the message of this submission and not
    // by one left from the refusal.
    clearToasts();
    tap(form->submitButton());
    ASSERT_TRUE(waitForToast(QVSAddDoctorViewControlelr::kSentText));
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() != form; }));
    // The server keeps both requests, so the last one is read; the first still carries the empty
    // name.
    EXPECT_EQ(json::parse(server.requestsTo("/api/doctor/applyjoin").back().body).value("name", ""), "陈医生");
}

}  // namespace
}  // namespace qvs::test
