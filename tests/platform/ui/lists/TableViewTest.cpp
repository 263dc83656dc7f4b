/*
 * Drives a table view by direct calls and simulated touches, then compares its cells, offsets and
 * content height with what a plain model of numbers implies. One object is both data source and
 * delegate: it hands out cells labelled with the model's numbers and logs height requests and
 * selection calls, so a misplaced or stale cell shows as a wrong number. A typical test fills the
 * model, reloads, acts on the table, advances the driver's clock if something is animated, and
 * runs a shared check of the rows on screen. The model must be edited before the table is told of
 * the change, and the height log cleared before a reload whose content height is to be compared
 * with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include "platform/foundation/Device.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/platform/ui/TouchTestWindow.h"

namespace qvs {
namespace {

// Rows are numbers; a cell shows its row's number. Notes selection calls and whether a dequeued
// cell was still on screen.
class NumberRows : public TableViewDataSource, public TableViewDelegate {
public:
    // One inner vector per section. Numbers should not repeat within a test that looks at measured
    // heights, since those are logged by number and not by row.
    std::vector<std::vector<long>> model;
    // While empty, the delegate gives no height and the table's own row height applies, which
    // these tests take as 44 unless they set another.
    std::function<double(long value)> height;
    std::function<double(long value)> estimate;  // none: the table's
    double headerHeight = 0;
    double footerHeight = 0;
    std::function<void()> onScroll;
    // Counts cells built because the reuse queue gave none. Comparing it before and after
    // scrolling shows whether cells are recycled.
    int created = 0;
    // Once true it stays true, so a single check at the end of a test covers each dequeue made
    // before it.
    bool dequeuedWhileShown = false;
    std::vector<std::string> calls;
    bool refuseSelection = false;
    // Keyed by number so that a row can be followed when an update moves it. Entries pile up over
    // reloads: one left from an earlier load would make contentOfMeasuredAndEstimatedRows count a
    // real height where the table again holds an estimate.
    std::map<long, int> measured;  // value: how many times its height was asked for

    long numberOfRowsInSection(TableView&, long s) override { return long(model[s].size()); }
    std::optional<long> numberOfSectionsInTableView(TableView&) override { return long(model.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        auto cell = table.dequeueReusableCell("cell");
        if (cell) {
            // A cell handed out for reuse must already be out of the view tree. A superview here
            // means the table gave away a cell that still shows another row or is fading out.
            dequeuedWhileShown = dequeuedWhileShown || cell->superview();
        } else {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
            ++created;
        }
        // Set for new and reused cells alike; a reused cell would otherwise keep the number of the
        // row it showed before.
        cell->textLabel().setText(std::to_string(model[p.section][p.row]));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        // Returns before the count is raised, so the log stays empty in tests that use the table's
        // row height.
        if (!height) return std::nullopt;
        ++measured[model[p.section][p.row]];
        return height(model[p.section][p.row]);
    }
    std::optional<double> estimatedHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        if (!estimate) return std::nullopt;
        return estimate(model[p.section][p.row]);
    }
    // Always gives a number, so with the default of 0 the headers take no space and rows start at
    // the top of the content.
    std::optional<double> heightForHeaderInSection(TableView&, long) override { return headerHeight; }
    std::optional<double> heightForFooterInSection(TableView&, long) override { return footerHeight; }
    void scrollViewDidScroll(ScrollView&) override {
        if (onScroll) onScroll();
    }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, long s) override {
        auto label = std::make_shared<Label>(Rect{});
        label->setText("S" + std::to_string(s));
        return label;
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        // Logged before the refusal is looked at, so a refused tap still leaves its will-select
        // entry and nothing after it.
        calls.push_back("will-select " + std::to_string(p.row));
        if (refuseSelection) return std::nullopt;
        return p;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        calls.push_back("did-select " + std::to_string(p.row));
    }
    std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        calls.push_back("will-deselect " + std::to_string(p.row));
        return p;
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        calls.push_back("did-deselect " + std::to_string(p.row));
    }
};

// Gives n consecutive numbers beginning at from: iota(3, 50) is 50, 51, 52. Different starting
// points keep the numbers of several sections apart.
std::vector<long> iota(long n, long from = 0) {
    std::vector<long> v(n);
    std::iota(v.begin(), v.end(), from);
    return v;
}

class TableViewTest : public test::TouchTestWindow {
protected:
    void SetUp() override {
        TouchTestWindow::SetUp();
        table->setDataSource(&rows);
        table->setDelegate(&rows);
    }
    // The table holds plain pointers to rows, and rows, declared after the table, is destroyed
    // first. Both pointers are cleared here so that nothing done to the table during teardown
    // calls into a dead object.
    void TearDown() override {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
        TouchTestWindow::TearDown();
    }
    // Gives "(none)" for a row without a cell, so a test can state that a row is off screen by
    // comparing text instead of testing a pointer.
    std::string text(const IndexPath& p) {
        TableViewCell* cell = table->cellForRowAtIndexPath(p);
        return cell ? cell->textLabel().text() : "(none)";
    }
    // Every row on screen has its cell showing its own number at its own place, and no other
    // row has one.
    void expectShownRowsMatchModel() {
        // Built from the model and the row rectangles alone, then compared with the table's own
        // list. Asking for the rectangle of each row measures it, so with an estimate this check
        // would change the state it looks at; expectShownRowsExact serves there.
        std::vector<IndexPath> onScreen;
        double y0 = table->contentOffset().y, y1 = y0 + table->bounds().height();
        for (long s = 0; s < long(rows.model.size()); ++s)
            for (long r = 0; r < long(rows.model[s].size()); ++r) {
                Rect rect = table->rectForRowAtIndexPath({s, r});
                // Strict comparisons leave out rows that merely touch an edge: at offset 44, row 0
                // ends at 44 and is not on screen. Rows of no height are left out too, wherever
                // they lie.
                if (rect.maxY() > y0 && rect.minY() < y1 && rect.height() > 0) onScreen.push_back({s, r});
            }
        // A fatal check, because the loop below uses the cell of each of these rows without
        // testing it for null.
        ASSERT_EQ(table->indexPathsForVisibleRows(), onScreen);
        for (const IndexPath& p : onScreen) {
            TableViewCell* cell = table->cellForRowAtIndexPath(p);
            EXPECT_EQ(cell->textLabel().text(), std::to_string(rows.model[p.section][p.row])) << p;
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(p)) << p;
            ASSERT_NE(cell->superview(), nullptr);
            // The cell's parent is the wrapper view, which makes the table its grandparent. This
            // holds for system versions that wrap cells; where cells sit directly in the table the
            // check would fail.
            EXPECT_EQ(cell->superview()->superview(), table.get());
        }
        EXPECT_FALSE(rows.dequeuedWhileShown);
    }

    // The same without measuring any row for the check (with an estimate): the cells on screen
    // show their rows' numbers at their real heights, one under the other.
    void expectShownRowsExact() {
        std::vector<IndexPath> shown = table->indexPathsForVisibleRows();
        // Without this an empty table would pass, as the loop would have nothing to compare.
        ASSERT_FALSE(shown.empty());
        double y0 = table->contentOffset().y, y1 = y0 + table->bounds().height();
        for (size_t i = 0; i < shown.size(); ++i) {
            const IndexPath& p = shown[i];
            const Rect frame = table->cellForRowAtIndexPath(p)->frame();
            long value = rows.model[p.section][p.row];
            EXPECT_EQ(table->cellForRowAtIndexPath(p)->textLabel().text(), std::to_string(value)) << p;
            EXPECT_DOUBLE_EQ(frame.height(), rows.height(value)) << p;
            EXPECT_TRUE(frame.maxY() > y0 && frame.minY() < y1) << p;
            // Neighbours are compared within one section only. Across a section boundary the row
            // number starts again, and a header or footer may lie between the two cells.
            if (i == 0 || shown[i - 1].section != p.section) continue;
            EXPECT_EQ(shown[i - 1].row + 1, p.row);
            EXPECT_DOUBLE_EQ(table->cellForRowAtIndexPath(shown[i - 1])->frame().maxY(), frame.minY()) << p;
        }
        EXPECT_FALSE(rows.dequeuedWhileShown);
    }
    // The content of one section is as tall as its measured rows' real heights and the other
    // rows' estimates.
    double contentOfMeasuredAndEstimatedRows() {
        // With 0 and 1 measured at 20 and 57 and row 2 estimated at 50, the sum is 127. The
        // delegate's estimate goes before the table's. Only section 0 is summed, and headers and
        // footers are not, so it suits tests with one section and neither of those.
        double total = 0;
        for (long v : rows.model[0])
            total += rows.measured.count(v) ? rows.height(v) : rows.estimate ? rows.estimate(v) : table->estimatedRowHeight();
        return total;
    }
    // Where the row's cell is on screen.
    double screenTop(const IndexPath& p) {
        TableViewCell* cell = table->cellForRowAtIndexPath(p);
        // NaN compares unequal to everything, itself included, so a row that has no cell makes the
        // caller's EXPECT_DOUBLE_EQ fail instead of crashing.
        return cell ? cell->frame().minY() - table->contentOffset().y : NAN;
    }

    // Cells anywhere inside the table.
    static size_t cellsIn(const View& view) {
        size_t n = 0;
        for (const auto& sub : view.subviews())
            n += dynamic_cast<TableViewCell*>(sub.get()) ? 1 : cellsIn(*sub);
        return n;
    }

    // Made while the fixture is constructed, before SetUp attaches the data source. The height of
    // 568 is the screen height behind the numbers in the tests; half of it, 284, is used for
    // middle positions.
    std::shared_ptr<TableView> table = add<TableView>({0, 0, 320, 568});
    NumberRows rows;
};

// Whole heights from 20 to 79. As 37 and 60 share no factor, 60 consecutive numbers give each
// height once. The first four are 20, 57, 34 and 71: for 2, 74 % 60 is 14, which gives 34.
double varyingHeight(long value) { return 20 + double((value * 37) % 60); }

TEST_F(TableViewTest, TenThousandRowsOfVaryingHeightsShowTheRightRowsAtAnyOffset) {
    rows.model = {iota(10000)};
    rows.height = varyingHeight;
    table->reloadData();
    double total = 0;
    for (long v : rows.model[0]) total += varyingHeight(v);
    EXPECT_DOUBLE_EQ(table->contentSize().height, total);
    // Row 3 starts below rows 0, 1 and 2, so at 111.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 3}).y(), 20 + 57 + 34);

    size_t mostShown = 0;
    // Goes to the top, the middle, the exact end, and past both ends: at total - 10 just the last
    // 10 points of content show, at -100 the top 100 points of the screen are empty. The jumps go
    // both up and down, so cells are reused for rows on either side.
    for (double y : {0.0, 1234.5, total / 2, total - 568, total - 10, -100.0, 777.0}) {
        SCOPED_TRACE(y);
        table->setContentOffset({0, y});
        expectShownRowsMatchModel();
        mostShown = std::max(mostShown, table->visibleCells().size());
        EXPECT_EQ(cellsIn(*table), table->visibleCells().size()) << "cells only for shown rows";
    }
    // Twice the fullest screen is the allowance, because a jump can ask for a new screen of cells
    // while those of the old one are not yet free.
    EXPECT_LE(size_t(rows.created), mostShown * 2);

    // Scrolling through by screens creates no more cells: they are reused.
    int createdBefore = rows.created;
    // Steps of exactly one screen replace nearly all the shown rows each time, the hardest case
    // for reuse. The small allowance below covers a screen of short rows that needs more cells
    // than were shown before.
    for (double y = 0; y < 20000; y += 568) table->setContentOffset({0, y});
    EXPECT_LE(rows.created, createdBefore + 2);
    EXPECT_FALSE(rows.dequeuedWhileShown);
}

TEST_F(TableViewTest, UnusableHeightsCountAsNothing) {
    rows.model = {iota(5)};
    rows.height = [](long v) {
        // Negative, NaN and infinite heights all count as 0. One NaN or infinity let into the
        // running sum would spoil the position of each later row, so rows 3 and 4 must still lie
        // at 0 to 30 and 30 to 40.
        const double heights[] = {-5, std::nan(""), INFINITY, 30, 10};
        return heights[v];
    };
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->contentSize().height, 40);
    EXPECT_EQ(table->indexPathsForVisibleRows(), (std::vector<IndexPath>{{0, 3}, {0, 4}}));
    // 35 falls in row 4, and the three rows of no height cannot be hit.
    EXPECT_EQ(table->indexPathForRowAtPoint({0, 35}), (IndexPath{0, 4}));
}

TEST_F(TableViewTest, OnlyRowsComingOnScreenAskForCells) {
    rows.model = {iota(100)};
    table->reloadData();
    // Twelve rows cover 528 points, so a thirteenth is needed to fill 568.
    EXPECT_EQ(table->cellsRequested(), 13);  // 568 / 44
    // The screen now spans 44 to 612. Row 0 ends exactly at its top and loses its cell, while row
    // 13, from 572 to 616, comes in.
    table->setContentOffset({0, 44});
    EXPECT_EQ(table->cellsRequested(), 14);
    EXPECT_EQ(text({0, 13}), "13");
    EXPECT_EQ(text({0, 0}), "(none)");
    // The bottom edge is at 615, still inside row 13, so no new cell is asked for.
    table->setContentOffset({0, 47});
    EXPECT_EQ(table->cellsRequested(), 14);
    // The bottom edge is at 617, and row 14 starts at 616.
    table->setContentOffset({0, 49});
    EXPECT_EQ(table->cellsRequested(), 15) << "row 14 comes in";
}

TEST_F(TableViewTest, DragThroughTheWindowMovesTheRows) {
    rows.model = {iota(100)};
    table->reloadData();
    driver.touchDown({160, 500});
    for (int i = 1; i <= 10; ++i) {
        driver.advance(0.03);
        driver.touchMove({160, 500 - 25.0 * i});
    }
    // The finger rests before it lifts, so the lift throws the list no further and the offset can
    // be compared exactly.
    driver.advance(0.2);
    driver.touchUp({160, 250});
    // The finger travels 250 points in ten steps of 25. The first step starts the drag and does
    // not move the content, which leaves 225. That lies in row 5, from 220 to 264.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 225);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 5}));
    expectShownRowsMatchModel();
    EXPECT_TRUE(rows.calls.empty()) << "a drag selects nothing";
}

// A thousand rows of 20 to 79 points estimated at 50: a reload measures two screens' worth, a
// drag the rows it brings near, and what is shown stays put when rows above it are measured.
TEST_F(TableViewTest, EstimatedRowsAreMeasuredOnlyNearTheScreen) {
    rows.model = {iota(1000)};
    rows.height = varyingHeight;
    table->reloadData();
    EXPECT_EQ(rows.measured.size(), 1000u) << "without an estimate every row is measured";

    rows.measured.clear();
    table->setEstimatedRowHeight(50);
    table->reloadData();
    // The bounds follow from the extreme heights: at 79 points each, more than 7 rows are needed
    // to cover one screen, and at 20 points two screens hold at most 56, with 2 spare for rows cut
    // by an edge.
    EXPECT_GT(rows.measured.size(), 568u / 79);
    EXPECT_LE(rows.measured.size(), 2 * 568u / 20 + 2) << "only rows within a screen past the bottom";
    auto expectShownCellsExact = [&] {
        for (const IndexPath& p : table->indexPathsForVisibleRows()) {
            // Row and number are the same here because the model is iota from 0. A count of 1
            // shows that the height was kept after its first measurement.
            EXPECT_EQ(rows.measured[p.row], 1) << p;
            EXPECT_DOUBLE_EQ(table->cellForRowAtIndexPath(p)->frame().height(), varyingHeight(p.row)) << p;
        }
    };
    expectShownCellsExact();

    // The content follows the finger from its first step on: it moves by nine tenths of `by`.
    auto drag = [&](double by) {
        driver.touchDown({160, 300});
        for (int i = 1; i <= 10; ++i) {
            driver.advance(0.03);
            driver.touchMove({160, 300 - by * i / 10});
        }
        // The pause before the lift prevents a throw, and the second after it lets anything still
        // moving come to rest before the checks.
        driver.advance(0.2);
        driver.touchUp({160, 300 - by});
        driver.advance(1);
    };
    size_t before = rows.measured.size();
    drag(250);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 225);
    EXPECT_GT(rows.measured.size(), before);
    EXPECT_LE(rows.measured.size(), before + 250 / 20 + 1) << "the drag measures only the rows it brings near";
    expectShownCellsExact();

    // Far down, the rows above the screen are estimates; dragging back measures them as they
    // come near, and the rows shown move with the finger and nothing else.
    table->scrollToRowAtIndexPath({0, 600}, TableViewScrollPosition::Top, false);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({0, 600}).minY());
    EXPECT_LT(rows.measured.size(), 200u);
    // The position is taken relative to the screen because measuring rows above changes both the
    // row's place in the content and the offset; their difference is what the user sees.
    double screenTop = table->cellForRowAtIndexPath({0, 600})->frame().minY() - table->contentOffset().y;
    drag(-400);
    EXPECT_EQ(rows.measured.count(590), 1u);
    // A drag of 400 moves the content by 360. A correction for newly measured rows that reached
    // the screen would show up as a difference from that.
    EXPECT_DOUBLE_EQ(table->cellForRowAtIndexPath({0, 600})->frame().minY() - table->contentOffset().y, screenTop + 360);
    expectShownCellsExact();

    table->scrollToRowAtIndexPath({0, 300}, TableViewScrollPosition::Middle, true);
    driver.advance(1);
    // The middle of the row lies half a screen, 284 points, below the offset. Checked after the
    // animation, when the rows passed on the way may have changed the row's place.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({0, 300}).midY() - 284);
    expectShownCellsExact();

    double total = 0;
    for (long v : rows.model[0]) {
        total += varyingHeight(v);
        // Asking for the rectangle is enough to measure a row. Rows measured earlier must not be
        // asked for again, which the counts below confirm.
        table->rectForRowAtIndexPath({0, v});
    }
    EXPECT_DOUBLE_EQ(table->contentSize().height, total) << "exact once every row was measured";
    for (auto [value, times] : rows.measured) EXPECT_EQ(times, 1) << value;
}

// An update measures again the rows measured before it, wherever they went, and the rows the
// others do not measure keep their estimates: the delegate's, else the table's.
TEST_F(TableViewTest, EstimatedRowsStayMeasuredWhereAnUpdateMovesThem) {
    struct Case {
        const char* name;
        std::function<double(long)> estimate;
    };
    const Case cases[] = {
        {"the table's estimate", nullptr},
        {"the delegate's estimates", [](long v) { return v % 2 ? 30.0 : 70.0; }},
    };
    rows.height = varyingHeight;
    table->setEstimatedRowHeight(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.estimate = c.estimate;
        rows.model = {iota(1000)};
        rows.measured.clear();
        table->reloadData();
        EXPECT_DOUBLE_EQ(table->contentSize().height, contentOfMeasuredAndEstimatedRows());
        // Measures 500 alone, with unmeasured rows around it. After three rows go in at the front
        // it is row 503, and row 500 holds 497, so a table that kept measured state by position
        // would measure the wrong one.
        table->rectForRowAtIndexPath({0, 500});  // far below the screen
        rows.model[0].insert(rows.model[0].begin(), {2000, 2001, 2002});
        // Tells of the rows by their places after the insertion, in a model that already has them.
        table->insertRowsAtIndexPaths({{0, 0}, {0, 1}, {0, 2}}, TableViewRowAnimation::None);
        EXPECT_EQ(rows.measured[500], 2) << "measured again at its new place";
        EXPECT_EQ(rows.measured.count(497), 0u) << "the row now where it was stays an estimate";
        EXPECT_DOUBLE_EQ(table->contentSize().height, contentOfMeasuredAndEstimatedRows());
        expectShownRowsExact();
    }
}

// Rows inserted just above the screen move what is shown down by their estimates, the update's
// own move as the table knows them; measuring them once they are near keeps what is shown in
// place. Animated, the rows kept on screen move to their places.
TEST_F(TableViewTest, RowsInsertedAboveTheScreenAreMeasuredKeepingItInPlace) {
    rows.height = varyingHeight;
    table->setEstimatedRowHeight(20);  // below every real height
    for (auto animation : {TableViewRowAnimation::None, TableViewRowAnimation::Fade}) {
        SCOPED_TRACE(int(animation));
        rows.model = {iota(1000)};
        // Back to the top before the reload, so the second pass does not start from the far offset
        // of the first.
        table->setContentOffset({0, 0});
        table->reloadData();
        table->scrollToRowAtIndexPath({0, 600}, TableViewScrollPosition::Top, false);
        // Row 608 becomes 613 after five insertions. Rows 600 to 607 are 356 points tall together,
        // so it starts 356 points down the screen, and after a move of 100 it ends at 532, still
        // within 568.
        double before = screenTop({0, 608});  // on screen before and after
        rows.model[0].insert(rows.model[0].begin() + 595, {2000, 2001, 2002, 2003, 2004});
        table->insertRowsAtIndexPaths({{0, 595}, {0, 596}, {0, 597}, {0, 598}, {0, 599}}, animation);
        EXPECT_EQ(rows.measured.count(2000), 1u) << "within a screen above";
        if (animation != TableViewRowAnimation::None) {
            ASSERT_NE(table->cellForRowAtIndexPath({0, 613}), nullptr);
            EXPECT_TRUE(table->cellForRowAtIndexPath({0, 613})->isAnimatingWithoutInteraction()) << "a kept row moves";
        }
        driver.advance(1);
        // Five rows at the estimate of 20 give the move of 100. Their real heights are found later
        // and must change the offset and the rows' places by the same amount, leaving this
        // distance alone.
        EXPECT_DOUBLE_EQ(screenTop({0, 613}), before + 5 * 20);
        expectShownRowsExact();
    }
}

// With the screen's top below every row of a section or of the table, measuring the rows above
// keeps what is shown in place.
TEST_F(TableViewTest, MeasuringRowsAboveAFooterKeepsItInPlace) {
    // In each case the area kept in place is taller than a screen plus the 100 points scrolled
    // into it: 2000, 1000, and three headers of 300. So no row of the measured section is on
    // screen to serve as the fixed point.
    struct Case {
        const char* name;
        std::vector<std::vector<long>> model;
        double headerHeight, footerHeight, tableFooterHeight;
        std::function<double(TableView&)> top;  // of what is kept in place
    };
    const Case cases[] = {
        {"a tall table footer", {iota(100)}, 0, 0, 2000,
         [](TableView& t) { return t.tableFooterView()->frame().minY(); }},
        {"the first section's footer", {iota(100), iota(100, 1000)}, 0, 1000, 0,
         [](TableView& t) { return t.rectForFooterInSection(0).minY(); }},
        {"empty sections at the end", {iota(100), {}, {}, {}}, 300, 0, 0,
         [](TableView& t) { return t.rectForHeaderInSection(1).minY(); }},
    };
    rows.height = varyingHeight;
    table->setEstimatedRowHeight(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.model = c.model;
        rows.headerHeight = c.headerHeight;
        rows.footerHeight = c.footerHeight;
        table->setTableFooterView(c.tableFooterHeight > 0 ? std::make_shared<View>(Rect{0, 0, 320, c.tableFooterHeight}) : nullptr);
        rows.measured.clear();
        table->setContentOffset({0, 0});
        table->reloadData();
        // A hundred rows estimated at 50 make 5000 points, far more than the screen and the one
        // below it that a reload measures, so the last row is still an estimate.
        EXPECT_EQ(rows.measured.count(99), 0u);
        table->setContentOffset({0, c.top(*table) + 100});
        EXPECT_EQ(rows.measured.count(99), 1u) << "the last rows are within a screen above";
        // The place is asked for again after the scroll, since measuring the last rows moves it.
        // The offset must have moved as much, which keeps it 100 points above the screen's top.
        EXPECT_DOUBLE_EQ(c.top(*table) - table->contentOffset().y, -100);
    }
    table->setTableFooterView(nullptr);
}

// A delegate that reloads the table when told of a scroll (a list fetching more) while rows
// are measured for a scroll to a row: the row gone, the scroll ends and the new rows show.
TEST_F(TableViewTest, AReloadWhileScrollingToARowEndsTheScroll) {
    rows.height = varyingHeight;
    table->setEstimatedRowHeight(50);
    rows.model = {iota(1000)};
    table->reloadData();
    // Starts from the far end, so the scroll to row 300 has to move the offset and the rows around
    // its target are not yet measured.
    table->scrollToRowAtIndexPath({0, 999}, TableViewScrollPosition::Bottom, false);
    bool reloaded = false;
    rows.onScroll = [&] {
        // The flag is set before the reload, because the reload brings the offset back into a
        // shorter content and can report a scroll itself. Without it the callback would enter
        // itself again.
        if (reloaded) return;
        reloaded = true;
        rows.model = {iota(100)};
        table->reloadData();
    };
    table->scrollToRowAtIndexPath({0, 300}, TableViewScrollPosition::Top, false);
    // The callback refers to a local variable, so it is taken off before later scrolling or
    // teardown could call it after that variable is gone.
    rows.onScroll = nullptr;
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(table->numberOfRowsInSection(0), 100);
    driver.advance(1);
    expectShownRowsExact();
}

// A scroll to one of the last rows is held at the end of the content as it is once the rows
// shown there are measured, as in a table that measured every row.
TEST_F(TableViewTest, ScrollToOneOfTheLastEstimatedRowsEndsAtTheEnd) {
    using P = TableViewScrollPosition;
    struct Case {
        long row;
        P position;
        bool animated;
    };
    rows.height = varyingHeight;
    table->setEstimatedRowHeight(20);  // below every real height: the content grows as rows are measured
    // Too little content lies below these rows to fill the screen. Even at 79 points each, rows
    // 995 to 999 make 395, less than 568, and from the middle of row 996 down there are 154
    // points, less than 284.
    for (const Case& c : {Case{995, P::Top, false}, Case{996, P::Middle, false}, Case{995, P::Top, true}}) {
        SCOPED_TRACE(testing::Message() << c.row << " " << int(c.position) << " " << c.animated);
        rows.model = {iota(1000)};
        table->setContentOffset({0, 0});
        table->reloadData();
        table->scrollToRowAtIndexPath({0, c.row}, c.position, c.animated);
        driver.advance(1);
        // The content height is read after the scroll, when the last rows are measured. An offset
        // fixed from the first estimates would stop short of this end.
        EXPECT_DOUBLE_EQ(table->contentOffset().y, table->contentSize().height - 568);
        expectShownRowsExact();
    }
}

// A new estimate applies at once to a loaded table, keeping what is shown in place: the rows
// not measured yet take it, or with none their real heights.
TEST_F(TableViewTest, ANewEstimateAppliesToALoadedTable) {
    rows.height = varyingHeight;
    // 100 replaces one estimate by another, while 0 turns estimates off, so all 1000 rows have to
    // be measured at once.
    for (double next : {100.0, 0.0}) {
        SCOPED_TRACE(next);
        table->setEstimatedRowHeight(50);
        rows.model = {iota(1000)};
        rows.measured.clear();
        table->setContentOffset({0, 0});
        table->reloadData();
        table->scrollToRowAtIndexPath({0, 500}, TableViewScrollPosition::Top, false);
        double before = screenTop({0, 500});
        // No reload follows: the setter alone must update the heights. Rows already measured keep
        // their real height, and the offset changes with the rows above row 500.
        table->setEstimatedRowHeight(next);
        EXPECT_DOUBLE_EQ(table->contentSize().height, contentOfMeasuredAndEstimatedRows());
        if (next == 0) EXPECT_EQ(rows.measured.size(), 1000u);
        EXPECT_DOUBLE_EQ(screenTop({0, 500}), before);
        expectShownRowsExact();
    }
}

// One change to section 0 in two halves: edit alters the numbers, and tell reports it to the
// table. edit runs first, so the table finds the new model when it asks for counts and cells.
struct UpdateCase {
    const char* name;
    std::function<void(std::vector<long>&)> edit;
    std::function<void(TableView&)> tell;
};

TEST_F(TableViewTest, InsertAndDeleteKeepTheRightRows) {
    using Anim = TableViewRowAnimation;
    const UpdateCase cases[] = {
        {"delete two", [](auto& m) { m.erase(m.begin() + 2, m.begin() + 4); },
         [](TableView& t) { t.deleteRowsAtIndexPaths({{0, 2}, {0, 3}}, Anim::Fade); }},
        {"insert two", [](auto& m) { m.insert(m.begin(), 100); m.insert(m.begin() + 5, 101); },
         [](TableView& t) { t.insertRowsAtIndexPaths({{0, 0}, {0, 5}}, Anim::Automatic); }},
        {"append off screen", [](auto& m) { m.push_back(102); },
         [](TableView& t) { t.insertRowsAtIndexPaths({{0, 30}}, Anim::None); }},
        {"batch: delete, insert and reload", [](auto& m) { m.erase(m.begin() + 1); m[3] = 103; m.insert(m.begin(), 104); },
         [](TableView& t) {
             // Rows reloaded or deleted are named by their old places, inserted ones by their new
             // places. Old row 1 goes, old row 4 becomes 103, and 104 comes first, so 0 1 2 3 4 5
             // turns into 104 0 2 3 103 5.
             t.beginUpdates();
             t.reloadRowsAtIndexPaths({{0, 4}}, Anim::Fade);  // rows as they were
             t.deleteRowsAtIndexPaths({{0, 1}}, Anim::Fade);
             t.insertRowsAtIndexPaths({{0, 0}}, Anim::Fade);  // rows as they are
             t.endUpdates();
         }},
        {"reload of a row", [](auto& m) { m[2] = 105; },
         [](TableView& t) { t.reloadRowsAtIndexPaths({{0, 2}}, Anim::None); }},
        {"counts that do not match reload everything", [](auto& m) { m.erase(m.begin()); },
         [](TableView& t) { t.insertRowsAtIndexPaths({{0, 0}}, Anim::Fade); }},
        {"rows out of range reload everything", [](auto& m) { m.erase(m.begin()); },
         [](TableView& t) { t.deleteRowsAtIndexPaths({{0, 99}}, Anim::Fade); }},
    };
    // Rows of 20 to 79 points; with an estimate the last ones are not measured before the change.
    rows.height = varyingHeight;
    // Each change runs with all rows measured and again with an estimate of 50. The two need
    // different checks, since asking for each rectangle would measure rows meant to stay
    // estimates.
    for (double estimate : {0.0, 50.0})
        for (const UpdateCase& c : cases) {
            SCOPED_TRACE(c.name + std::string(estimate > 0 ? ", estimated" : ""));
            table->setEstimatedRowHeight(estimate);
            rows.model = {iota(30)};
            rows.measured.clear();
            table->reloadData();
            c.edit(rows.model[0]);
            c.tell(*table);
            if (estimate > 0) {
                expectShownRowsExact();
                EXPECT_DOUBLE_EQ(table->contentSize().height, contentOfMeasuredAndEstimatedRows());
                // The check runs right after the change and again once the animation is over: the
                // cells must hold the right numbers and frames even while rows are still fading or
                // moving.
                driver.advance(1);
                expectShownRowsExact();
            } else {
                expectShownRowsMatchModel();
                EXPECT_DOUBLE_EQ(table->contentSize().height, contentOfMeasuredAndEstimatedRows());
                driver.advance(1);
                expectShownRowsMatchModel();
            }
            EXPECT_EQ(cellsIn(*table), table->visibleCells().size()) << "faded rows are gone";
        }
}

TEST_F(TableViewTest, DeletedCellIsReusedOnlyAfterItFadedOut) {
    rows.model = {iota(30)};
    table->reloadData();
    // Kept as a plain pointer to recognise the cell later. It has to be fetched before the
    // deletion, because afterwards the same index path names the next row.
    TableViewCell* deleted = table->cellForRowAtIndexPath({0, 0});
    rows.model[0].erase(rows.model[0].begin());
    table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
    ASSERT_NE(deleted->superview(), nullptr) << "still fading";
    EXPECT_EQ(deleted->superview()->superview(), table.get());
    // The queue must be empty while the cell fades. If it were handed out now, the row going away
    // would suddenly show another row's content.
    EXPECT_EQ(table->dequeueReusableCell("cell"), nullptr);
    // A little more than the animation's length, so that its end has surely been handled before
    // the cell is looked for in the queue.
    driver.advance(TableView::kUpdateAnimationDuration + 0.05);
    EXPECT_EQ(deleted->superview(), nullptr);
    EXPECT_EQ(table->dequeueReusableCell("cell").get(), deleted);
}

TEST_F(TableViewTest, TapSelectsWithTheDelegateCallsInOrder) {
    rows.model = {iota(30)};
    table->reloadData();
    // Rows are 44 tall and the list is at its top, so y 108 falls in row 2, which spans 88 to 132.
    driver.tap({160, 44 * 2 + 20});
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"will-select 2", "did-select 2"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell->selectedBackgroundView(), nullptr);
    EXPECT_EQ(cell->selectedBackgroundView()->superview(), cell);

    rows.calls.clear();
    driver.tap({160, 44 * 5 + 20});
    // The new row is asked about before the old one is let go. That order lets a refusal leave the
    // old selection as it was, as the next tap shows.
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"will-select 5", "will-deselect 2", "did-deselect 2", "did-select 5"}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    // Deselecting takes the background out of the cell but does not discard it: the cell still
    // returns it, without a superview.
    EXPECT_EQ(cell->selectedBackgroundView()->superview(), nullptr);

    rows.calls.clear();
    rows.refuseSelection = true;
    driver.tap({160, 44 * 7 + 20});
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"will-select 7"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));

    // A touch that stops a moving list selects nothing.
    rows.calls.clear();
    rows.refuseSelection = false;
    // A fast drag of 300 points with no rest before the lift, so the list goes on moving and the
    // tap lands while it slows down.
    driver.drag({160, 500}, {160, 200}, 0.1, 5);
    driver.advance(0.1);
    ASSERT_TRUE(table->isDecelerating());
    driver.tap({160, 300});
    EXPECT_TRUE(rows.calls.empty());
}

TEST_F(TableViewTest, RestingFingerLightsTheRowUntilItLiftsOrDrags) {
    rows.model = {iota(30)};
    table->reloadData();
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 3});
    driver.touchDown({160, 44 * 3 + 10});
    // Half the delay must not light the row yet. The further full delay makes one and a half in
    // all, safely past the limit.
    driver.advance(TableView::kHighlightDelay / 2);
    EXPECT_FALSE(cell->isHighlighted());
    driver.advance(TableView::kHighlightDelay);
    EXPECT_TRUE(cell->isHighlighted());
    ASSERT_NE(cell->selectedBackgroundView(), nullptr);
    EXPECT_EQ(cell->selectedBackgroundView()->superview(), cell);
    driver.touchUp({160, 44 * 3 + 10});
    // Lifting turns the light into a selection: the highlight goes, and the selection calls come
    // at this point, not when the row lit up.
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"will-select 3", "did-select 3"}));

    rows.calls.clear();
    TableViewCell* other = table->cellForRowAtIndexPath({0, 6});
    driver.touchDown({160, 44 * 6 + 10});
    driver.advance(0.3);
    EXPECT_TRUE(other->isHighlighted());
    // Moves 60 points up from where the finger went down, enough to count as a drag. From here the
    // touch belongs to scrolling, so lifting it selects no row.
    driver.touchMove({160, 44 * 6 - 50});
    EXPECT_FALSE(other->isHighlighted()) << "a drag puts the light out";
    driver.advance(0.3);
    driver.touchUp({160, 44 * 6 - 50});
    EXPECT_TRUE(rows.calls.empty());
}

TEST_F(TableViewTest, ARowLightsUnderARestingFingerWithScrollingOff) {
    rows.model = {iota(5)};
    // With no scrolling there is no drag to take the touch over, so highlighting and clearing the
    // row must work without it.
    table->setScrollEnabled(false);
    table->reloadData();
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 2});
    driver.touchDown({160, 44 * 2 + 10});
    driver.advance(TableView::kHighlightDelay * 2);
    EXPECT_TRUE(cell->isHighlighted());
    driver.touchUp({160, 44 * 2 + 10});
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"will-select 2", "did-select 2"}));

    // A drag neither scrolls nor leaves a row lit.
    TableViewCell* other = table->cellForRowAtIndexPath({0, 3});
    driver.touchDown({160, 44 * 3 + 10});
    driver.advance(0.3);
    // Ends 90 points lower, two rows further down. The row first touched must lose its light
    // although the list never moves.
    driver.touchMove({160, 44 * 3 + 100});
    driver.touchUp({160, 44 * 3 + 100});
    EXPECT_FALSE(other->isHighlighted());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
}

TEST_F(TableViewTest, ReloadWithFewerRowsBringsTheOffsetBackInside) {
    struct Case {
        long rowsAfter;
        double offsetAfter;
    };
    // Five rows make 220 points, less than a screen, so the offset becomes 0. Twenty make 880,
    // which allows at most 312. With a hundred the end is at 3832 and 2000 stays as it is.
    for (const Case& c : {Case{5, 0}, Case{20, 20 * 44 - 568}, Case{100, 2000}}) {
        SCOPED_TRACE(c.rowsAfter);
        rows.model = {iota(100)};
        table->reloadData();
        table->setContentOffset({0, 2000});
        rows.model = {iota(c.rowsAfter)};
        table->reloadData();
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offsetAfter);
        EXPECT_FALSE(table->visibleCells().empty());
        expectShownRowsMatchModel();
    }
}

TEST_F(TableViewTest, CellsSitInAWrapperFromSystemSevenToTen) {
    struct Case {
        const char* version;
        bool wrapped;
    };
    for (const Case& c : {Case{"6.1.3", false}, Case{"7.0", true}, Case{"8.4", true}, Case{"11.0", false}}) {
        SCOPED_TRACE(c.version);
        // Set before the list is made, so that the list lives under one version from the start.
        // Each version gets its own list for the same reason.
        Device::current().setSystemVersion(c.version);
        auto list = add<TableView>({0, 0, 320, 300});
        list->setDataSource(&rows);
        rows.model = {iota(30)};
        list->reloadData();
        TableViewCell* cell = list->cellForRowAtIndexPath({0, 5});
        ASSERT_NE(cell, nullptr);
        View* parent = cell->superview();
        EXPECT_EQ(parent == list.get(), !c.wrapped);
        EXPECT_EQ(parent->superview() == list.get(), c.wrapped);

        // Rows further down the content still take their taps through the wrapper.
        list->setContentOffset({0, 44 * 20});
        list->setDelegate(&rows);
        rows.calls.clear();
        // At offset 880 the point 10 lies at 890 in the content, in row 20. That is well past the
        // 300 points of the list's own height, so the wrapper must pass on touches far down the
        // content.
        driver.tap({160, 10});
        EXPECT_EQ(rows.calls, (std::vector<std::string>{"will-select 20", "did-select 20"}));
        list->setDelegate(nullptr);
        list->setDataSource(nullptr);
        // The list is detached from rows and taken out of the window, so the next round's tap
        // cannot reach it.
        list->removeFromSuperview();
    }
    // The version belongs to the shared device, so it is restored for tests that run later, some
    // of which count on the wrapper.
    Device::current().resetForTesting();
}

TEST_F(TableViewTest, TapOnANestedTableSelectsOnlyItsRow) {
    rows.model = {iota(30)};
    // Row 1 is 132 points tall, exactly the three inner rows of 44, and so spans 44 to 176 in the
    // outer table.
    rows.height = [](long v) { return v == 1 ? 132.0 : 44.0; };
    table->reloadData();
    NumberRows innerRows;
    innerRows.model = {iota(3, 50)};
    auto inner = std::make_shared<TableView>(Rect{0, 0, 320, 132});
    inner->setScrollEnabled(false);
    inner->setDataSource(&innerRows);
    inner->setDelegate(&innerRows);
    TableViewCell* cell = table->cellForRowAtIndexPath({0, 1});
    // Lays the cell out first, so its content view has its frame before the inner table is put in.
    cell->layoutIfNeeded();
    cell->contentView().addSubview(inner);
    // y 98 is 54 points into the inner table, in its row 1. The touch also lies within outer row
    // 1, which must stay unselected.
    driver.tap({160, 44 + 44 + 10});  // inner row 1
    EXPECT_EQ(innerRows.calls, (std::vector<std::string>{"will-select 1", "did-select 1"}));
    EXPECT_TRUE(rows.calls.empty());
    // The outer cell shares ownership of the inner table and outlives innerRows, so the inner
    // table is removed and its pointers are cleared before this function ends.
    inner->removeFromSuperview();
    inner->setDelegate(nullptr);
    inner->setDataSource(nullptr);
}

TEST_F(TableViewTest, SectionHeadersArePlacedAndPinned) {
    rows.model = {iota(20), iota(20, 100), iota(20, 200)};
    rows.headerHeight = 30;
    table->reloadData();
    // Section 0 takes 30 for its header and 880 for its rows, so section 1 starts at 910 and its
    // first row at 940.
    double section1 = 30 + 20 * 44;
    EXPECT_EQ(table->rectForHeaderInSection(1), (Rect{0, section1, 320, 30}));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), (Rect{0, section1 + 30, 320, 44}));
    // Section 3 does not exist. An index path out of range gives an empty rectangle.
    EXPECT_EQ(table->rectForRowAtIndexPath({3, 0}), Rect{});
    EXPECT_EQ(table->indexPathForRowAtPoint({10, section1 + 30 + 44 * 3 + 1}), (IndexPath{1, 3}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, section1 + 5}), std::nullopt) << "on the header";
    EXPECT_EQ(table->contentSize().height, 3 * (30 + 20 * 44));

    struct Case {
        double offset;
        long topSection;
        double headerY;
    };
    // At 1010 and 1825 a header is pinned to the top of the screen. At 900 the header of section
    // 1, at 910, is only 10 points down and pushes the one before it up to 880, so 20 of its 30
    // points are off screen.
    for (Case c : {Case{0, 0, 0}, Case{section1 + 100, 1, section1 + 100}, Case{section1 - 10, 0, section1 - 30},
                   Case{section1 * 2 + 5, 2, section1 * 2 + 5}}) {
        SCOPED_TRACE(c.offset);
        table->setContentOffset({0, c.offset});
        View* header = table->headerViewForSection(c.topSection);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->visibleText(), "S" + std::to_string(c.topSection));
        EXPECT_DOUBLE_EQ(header->frame().y(), c.headerY);
        expectShownRowsMatchModel();
    }

    // A tap on the pinned header selects no row under it.
    table->setContentOffset({0, section1 + 100});
    // The point is at 1020 in the content, where row 1 of section 1 lies beneath the header. The
    // header has to take the touch.
    driver.tap({160, 10});
    EXPECT_TRUE(rows.calls.empty());
}

TEST_F(TableViewTest, ScrollToRowPutsItAtTheAskedPlace) {
    rows.model = {iota(100)};
    table->setContentInset({66, 0, 0, 0});
    table->reloadData();
    using P = TableViewScrollPosition;
    struct Case {
        const char* name;
        long row;
        P position;
        double offset;
    };
    // Top leaves room for the inset of 66, so row 20 gives 814. Middle and bottom use the full
    // height of 568 and give 618 and 356. Row 99 at the top would need 4290 but is held at 3832.
    // The last case relies on the one before it, which leaves the list at -66 with row 3 on
    // screen.
    const Case cases[] = {
        {"top, under the inset", 20, P::Top, 20 * 44 - 66},
        {"middle", 20, P::Middle, 20 * 44 + 22 - 284},
        {"bottom", 20, P::Bottom, 21 * 44 - 568},
        {"top of the last rows is held at the end", 99, P::Top, 4400 - 568},
        {"first row at the top", 0, P::Top, -66},
        {"none when already shown", 3, P::None, -66},
    };
    table->setContentOffset({0, -66});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset);
        // A scroll without animation must have its cells ready on return, with no step of the
        // clock.
        EXPECT_NE(table->cellForRowAtIndexPath({0, c.row}), nullptr);
    }
    table->scrollToRowAtIndexPath({0, 50}, P::Top, true);
    driver.advance(1);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 50 * 44 - 66);
}

// A data source without a delegate: one section, the table's row height.
class PlainRows : public TableViewDataSource {
public:
    // The number of sections is not given, so the table falls back to one.
    long numberOfRowsInSection(TableView&, long) override { return 10; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath&) override {
        auto cell = table.dequeueReusableCell("plain");
        return cell ? cell : std::make_shared<TableViewCell>(TableViewCellStyle::Default, "plain");
    }
};

TEST_F(TableViewTest, TableHeaderViewIsMeasuredEachTimeItIsSet) {
    PlainRows plain;
    table->setDelegate(nullptr);
    table->setDataSource(&plain);
    table->setRowHeight(50);
    // Has to be asked first: the rectangle on the next line makes the table load its counts, after
    // which there is a section.
    EXPECT_EQ(table->numberOfSections(), 0) << "nothing until laid out or reloaded";
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (Rect{0, 50, 320, 50}));

    auto header = std::make_shared<View>(Rect{0, 0, 320, 100});
    table->setTableHeaderView(header);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 100);
    // The header's 100 and ten rows of 50.
    EXPECT_DOUBLE_EQ(table->contentSize().height, 600);
    // Changing the view's frame does not tell the table. The height is read when the view is set,
    // so rows move to 40 only after it has been taken off and set again.
    header->setFrame({0, 0, 320, 40});
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 100) << "not until set again";
    table->setTableHeaderView(nullptr);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 0);
    table->setTableHeaderView(header);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, 0}).y(), 40);

    auto footer = std::make_shared<View>(Rect{0, 0, 320, 30});
    table->setTableFooterView(footer);
    // The footer follows the header's 40 and the rows' 500. The table moves the view there itself,
    // though it was made at y 0.
    EXPECT_DOUBLE_EQ(footer->frame().y(), 540);
    EXPECT_DOUBLE_EQ(table->contentSize().height, 570);
    // plain is a local variable and the table outlives it, so the pointer is cleared here and not
    // left to TearDown.
    table->setDataSource(nullptr);
}

// Works on a cell without a table, at the size it is made with: 320 wide and 44 high, as the
// checks of its width and separator show.
TEST(TableViewCellTest, AccessoryNarrowsTheContentAndSeparatorSitsAtTheBottom) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "c");
    cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSeparator(true, Color::grayColor());
    cell->layoutIfNeeded();
    // Narrower than the margin alone would explain, so the accessory has taken some of the width.
    EXPECT_LT(cell->contentView().frame().width(), 320 - TableViewCell::kMargin);
    ASSERT_NE(cell->separatorView(), nullptr);
    EXPECT_DOUBLE_EQ(cell->separatorView()->frame().x(), TableViewCell::kSeparatorLeftInset);
    EXPECT_DOUBLE_EQ(cell->separatorView()->frame().maxY(), 44);

    auto own = std::make_shared<View>(Rect{0, 0, 20, 20});
    cell->setSelectedBackgroundView(own);
    cell->setSelected(true);
    EXPECT_EQ(own->superview(), cell.get());
    // Reuse must also drop the selection and its background, or the next row shown by this cell
    // would look selected.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(own->superview(), nullptr);
    // With this style the cell may still be marked as selected, but the background stays out even
    // though one was set.
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setSelected(true);
    EXPECT_EQ(own->superview(), nullptr);
}

}  // namespace
}  // namespace qvs
