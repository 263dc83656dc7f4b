// The operation info card, the days grid and the doctor's comment box, on the headless host
// and driven by taps through the real event path.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSOperationDaysView.h"
#include "UI/diary/QVSOperationInfoView.h"
#include "UI/diary/QVSOprCommentView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Checks three views by reading their frames, texts and layers, and by tapping them. The info card
// is built on its own and inspected directly, while the days grid and the comment box are placed
// in a root screen, so that taps sent to the window can reach them. Their answers come back
// through two small recorders, DaysRecord and CommentReceiver, which live on the test's stack. The
// views stay in the root until TearDown, so a test that attaches a recorder detaches it before
// returning.
class OperationViewsTest : public ScreenTest {
protected:
    void SetUp() override {
        // The base comes first because the next lines use its screen() and host. TearDown runs the
        // other way round and drops the root before the base cleans up.
        ScreenTest::SetUp();
        root = screen("root");
        host->setRootViewController(root);
        host->settle();
    }
    void TearDown() override {
        root.reset();
        ScreenTest::TearDown();
    }
    // Returns the pointer it was given, with its concrete type, so a test can create, attach and
    // keep a view in one line.
    template <class V> std::shared_ptr<V> place(std::shared_ptr<V> view) {
        root->view()->addSubview(view);
        return view;
    }
    // Looks at direct subviews in their order and skips whatever is not a Label, so text nested
    // deeper does not appear.
    static std::vector<std::string> texts(const View& view) {
        std::vector<std::string> shown;
        for (const auto& sub : view.subviews())
            if (auto* label = dynamic_cast<Label*>(sub.get())) shown.push_back(label->text());
        return shown;
    }
    std::shared_ptr<LoggingScreen> root;
};

// ---- Operation info card ----

TEST_F(OperationViewsTest, InfoCardShowsTheGivenItemsInTwoColumns) {
    struct Case {
        json info;
        std::vector<std::string> shown;
        double height;
    };
    // Items without a usable value are left out: an empty name, a price of "0" or one that is not
    // a number. The rest close up, so doctor and time share the first row in the third case. An
    // array in place of an object gives an empty card. Heights are 17 for one row, 17 + 25 = 42
    // for two and 0 for none.
    const std::vector<Case> cases = {
        {{{QVSOperationInfoViewHospital, "美丽医院"}, {QVSOperationInfoViewPrice, "12000"}}, {"美丽医院", "12000"}, 17},
        {{{QVSOperationInfoViewHospital, "美丽医院"},
          {QVSOperationInfoViewDoctor, "王医生"},
          {QVSOperationInfoViewPrice, "8000"},
          {QVSOperationInfoViewTime, "2014-05-01"}},
         {"美丽医院", "王医生", "8000", "2014-05-01"},
         42},
        {{{QVSOperationInfoViewDoctor, "王医生"}, {QVSOperationInfoViewPrice, "0"}, {QVSOperationInfoViewTime, "2014-05-01"}},
         {"王医生", "2014-05-01"},
         17},
        {{{QVSOperationInfoViewHospital, ""}, {QVSOperationInfoViewPrice, "abc"}}, {}, 0},
        {json::array({1, 2}), {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.dump());
        // The height of 100 passed in does not survive; the card sets its own from the number of
        // rows.
        auto card = std::make_shared<QVSOperationInfoView>(Rect{16.5, 30, 287, 100}, c.info);
        EXPECT_EQ(texts(*card), c.shown);
        EXPECT_EQ(card->frame(), (Rect{16.5, 30, 287, c.height}));
        const double column = (287 - 34) / 2.0;
        for (std::size_t k = 0; k < card->subviews().size(); ++k) {
            Rect label = card->subviews()[k]->frame();
            // k / 2 is an integer division and gives the row. With a column of 126.5, item 2 sits
            // at x 29, y 26 and item 3 at x 196.5, y 26.
            EXPECT_EQ(label, (Rect{(k % 2) * (column + 41) + 29, (k / 2) * 25.0 + 1, column, 14}));
        }
        // The card's sublayers include those of its labels, which have a view. The ones without a
        // view are the item pictures.
        std::size_t icons = 0;
        for (const auto& sublayer : card->layer().sublayers())
            if (!sublayer->view()) {
                EXPECT_EQ(sublayer->frame().size, (Size{17, 17}));
                EXPECT_TRUE(sublayer->contents()) << "the item picture is drawn";
                ++icons;
            }
        // One picture for each text shown, so a dropped item must not leave its icon behind.
        EXPECT_EQ(icons, c.shown.size());
    }
}

TEST_F(OperationViewsTest, InfoCardKeepsHospitalAndDoctorLabelsButOffersNoTaps) {
    auto card = std::make_shared<QVSOperationInfoView>(
        Rect{0, 0, 287, 0}, json{{QVSOperationInfoViewHospital, "美丽医院"}, {QVSOperationInfoViewDoctor, "王医生"}});
    ASSERT_TRUE(card->hospitalLabel());
    EXPECT_EQ(card->hospitalLabel()->text(), "美丽医院");
    EXPECT_EQ(card->doctorLabel()->text(), "王医生");
    // Despite the similar names, these accessors are not the two above: they stay empty while the
    // labels exist.
    EXPECT_FALSE(card->getHospitalLabel());
    EXPECT_FALSE(card->getDoctorLabel());
}

// ---- Days grid ----

class DaysRecord : public QVSOperationDaysViewDelegate {
public:
    // Receives the position in the list, not the day number.
    void QVSOperationDaysViewSelectIndex(long index) override { picked.push_back(index); }
    void QVSOperationDaysViewTitleOnClick() override { ++titleTaps; }
    std::vector<long> picked;
    int titleTaps = 0;
};

TEST_F(OperationViewsTest, DaysGridLaysFourToARowAndRebuildsCleanly) {
    auto days = place(std::make_shared<QVSOperationDaysView>(Rect{0, 80, 320, 0}));
    // Days may come as numbers or as text, and 0 gets its own wording in the label.
    days->setUpData(json::array({0, "3", 7, 15, 30}));
    ASSERT_EQ(days->buttons().size(), 5u);
    EXPECT_EQ(days->valueLabel()->text(), "(共5个)");
    // Measured from the title as laid out, so the expected positions follow the title's real
    // height.
    const double top = days->titleLabel()->frame().maxY() + 10.5;
    // Columns are 76.5 apart, a width of 69 plus a gap of 7.5, so the fourth button starts at
    // 239.5. The fifth wraps to x 10, one row of 40 plus 8.5 lower.
    EXPECT_EQ(days->buttons()[3]->frame(), (Rect{10 + 76.5 * 3, top, 69, 40}));
    EXPECT_EQ(days->buttons()[4]->frame(), (Rect{10, top + 48.5, 69, 40}));
    std::vector<std::string> dayTexts;
    for (const auto& label : days->labels()) dayTexts.push_back(label->text());
    EXPECT_EQ(dayTexts, (std::vector<std::string>{"当天", "第3天", "第7天", "第15天", "第30天"}));
    const double bottom = top + 48.5 + 40;
    EXPECT_DOUBLE_EQ(days->frame().height(), bottom + 18);
    EXPECT_DOUBLE_EQ(days->underLineLayer()->frame().y(), bottom + 17);

    // Counted before the second fill, so that the differences below show what the rebuild removed.
    std::size_t before = days->subviews().size();
    std::size_t layersBefore = days->layer().sublayers().size();
    days->setUpData(json::array({1, 2}));
    EXPECT_EQ(days->buttons().size(), 2u);
    EXPECT_EQ(days->subviews().size(), before - 3 * 3) << "three days' button and two labels each are gone";
    // Four layers for each removed day: those of its three views and one border layer that has no
    // view.
    EXPECT_EQ(days->layer().sublayers().size(), layersBefore - 3 * 4) << "and their border layers";
    EXPECT_DOUBLE_EQ(days->frame().height(), top + 40 + 18);

    // An empty list and a null value both fold the grid to no height, even after it has shown
    // days.
    days->setUpData(json::array());
    EXPECT_DOUBLE_EQ(days->frame().height(), 0);
    days->setUpData(json());
    EXPECT_DOUBLE_EQ(days->frame().height(), 0);
}

TEST_F(OperationViewsTest, DaysGridReportsDayTapsAndTitleTapsNearTheTitleOnly) {
    DaysRecord record;
    auto days = place(std::make_shared<QVSOperationDaysView>(Rect{0, 80, 320, 0}));
    days->setDelegate(&record);
    // Six days put index 5 in the second row. Day numbers are one above their index, so mixing the
    // two up would show in the recorded values.
    days->setUpData(json::array({1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(driver->tap(*days->buttons()[5]));
    ASSERT_TRUE(driver->tap(*days->buttons()[0]));
    EXPECT_EQ(record.picked, (std::vector<long>{5, 0}));

    Rect title = days->titleLabel()->frame();
    // The driver taps in window coordinates, hence the conversion to nullptr. A point 10 to the
    // right of the title text still counts as the title.
    driver->tap(days->convertPointToView({title.maxX() + 10, title.y() + 5}, nullptr));
    EXPECT_EQ(record.titleTaps, 1);
    driver->tap(days->convertPointToView({title.maxX() + 10, title.maxY() + 30}, nullptr));
    EXPECT_EQ(record.titleTaps, 1) << "30 points below the title is too far";
    // The line's layer is taken out of the tree but kept by the view, which lets showUnderLine put
    // the same one back.
    days->cancelUnderLine();
    EXPECT_FALSE(days->underLineLayer()->superlayer());
    days->showUnderLine();
    EXPECT_TRUE(days->underLineLayer()->superlayer());
    // The record dies at the end of this test, while the grid lives on in the root until TearDown,
    // so the plain pointer must be cleared.
    days->setDelegate(nullptr);
}

// ---- Doctor's comment box ----

class CommentReceiver : public QVSOprCommentViewReceiver {
public:
    // Offers one action at a time; while the name is empty, neither of the box's actions is
    // accepted.
    bool respondsToSelector(std::string_view selector) const override { return selector == offered; }
    void performSelector(std::string_view selector, Button* sender) override {
        calls.emplace_back(selector);
        senders.push_back(sender);
    }
    std::string offered;
    std::vector<std::string> calls;
    std::vector<Button*> senders;
};

TEST_F(OperationViewsTest, CommentBoxFillsCutsAndExpands) {
    auto box = place(std::make_shared<QVSOprCommentView>(Rect{0, 60, 320, 0}));
    std::string longComment;
    // 40 repeats of 8 characters make 320, far more than five lines of a 238-point label can hold.
    for (int i = 0; i < 40; ++i) longComment += "术后恢复得很好，";
    json info = {{_kQVSOpriCommentInfoName_, "李医生"},
                 {_kQVSOpriCommentInfoType_, "主任医师"},
                 {_kQVSOpriCommentInfoDescpription_, "整形外科"},
                 {_kQVSOpriCommentInfoComment_, longComment}};
    box->refreshData(info);
    EXPECT_EQ(box->nameLabel()->text(), "李医生");
    EXPECT_EQ(box->typeLabel()->text(), "主任医师");
    EXPECT_EQ(box->descrptionLabel()->text(), "整形外科");
    EXPECT_EQ(box->expandLabel()->text(), "展开");
    Rect cut = box->commentLabel()->frame();
    EXPECT_DOUBLE_EQ(cut.x(), 55);
    EXPECT_DOUBLE_EQ(cut.width(), 238);
    EXPECT_EQ(box->commentLabel()->numberOfLine(), 5);
    // The parts hang below one another: the expand label 12 under the comment, the box's end 25
    // under that label. A taller comment therefore pushes everything down.
    EXPECT_DOUBLE_EQ(box->expandLabel()->frame().y(), cut.maxY() + 12);
    EXPECT_DOUBLE_EQ(box->frame().height(), box->expandLabel()->frame().maxY() + 25);

    // The flag is set first and then applied by filling the box again with the same data.
    box->isExpand = true;
    box->refreshData(info);
    EXPECT_EQ(box->expandLabel()->text(), "收起");
    EXPECT_GT(box->commentLabel()->frame().height(), cut.height()) << "the whole comment";
    EXPECT_EQ(box->expandButton()->frame().origin,
              (Point{box->expandLabel()->frame().maxX() + 5, box->expandLabel()->frame().y() + 2}));
}

TEST_F(OperationViewsTest, CommentBoxWithoutCommentOrNameHasNoHeightAndACommentAloneShows) {
    auto box = place(std::make_shared<QVSOprCommentView>(Rect{0, 60, 320, 0}));
    box->refreshData(json{{_kQVSOpriCommentInfoName_, ""}});
    EXPECT_DOUBLE_EQ(box->frame().height(), 0);
    // Data that is not an object is treated like an empty one and must not throw.
    box->refreshData(json::array());
    EXPECT_DOUBLE_EQ(box->frame().height(), 0);
    box->refreshData(json{{_kQVSOpriCommentInfoComment_, "消肿很快"}});
    EXPECT_GT(box->frame().height(), 0);
    EXPECT_EQ(box->nameLabel()->text(), "");
    EXPECT_EQ(box->typeLabel()->text(), "");
    EXPECT_EQ(box->commentLabel()->visibleText(), "消肿很快");
}

TEST_F(OperationViewsTest, CommentBoxSendsItsTwoActionsOnlyToAReceiverThatOffersThem) {
    CommentReceiver receiver;
    auto box = place(std::make_shared<QVSOprCommentView>(Rect{0, 60, 320, 0}));
    box->refreshData(json{{_kQVSOpriCommentInfoName_, "李医生"}, {_kQVSOpriCommentInfoComment_, "很好"}});
    box->receiver = &receiver;
    // The box is told the action names as strings. It asks the receiver whether it responds to a
    // name before sending it.
    box->expandButtonDidClick = "QVSOprCommentViewExpandButtonOnClick:";
    box->doctorViewDidTap = "QVSOprCommentViewDoctorViewOnTap:";

    // The tap reaches the button, but the receiver offers nothing yet, so the box must stay
    // silent.
    ASSERT_TRUE(driver->tap(*box->expandButton()));
    EXPECT_TRUE(receiver.calls.empty()) << "the receiver does not offer it";
    receiver.offered = box->expandButtonDidClick;
    ASSERT_TRUE(driver->tap(*box->expandButton()));
    ASSERT_EQ(receiver.calls.size(), 1u);
    EXPECT_EQ(receiver.senders[0], box->expandButton().get());

    // Offering now moves to the other action, so the second call can only stem from the tap on the
    // doctor row.
    receiver.offered = box->doctorViewDidTap;
    driver->tap(*box->nameLabel());
    ASSERT_EQ(receiver.calls.size(), 2u);
    EXPECT_EQ(receiver.calls[1], box->doctorViewDidTap);
    driver->tap(box->convertPointToView({30, 5}, nullptr));
    EXPECT_EQ(receiver.calls.size(), 2u) << "the title row above the hairline is not the doctor row";
    // As with the grid, the box outlives this local receiver and must let go of it.
    box->receiver = nullptr;
}

}  // namespace
}  // namespace qvs::test
