// The one-field chooser on the headless window: its kinds, the checks on save, the value it
// reports, and the hospital and doctor suggestions read from a real local table off the main
// thread.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/composer/QVSOperationInfoSelectCell.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/QVSDBFramework/QVSDBHelper.h"
#include "basicframework/QVSDBFramework/QVSDoctorService.h"
#include "basicframework/QVSDBFramework/QVSHospitalService.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "platform/host/ViewQuery.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

using Chooser = QVSOperationInfoSelectViewController;

// Types and taps in a chooser and then reads the outcome where it shows: the shared postBean, the
// delegate's record, the posted notifications and the alert. Reported is the type and value pair
// used for both the delegate and the notifications, so the two can be compared. Suggestions come
// from a temporary database filled in SetUp; look-ups run on the global WorkQueue and land on the
// main loop, so typeText and clearText drain both before returning. A test that needs a hospital
// or a preset postBean sets it on the fixture first, because pushChooser hands those pointers to
// the chooser.
struct Reported {
    long type = -1;
    std::string value;
};

// Keeps the calls in order instead of just the last one, so a value reported twice shows up in the
// count.
class ChooserDelegateRecord : public QVSOperationInfoSelectViewControllerDelegate {
public:
    void QVSOperationInfoSelectViewControllerSelectFinish(long type, const std::string& data) override {
        calls.push_back({type, data});
    }
    std::vector<Reported> calls;
};

class ChooserTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The database comes up before the first service call, as the rows added below go into it.
        database = std::make_unique<TempDatabase>(sandbox.root());
        // Not used again after this line; it is constructed for its effect, ahead of the first
        // row.
        QVSDBHelper tables;
        // The names are chosen to separate the queries: "北京" matches 11 and 12 but not 13 or 14,
        // and 14 has a colon in its name to test the "name:id" report.
        addHospital(11, "北京八大处整形医院", 1);
        addHospital(12, "北京协和医院", 0);
        addHospital(13, "上海九院", 1);
        addHospital(14, "A:B整形", 0);
        addDoctor(11, 101, "王医生", 1);
        addDoctor(11, 102, "王小明", 0);
        // A doctor of another hospital, there to show that the list for hospital 11 leaves him
        // out.
        addDoctor(12, 103, "李医生", 0);
        watch(kQVSOperationInfoSelectViewControllerFinish, [this](const Notification& n) {
            // A missing field would be recorded as -1 or as an empty text, so it fails the
            // comparison in the test and not here.
            posted.push_back({n.userInfo.value("type", -1L), n.userInfo.value("value", std::string())});
        });
        root = screen("root");
        nav = std::make_shared<QVSNavigationController>(root);
        host->setRootViewController(nav);
        host->settle();
    }
    void TearDown() override {
        // The worker is drained first and then the main loop, so that no look-up is still running
        // or waiting to land when the screens and the database go.
        WorkQueue::global().waitIdle();
        runUntilIdle();
        nav.reset();
        root.reset();
        ScreenTest::TearDown();
        // Released last, after the screens and the base fixture that could still reach it.
        database.reset();
    }

    static void addHospital(long id, const char* name, long approve) {
        QVSHospitalBean bean;
        bean.hospitalId = id;
        bean.hospitalName = name;
        bean.approve = approve;
        // An assertion in a helper leaves only the helper: a row that cannot be added marks the
        // test as failed, but SetUp runs on.
        ASSERT_GT(QVSHospitalService::shareInstance().addHospital(bean), 0);
    }
    static void addDoctor(long hospital, long id, const char* name, long approve) {
        QVSDoctorBean bean;
        bean.hospitalId = hospital;
        bean.doctorId = id;
        bean.doctorName = name;
        bean.approve = approve;
        ASSERT_GT(QVSDoctorService::shareInstance().addDoctor(bean), 0);
    }

    // A chooser pushed on the container (the profile screens' way).
    std::shared_ptr<Chooser> pushChooser(long type, std::optional<std::string> placeholder = {}) {
        auto chooser = std::make_shared<Chooser>();
        chooser->type = type;
        // A chooser with this set takes itself off the navigation stack after a successful save.
        // The sliding test leaves it alone and has its own container.
        chooser->isPop = true;
        // Despite the name this becomes the field's real text, not a grey hint. SaveChecksByKind
        // relies on that to enter its cases without typing.
        chooser->placeholder = std::move(placeholder);
        chooser->postBean = postBean;
        chooser->hospitalBean = hospital;
        // Passed by address, which works because the record is a member of the fixture and lives
        // as long as the test.
        chooser->delegate = &delegate;
        nav->pushViewController(chooser, false);
        host->settle();
        advance(1);
        return chooser;
    }

    // Types as the keyboard does, then lets the look-up land.
    void typeText(Chooser& chooser, const std::string& text) {
        // The tap gives the field the focus before the keys arrive. New text is added to what is
        // already there: "北京协和医院" and then "分院" give "北京协和医院分院".
        ASSERT_TRUE(driver->tap(*chooser.inputField()));
        ASSERT_TRUE(driver->type(text));
        settleLookups();
    }
    void clearText(Chooser& chooser) {
        ASSERT_TRUE(driver->tap(*chooser.inputField()));
        // The size counts UTF-8 bytes, not characters: for "北" it asks for 3 deletions where one
        // would do. The number is never too small, so the field ends up empty.
        driver->deleteBackward(static_cast<int>(chooser.inputField()->text().size()));
        settleLookups();
    }
    static void settleLookups() {
        // The order matters: the worker must finish before the main loop is run, otherwise a
        // result handed over afterwards would still be pending.
        WorkQueue::global().waitIdle();
        runUntilIdle();
    }
    static std::vector<std::string> rowNames(Chooser& chooser) {
        std::vector<std::string> names;
        auto& table = *chooser.resultTable();
        // Cells exist only once the table has been laid out, so the layout is forced before any is
        // asked for. A row without a cell of the expected class is listed as "?" and so fails the
        // comparison instead of being dropped.
        table.layoutIfNeeded();
        for (long row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto* cell = dynamic_cast<QVSOperationInfoSelectCell*>(table.cellForRowAtIndexPath({0, row}));
            names.push_back(cell ? cell->titleLabel()->text() : "?");
        }
        return names;
    }
    void save(Chooser& chooser) {
        // The save button sits in the chooser's rightView; the checked cast fails the test if
        // something else is there.
        auto* button = dynamic_cast<Button*>(chooser.rightView.get());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(driver->tap(*button));
        // Gives the pop after an accepted save, or the alert after a refused one, the time to
        // finish.
        advance(1);
    }
    static std::string alertMessage() {
        auto panels = AlertPanel::visiblePanels();
        // An empty text means that no panel is up, which is how SaveChecksByKind recognises an
        // accepted save. A panel of another class gives "?" and matches neither outcome.
        if (panels.empty()) return "";
        auto* alert = dynamic_cast<AlertView*>(panels.back().get());
        return alert ? alert->message() : "?";
    }

    TempSandbox sandbox;
    std::unique_ptr<TempDatabase> database;
    std::shared_ptr<LoggingScreen> root;
    std::shared_ptr<QVSNavigationController> nav;
    std::shared_ptr<QVSLivePostBean> postBean = std::make_shared<QVSLivePostBean>();
    std::shared_ptr<QVSHospitalBean> hospital;
    ChooserDelegateRecord delegate;
    std::vector<Reported> posted;
};

TEST_F(ChooserTest, EachKindHasItsTitleKeyboardAndSuggestionList) {
    struct Case {
        long type;
        const char* title;
        bool numberPad;
        bool list;
    };
    for (Case c : {Case{0, "医院", false, true}, Case{1, "医生", false, true}, Case{2, "价格", true, false},
                   Case{3, "昵称", false, false}, Case{4, "所在医院", false, true}, Case{5, "地址", false, false},
                   Case{6, "医院名称", false, true}}) {
        auto chooser = pushChooser(c.type, "起始");
        SCOPED_TRACE(c.title);
        EXPECT_NE(findViewWithText(*chooser->view(), c.title), nullptr);
        EXPECT_EQ(chooser->inputField()->keyboardType() == KeyboardType::NumberPad, c.numberPad);
        // Kinds without suggestions, which are 2, 3 and 5, have no table at all, so resultTable is
        // null for them and rowNames must not be called.
        EXPECT_EQ(chooser->resultTable() != nullptr, c.list);
        EXPECT_EQ(chooser->inputField()->text(), "起始");
        EXPECT_TRUE(chooser->inputField()->isFirstResponder()) << "the keyboard opens at once";
        EXPECT_EQ(chooser->inputField()->frame().y(), 0.5);
        EXPECT_EQ(chooser->inputField()->superview()->frame(), (Rect{0, 86, 320, 47}));
        // Nothing was saved, so the chooser does not leave by itself and is popped by hand before
        // the next kind is pushed.
        nav->popViewControllerAnimated(false);
        host->settle();
    }
}

TEST_F(ChooserTest, HospitalSuggestionsComeFromTheLocalTableAndATapFillsTheField) {
    auto chooser = pushChooser(0);
    typeText(*chooser, "北京");
    EXPECT_EQ(rowNames(*chooser), (std::vector<std::string>{"北京八大处整形医院", "北京协和医院"}));
    auto* first = dynamic_cast<QVSOperationInfoSelectCell*>(chooser->resultTable()->cellForRowAtIndexPath({0, 0}));
    auto* last = dynamic_cast<QVSOperationInfoSelectCell*>(chooser->resultTable()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && last);
    EXPECT_FALSE(first->badgeLabel()->isHidden()) << "approved";
    EXPECT_TRUE(last->badgeLabel()->isHidden());
    EXPECT_EQ(first->hairline()->frame().x(), 15);
    EXPECT_EQ(last->hairline()->frame().x(), 0) << "the last row's line runs across";

    // The tap fills the field and empties the list, so the text set by the choice must not leave
    // new suggestions behind.
    ASSERT_TRUE(driver->tap(*first));
    runUntilIdle();
    EXPECT_EQ(chooser->inputField()->text(), "北京八大处整形医院");
    EXPECT_TRUE(rowNames(*chooser).empty());
    save(*chooser);
    EXPECT_EQ(postBean->hospital, "北京八大处整形医院");
    ASSERT_TRUE(postBean->hospitalBean);
    // The id can only come from the chosen record, as the field itself holds nothing but the name.
    EXPECT_EQ(postBean->hospitalBean->hospitalId, 11);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, 0);
    EXPECT_EQ(posted[0].value, "北京八大处整形医院");
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].value, "北京八大处整形医院");
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "the pushed chooser pops itself";

    auto again = pushChooser(0);
    // One character is typed first so that there are suggestions to lose: "北" is part of both
    // Beijing names.
    typeText(*again, "北");
    clearText(*again);
    EXPECT_TRUE(rowNames(*again).empty()) << "clearing the field empties the list";
}

TEST_F(ChooserTest, OnlyTheLatestLookupIsShownAndEditingDropsTheChosenRecord) {
    auto chooser = pushChooser(0);
    ASSERT_TRUE(driver->tap(*chooser->inputField()));
    // Goes to the driver directly, because typeText would let the first look-up land in between.
    // "北" alone matches two hospitals and "北京协" one, so a late answer to the older text would show
    // as a second row.
    driver->type("北");  // two changes before either look-up lands
    driver->type("京协");
    settleLookups();
    EXPECT_EQ(rowNames(*chooser), (std::vector<std::string>{"北京协和医院"}));

    auto* row = chooser->resultTable()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver->tap(*row));
    ASSERT_TRUE(chooser->selectedHopitalBean());
    // The edit comes after the choice on purpose: the name now differs from record 12, so the
    // chooser has to forget that record and must not save its id with the new name.
    typeText(*chooser, "分院");
    EXPECT_EQ(chooser->selectedHopitalBean(), nullptr);
    save(*chooser);
    EXPECT_EQ(postBean->hospital, "北京协和医院分院");
    ASSERT_TRUE(postBean->hospitalBean);
    EXPECT_EQ(postBean->hospitalBean->hospitalId, 0) << "an edited name is a new hospital";
    EXPECT_EQ(postBean->hospitalBean->hospitalName, "北京协和医院分院");
}

TEST_F(ChooserTest, DoctorSuggestionsNeedAHospitalWithAnId) {
    hospital = std::make_shared<QVSHospitalBean>();
    // The id alone is enough to find the doctors; the hospital's name stays empty here.
    hospital->hospitalId = 11;
    auto chooser = pushChooser(1);
    EXPECT_EQ(rowNames(*chooser), (std::vector<std::string>{"王医生", "王小明"})) << "all doctors before typing";
    // Narrows the two doctors of hospital 11 by name: "小" occurs in "王小明" but not in "王医生".
    typeText(*chooser, "小");
    EXPECT_EQ(rowNames(*chooser), (std::vector<std::string>{"王小明"}));
    ASSERT_TRUE(driver->tap(*chooser->resultTable()->cellForRowAtIndexPath({0, 0})));
    save(*chooser);
    EXPECT_EQ(postBean->doctorName, "王小明");
    ASSERT_TRUE(postBean->doctorBean);
    EXPECT_EQ(postBean->doctorBean->doctorId, 102);

    // Changes the same bean the first chooser used. "王" would match two doctors of hospital 11, so
    // the empty list comes from the missing id and not from the text.
    hospital->hospitalId = 0;
    auto without = pushChooser(1);
    typeText(*without, "王");
    EXPECT_TRUE(rowNames(*without).empty());
    save(*without);
    // With no record chosen, the typed name is saved as a doctor with id 0, replacing the 102
    // saved before.
    EXPECT_EQ(postBean->doctorBean->doctorId, 0);
    EXPECT_EQ(postBean->doctorName, "王");
}

TEST_F(ChooserTest, SaveChecksByKind) {
    struct Case {
        long type;
        std::string text;
        std::string refusal;  // empty: accepted
    };
    // Digits weigh half a Chinese character in the length check: 20 of them count as 10 and are
    // refused, while 19 stay below 10 and pass.
    const std::string nineteenDigits(19, '1'), twentyDigits(20, '1');
    // The limits are exclusive, so each is tried on both sides: 9 characters pass and 10 fail for
    // a nickname, 17 pass and 18 fail for a hospital. Blanks alone count as empty for the name
    // kinds, while price (2) and address (5) accept an empty field.
    for (const Case& c : {Case{3, "", "昵称不能为空"},
                          Case{3, "   ", "昵称不能为空"},
                          Case{3, nineteenDigits, ""},
                          Case{3, twentyDigits, "昵称需小于10个字"},
                          Case{3, "一二三四五六七八九十", "昵称需小于10个字"},
                          Case{3, "一二三四五六七八九", ""},
                          Case{1, "  ", "医生姓名不能为空"},
                          Case{1, "一二三四五六七八九十", "医生姓名需小于10个字"},
                          Case{0, "  ", "医院名称不能为空"},
                          Case{0, "一二三四五六七八九十一二三四五六七", ""},
                          Case{0, "一二三四五六七八九十一二三四五六七八", "医院名称需小于18个字"},
                          Case{4, "   ", "医院名称不能为空"},
                          Case{6, "一二三四五六七八九十一二三四五六七", ""},
                          Case{2, "", ""},
                          Case{5, "", ""}}) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.text + "'");
        // Cleared for each case, so the count below belongs to this save alone.
        posted.clear();
        auto chooser = pushChooser(c.type, c.text);
        save(*chooser);
        EXPECT_EQ(alertMessage(), c.refusal);
        // A refused save must report nothing, and an accepted one exactly once.
        EXPECT_EQ(posted.size(), c.refusal.empty() ? 1u : 0u);
        // A panel left up would be read by the next case as its own alert.
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(0, false);
        // After a refusal the chooser stays on the stack, so it is popped here; an accepted one
        // has already gone.
        if (!c.refusal.empty()) {
            nav->popViewControllerAnimated(false);
            host->settle();
        }
    }
}

TEST_F(ChooserTest, HospitalOfTheProfileIsReportedAsNameAndId) {
    // Kinds 4 and 6 report "name:id" in one text. A name that was only typed has no record, so its
    // id is 0.
    auto typed = pushChooser(4);
    typeText(*typed, "新医院");
    save(*typed);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].value, "新医院:0");

    auto chosen = pushChooser(6);
    typeText(*chosen, "A:B");
    ASSERT_EQ(rowNames(*chosen), (std::vector<std::string>{"A:B整形"}));
    ASSERT_TRUE(driver->tap(*chosen->resultTable()->cellForRowAtIndexPath({0, 0})));
    save(*chosen);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].type, 6);
    EXPECT_EQ(posted[1].value, "A:B整形:14") << "the name keeps its own colon; the id follows the last";
    // Shows how a receiver has to split the value: searching from the end gives "14", while the
    // first colon would cut the name after "A".
    EXPECT_EQ(posted[1].value.substr(posted[1].value.rfind(':') + 1), "14");
    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.calls[1].value, "A:B整形:14");
}

TEST_F(ChooserTest, PriceTakesTheIntegerAndAnEmptyPriceIsZero) {
    // A price from before, so that the saved number is seen to replace it.
    postBean->price = 8000;
    auto chooser = pushChooser(2);
    typeText(*chooser, "12000");
    save(*chooser);
    EXPECT_EQ(postBean->price, 12000);
    // The bean holds 12000 by now, yet the new chooser starts with an empty field; saving it as it
    // is sets the price to 0 and reports an empty value.
    auto empty = pushChooser(2);
    save(*empty);
    EXPECT_EQ(postBean->price, 0);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].value, "");
}

// The price's number pad types digits only: letters and a decimal point typed or pasted never
// reach the field, so the price saved is the digits' number.
TEST_F(ChooserTest, ThePriceFieldTakesOnlyWhatANumberPadTypes) {
    auto chooser = pushChooser(2);
    // Typed key by key, so the refused characters drop out one at a time and 1, 2 and 5 remain.
    typeText(*chooser, "abc12.5");
    EXPECT_EQ(chooser->inputField()->text(), "125");
    // Inserted text is judged as a whole: the sign after the digits makes the field refuse all of
    // it, so the result is not "12599".
    chooser->inputField()->insertText("99元");  // a paste
    EXPECT_EQ(chooser->inputField()->text(), "125");
    chooser->inputField()->insertText("80");
    EXPECT_EQ(chooser->inputField()->text(), "12580");
    save(*chooser);
    EXPECT_EQ(postBean->price, 12580);
}

TEST_F(ChooserTest, SlidingChooserCancelsWithoutReportingAndLeavesItsParent) {
    postBean->hospital = "原医院";
    // Built by hand and not by pushChooser, because isPop has to keep its default for the chooser
    // to slide away with its container.
    auto chooser = std::make_shared<Chooser>();
    chooser->type = 0;
    chooser->postBean = postBean;
    chooser->delegate = &delegate;
    auto container = std::make_shared<QVSNavigationController>(chooser);
    Rect bounds = root->view()->bounds();
    // Starts one screen height below the visible area and is then animated up into place.
    container->view()->setFrame({0, bounds.height(), bounds.width(), bounds.height()});
    root->view()->addSubview(container->view());
    root->addChildViewController(container);
    View::animate(0.3, [&] { container->view()->setFrame(bounds); });
    advance(1);
    host->settle();

    ASSERT_TRUE(driver->tap(*chooser->backBtn));
    // Part of the way only: the container has moved but is still attached. The next half second
    // lets the slide end.
    advance(0.1);
    EXPECT_GT(container->view()->frame().y(), 0) << "sliding down";
    advance(0.5);
    // Both ties to the parent have to go, the view from its superview and the container from the
    // child controllers.
    EXPECT_EQ(container->view()->superview(), nullptr);
    EXPECT_TRUE(root->childViewControllers().empty());
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(delegate.calls.empty());
    // The old name is still there, so cancelling has not written the empty field into the bean.
    EXPECT_EQ(postBean->hospital, "原医院");
}

}  // namespace
}  // namespace qvs::test
