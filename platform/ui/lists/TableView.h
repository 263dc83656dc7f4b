#pragma once
// A scrolling list of rows in sections (plain style), on a scroll view. Rows are laid out one
// under the other: the table header view, then per section its header, rows and footer, then
// the table footer view. Row tops are kept as prefix sums of the rows' heights (the delegate's,
// or estimates, see below); the rows on screen are found by binary search, so a scroll step
// costs the same for 100 rows as for 10,000. Only rows on screen have cells: a row that scrolls
// in asks the data source for a cell, a row that scrolls out hands its cell to the reuse pool
// of its identifier, from where dequeueReusableCell() gives it out again. Section headers and
// footers stay pinned to the top (bottom) edge while their section is on screen.
//
// Data arrive on the first layout, or at once with reloadData(). Insert, delete and reload of
// rows change what is shown in place (with the given animation kind); inside beginUpdates() /
// endUpdates() they are collected and applied together: deletions and reloads name rows as
// they were before, insertions as they are after. When the counts the data source gives do not
// match the changes, the table reloads everything instead.
//
// With an estimated row height (> 0) a table measures only the rows it needs: a reload measures
// from the first row to one screen past the bottom of what is shown, the other rows take the
// estimate (the delegate's for the row, else estimatedRowHeight()); a row is measured when it
// comes within a screen of what is shown, when its rectangle is asked for and when a scroll to
// it is asked for. Measuring rows above what is shown moves the offset by the difference, so
// what is shown stays put. An update measures again the rows measured before it (as without an
// estimate it measures every row), then, keeping what is shown, the rows it brought near.
// Setting the estimate on a loaded table applies at once, keeping what is shown: the rows not
// measured yet take the new estimate, or with 0 their real heights.
//
// A tap on a row selects it (the delegate may redirect or refuse); a touch that stopped a
// scroll selects nothing. The data source and delegate are not owned.
//
// Cells sit where the phone of the reported system version puts them: directly in the table
// below system 7 and from 11 on, in a wrapper view inside the table from 7 to 10 (the version
// is read when the table is made).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableViewDataSource.h"

namespace qvs {

class TableViewCell;
class TapGestureRecognizer;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kDefaultSectionHeaderHeight = 22;
    static constexpr double kDefaultSectionFooterHeight = 22;
    static constexpr double kUpdateAnimationDuration = 0.3;
    // A finger resting this long on a row lights it (unless a drag starts first).
    static constexpr double kHighlightDelay = 0.15;

    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }

    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // 0 (the default): every row is measured on each reload or update. Applies at once to a
    // loaded table (see above).
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& color);
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);

    // Measured (frame height) each time it is set.
    View* tableHeaderView() const { return tableHeaderView_.get(); }
    void setTableHeaderView(std::shared_ptr<View> view);
    View* tableFooterView() const { return tableFooterView_.get(); }
    void setTableFooterView(std::shared_ptr<View> view);
    View* backgroundView() const { return backgroundView_.get(); }
    void setBackgroundView(std::shared_ptr<View> view);

    // ---- Data ----
    void reloadData();
    long numberOfSections() const;
    long numberOfRowsInSection(long section) const;
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<long>& sections, TableViewRowAnimation animation);
    // Nested pairs apply at the outermost end. A pair with no changes re-measures the rows
    // (animating height changes).
    void beginUpdates();
    void endUpdates();

    // ---- Cells ----
    // A cell with this identifier that has left the screen, prepared for reuse; null when none.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // The cell on screen for the row, else null.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<TableViewCell*> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    // Content coordinates (the table's own); nothing outside every row.
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);
    // Content coordinates; an empty rectangle for rows and sections that do not exist.
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForSection(long section);
    Rect rectForHeaderInSection(long section);
    Rect rectForFooterInSection(long section);
    // The header (footer) view on screen for the section, else null.
    View* headerViewForSection(long section);
    View* footerViewForSection(long section);

    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // ---- Selection ----
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    // Neither asks nor tells the delegate.
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // How many cells the data source has handed out since the last reset (for tests and benches).
    long cellsRequested() const { return cellsRequested_; }

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;
    void touchDidComeDown(Point point, bool stoppedMotion) override;
    void touchDidLift() override;
    void dragDidBegin() override;

private:
    struct Section {
        double top = 0;           // header's top
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        std::vector<double> rowTops;  // rows + 1 entries: prefix sums from the first row's top
        std::vector<char> measured;   // the height is the delegate's, not an estimate
        double bottom() const { return rowTops.back() + footerHeight; }
    };
    struct Change {
        enum Kind { InsertRows, DeleteRows, ReloadRows, Sections } kind;
        std::vector<IndexPath> rows;
    };

    // The table header or footer view, measured again.
    void replaceEdgeView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    void ensureLoaded();
    // The row counts and heights anew; with an estimate only the rows in `again` are measured,
    // the others take their estimates.
    void measure(const std::vector<IndexPath>& again = {});
    void measureRow(long section, long row);
    // The delegate's estimate for the row, else estimatedRowHeight().
    double estimatedHeight(long section, long row);
    bool estimating() const { return estimatedRowHeight_ > 0; }
    // The rows measured so far, as they will be numbered after `oldToNew` (empty: unchanged).
    std::vector<IndexPath> measuredRows(const std::vector<std::vector<long>>& oldToNew = {}) const;
    // The section whose top is the last at or above `y`, and its first row reaching below `y`
    // (its row count when none does). There must be a section.
    IndexPath rowReaching(double y) const;
    // Measures the unmeasured rows from the one at `top` on, each at its top as measuring the
    // rows before it moved it, until a row starts at or past `bottom`. True when any was.
    bool measureRowsIn(double top, double bottom);
    // Measures the unmeasured rows before `from`, going up, until their heights cover `height`:
    // a screen above what is shown, by the rows' real heights, not their estimates. True when
    // any was.
    bool measureRowsAbove(IndexPath from, double height);
    // Measures the unmeasured rows within a screen of what is shown, keeping it in place.
    void measureRowsNearShown();
    // The first row reaching below the shown top, and its top, to keep in place; below every
    // row, the end of the last section's rows (its row count as the row).
    std::pair<std::optional<IndexPath>, double> shownAnchor() const;
    // Places the tops and moves the offset as far as the anchor row moved.
    void placeTopsKeeping(const std::pair<std::optional<IndexPath>, double>& anchor);
    void placeTops();
    // The sections' and rows' tops alone; returns the last section's bottom.
    double placeRowTops();
    // The row's place as it is (measured or estimated).
    Rect rowRect(const IndexPath& indexPath) const;
    void updateVisible(bool animated = false);
    void updateVisibleIfMoved();
    void enqueue(const std::shared_ptr<TableViewCell>& cell, const IndexPath& at);
    void showCell(const IndexPath& at, bool animated);
    void placeSupplementary(bool header, long section, bool visible);
    Rect pinnedHeaderRect(long section) const;
    Rect pinnedFooterRect(long section) const;
    void applyChanges(std::vector<Change> changes, TableViewRowAnimation animation);
    void change(Change change, TableViewRowAnimation animation);
    void handleTap();
    // The row under a tap or touch at `point`, unless a header, a footer or a table inside a row
    // is there.
    std::optional<IndexPath> rowTakingTouchAt(Point point);
    void unhighlight();
    void selectRowFromTap(const IndexPath& indexPath);
    double contentTop() const;
    bool validRow(const IndexPath& p) const;

    TableViewStyle style_;
    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    double rowHeight_ = kDefaultRowHeight;
    double estimatedRowHeight_ = 0;
    bool measuringNearShown_ = false;
    double sectionHeaderHeight_ = kDefaultSectionHeaderHeight;
    double sectionFooterHeight_ = kDefaultSectionFooterHeight;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_;
    EdgeInsets separatorInset_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> cellWrapper_;  // the cells' superview from system 7 to 10

    bool loaded_ = false;
    std::vector<Section> sections_;
    std::vector<double> sectionTops_;  // for the binary search over sections
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<long, std::shared_ptr<View>> headers_;
    std::map<long, std::shared_ptr<View>> footers_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
    Rect laidOutBounds_;

    int updateDepth_ = 0;
    std::vector<Change> pending_;
    TableViewRowAnimation pendingAnimation_ = TableViewRowAnimation::None;

    bool allowsSelection_ = true;
    std::optional<IndexPath> selected_;
    bool touchStoppedScroll_ = false;
    std::optional<IndexPath> highlighted_;
    std::uint64_t highlightTimer_ = 0;
    std::shared_ptr<TapGestureRecognizer> tap_;
    long cellsRequested_ = 0;
};

}  // namespace qvs
