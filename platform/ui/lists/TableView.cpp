/*
 * Shows a scrolling list of rows in sections, with cells held just for the rows that meet the
 * bounds. The work runs in one order: measure() asks the data source and delegate for counts and
 * heights, placeTops() turns these into running positions and a content size, and updateVisible()
 * takes cells away and fetches new ones. With estimated heights, rows are measured as they come
 * near the screen, and the offset is shifted so that what is on screen stays put. Row changes are
 * turned into a table from old to new indexes that carries cells, selection and measured rows
 * over; changes that do not fit end in reloadData(). Sections, visible cells and selection share
 * the same index paths, so they must change together.
 */
#include "platform/ui/lists/TableView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Screen.h"

namespace qvs {

namespace {

const Color kSeparatorGrey = Color::rgba(200 / 255.0, 199 / 255.0, 204 / 255.0);

// From system 7 to 10 the phone keeps the cells in a view of their own between them and the
// table (screens find their table as a cell's superview's superview). It lies at the content's
// origin and passes on touches for its cells wherever they are, never taking one itself.
class TableViewWrapperView final : public View {
public:
    using View::View;
    // The frame is just as large as the table's bounds, while the cells sit at content coordinates
    // that may lie far below it. Accepting every point keeps those cells within reach of touches.
    bool pointInside(Point, const Event*) const override { return true; }
    // A hit on the wrapper itself means no cell was there, so the answer is null and the touch is
    // left to the table behind it.
    View* hitTest(Point point, const Event* event) override {
        View* hit = View::hitTest(point, event);
        return hit == this ? nullptr : hit;
    }
};

// 10.3 gives true and 11.0 gives false: the upper end is excluded.
bool systemWrapsCells() {
    double version = Screen::systemVersionNumber();
    return version >= 7 && version < 11;
}

}  // namespace

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame), style_(style), separatorColor_(kSeparatorGrey) {
    setBackgroundColor(Color::whiteColor());
    // Lists bounce even when their rows do not fill the screen (pull to refresh on a short list).
    setAlwaysBounceVertical(true);
    tap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { handleTap(); }, this);
    tap_->setCancelsTouchesInView(false);
    tap_->setDelaysTouchesEnded(false);
    addGestureRecognizer(tap_);
    if (systemWrapsCells()) {
        cellWrapper_ = std::make_shared<TableViewWrapperView>(Rect{Point{}, frame.size});
        addSubview(cellWrapper_);
    }
}

// The posted highlight task captures a bare this, so it must be cancelled before the table goes
// away.
TableView::~TableView() {
    if (highlightTimer_) RunLoop::main().cancel(highlightTimer_);
}

// Nothing is asked of the new source here. The load happens at the next layout, or sooner if a
// query reaches ensureLoaded() first; until then the old cells stay where they are.
void TableView::setDataSource(TableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    delegate_ = delegate;
    // The scroll view gets the same object, so scroll callbacks and row callbacks reach one
    // delegate.
    ScrollView::setDelegate(delegate);
    if (loaded_) setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    if (loaded_) setNeedsLayout();
}

// Reaches the cells on screen now; cells shown later take the style and colour in showCell().
void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    for (auto& [at, cell] : visible_) cell->setSeparator(style != TableViewCellSeparatorStyle::None, separatorColor_);
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    // Setting the unchanged style again is what pushes the new colour to the visible cells.
    setSeparatorStyle(separatorStyle_);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    for (auto& [at, cell] : visible_) cell->setSeparatorInset(inset);
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) { replaceEdgeView(tableHeaderView_, std::move(view)); }

void TableView::setTableFooterView(std::shared_ptr<View> view) { replaceEdgeView(tableFooterView_, std::move(view)); }

// Serves both the header and the footer: slot refers to the member to replace. A null view just
// removes the old one.
void TableView::replaceEdgeView(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
    if (slot) slot->removeFromSuperview();
    slot = std::move(view);
    if (slot) addSubview(slot);
    // A new edge view moves the rows or the content's end, so positions are worked out again
    // before cells are placed. Before the first load there are no positions to correct.
    if (loaded_) {
        placeTops();
        updateVisible();
    }
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts it behind everything else; showCell() counts on this when it inserts cells
        // at index 1.
        insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

// ---- Geometry ----

void TableView::ensureLoaded() {
    if (!loaded_) reloadData();
}

namespace {

// Tops are running sums, so a single NaN or infinite height would spoil the position of every row
// after it. NaN, infinity and -5 all become 0.
double usableHeight(double height) { return std::isfinite(height) ? std::max(0.0, height) : 0.0; }

// So that thousands of estimated rows still add up to a content size that can be drawn and scrolled.
constexpr double kMaxEstimatedRowHeight = 100000;

}  // namespace

void TableView::setEstimatedRowHeight(double height) {
    height = std::min(usableHeight(height), kMaxEstimatedRowHeight);
    // The comparison comes after the clamping, so two different values that clamp to the same
    // height cause no work.
    if (height == estimatedRowHeight_) return;
    estimatedRowHeight_ = height;
    if (!loaded_ || sections_.empty()) return;
    // The rows not measured yet take the new estimate, or without one their real height.
    auto anchor = shownAnchor();
    for (long s = 0; s < numberOfSections(); ++s) {
        Section& sec = sections_[s];
        for (long r = 0; r < long(sec.rowHeights.size()); ++r) {
            if (sec.measured[r]) continue;
            if (estimating()) sec.rowHeights[r] = estimatedHeight(s, r);
            else measureRow(s, r);
        }
    }
    placeTopsKeeping(anchor);
    updateVisible();
}

// The delegate's estimate for the row wins over the table's own. Either one is brought into 0 to
// kMaxEstimatedRowHeight.
double TableView::estimatedHeight(long section, long row) {
    std::optional<double> estimate;
    if (delegate_) estimate = delegate_->estimatedHeightForRowAtIndexPath(*this, {section, row});
    return std::min(usableHeight(estimate.value_or(estimatedRowHeight_)), kMaxEstimatedRowHeight);
}

// Changes just the height and the flag. The tops of this row's followers are out of date until
// placeTops() or placeRowTops() runs, so callers must place again or carry the difference
// themselves, as measureRowsIn() does.
void TableView::measureRow(long section, long row) {
    Section& sec = sections_[section];
    double h = delegate_ ? delegate_->heightForRowAtIndexPath(*this, {section, row}).value_or(rowHeight_) : rowHeight_;
    sec.rowHeights[row] = usableHeight(h);
    sec.measured[row] = 1;
}

// Rebuilds sections_ from nothing, which also drops the old row tops: tops must be placed again
// before any geometry is read. The rows in again must already be numbered as in the new data.
void TableView::measure(const std::vector<IndexPath>& again) {
    sections_.clear();
    long count = 0;
    // Without a data source the count stays 0, so the loop below can use dataSource_ unchecked. A
    // source that gives no section count has one section.
    if (dataSource_) count = std::max(0L, dataSource_->numberOfSectionsInTableView(*this).value_or(1));
    sections_.resize(count);
    for (long s = 0; s < count; ++s) {
        Section& sec = sections_[s];
        long rows = std::max(0L, dataSource_->numberOfRowsInSection(*this, s));
        sec.rowHeights.resize(rows);
        sec.measured.assign(rows, 0);
        for (long r = 0; r < rows; ++r) {
            if (estimating()) sec.rowHeights[r] = estimatedHeight(s, r);
            else measureRow(s, r);
        }
        if (delegate_) {
            sec.headerHeight = std::max(0.0, delegate_->heightForHeaderInSection(*this, s).value_or(0));
            sec.footerHeight = std::max(0.0, delegate_->heightForFooterInSection(*this, s).value_or(0));
        }
    }
    if (!estimating()) return;
    // These rows had real heights before; measuring them at once keeps them from falling back to
    // an estimate and making the content jump. This waits until all sections are filled because
    // validRow() needs their final counts, and the flag test skips duplicates.
    for (const IndexPath& p : again)
        if (validRow(p) && !sections_[p.section].measured[p.row]) measureRow(p.section, p.row);
}

// Lists the rows that have real heights, for measure() to measure again. With a table from old to
// new indexes they are renumbered and deleted rows drop out: if a section maps {-1, 0, 1}, its old
// row 2 is listed as row 1.
std::vector<IndexPath> TableView::measuredRows(const std::vector<std::vector<long>>& oldToNew) const {
    std::vector<IndexPath> out;
    for (long s = 0; s < numberOfSections(); ++s) {
        const Section& sec = sections_[s];
        for (long r = 0; r < long(sec.measured.size()); ++r) {
            if (!sec.measured[r]) continue;
            if (oldToNew.empty()) out.push_back({s, r});
            else if (s < long(oldToNew.size()) && r < long(oldToNew[s].size()) && oldToNew[s][r] >= 0)
                out.push_back({s, oldToNew[s][r]});
        }
    }
    return out;
}

// Finds the last section, then the last row in it, whose top is at or above y. With row tops {0,
// 44, 88}, where 88 is the end of two rows, y = 50 gives row 1 and y = 100 gives row 2, which does
// not exist: callers must expect a row equal to the count. A y above the first top gives 0. There
// must be at least one section, with its tops placed.
IndexPath TableView::rowReaching(double y) const {
    long s = long(std::upper_bound(sectionTops_.begin(), sectionTops_.end(), y) - sectionTops_.begin()) - 1;
    s = std::max(0L, s);
    const Section& sec = sections_[s];
    long r = long(std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), y) - sec.rowTops.begin()) - 1;
    return {s, std::max(0L, r)};
}

// Measures the unmeasured rows between top and bottom and tells whether there were any. The tops
// stay as they were; the caller places them again.
bool TableView::measureRowsIn(double top, double bottom) {
    if (sections_.empty()) return false;
    // How far the rows measured so far moved the rows after them.
    double moved = 0;
    bool any = false;
    IndexPath from = rowReaching(top);
    for (long s = from.section; s < numberOfSections(); ++s) {
        Section& sec = sections_[s];
        if (sec.top + moved >= bottom) break;
        for (long r = s == from.section ? from.row : 0, rows = long(sec.rowHeights.size()); r < rows; ++r) {
            // The stored tops are old, so the growth so far is added. With estimates of 44 and
            // bottom = 100, a first row that measures 100 gives moved = 56; row 1 then starts at
            // 44 + 56 = 100 and the walk ends there.
            if (sec.rowTops[r] + moved >= bottom) return any;
            if (sec.measured[r]) continue;
            double before = sec.rowHeights[r];
            measureRow(s, r);
            moved += sec.rowHeights[r] - before;
            any = true;
        }
    }
    return any;
}

// Walks backwards from the row before from until the rows passed add up to height, or the table's
// start is reached. Headers and footers are not counted, so it may reach a little further up than
// height.
bool TableView::measureRowsAbove(IndexPath from, double height) {
    bool any = false;
    long s = from.section, r = from.row;
    for (double covered = 0; covered < height;) {
        // Steps into earlier sections when a section runs out. An empty one sets r to 0, which the
        // next decrement makes -1, so it is passed over.
        while (--r < 0) {
            if (--s < 0) return any;
            r = long(sections_[s].rowHeights.size());
        }
        Section& sec = sections_[s];
        if (!sec.measured[r]) {
            measureRow(s, r);
            any = true;
        }
        covered += sec.rowHeights[r];
    }
    return any;
}

// Picks the row at the top of the screen, or the next one below it, together with its present top.
// Take it before heights or tops change: placeTopsKeeping() compares the row's new top with this
// one.
std::pair<std::optional<IndexPath>, double> TableView::shownAnchor() const {
    if (sections_.empty()) return {std::nullopt, 0};
    IndexPath at = rowReaching(bounds().minY());
    for (long s = at.section; s < numberOfSections(); ++s) {
        long r = s == at.section ? at.row : 0;
        if (r < long(sections_[s].rowHeights.size())) return {IndexPath{s, r}, sections_[s].rowTops[r]};
    }
    // Below every row (a tall footer, empty sections at the end): the end of the last section's
    // rows, which the rows measured above it move as they would the footer.
    long last = numberOfSections() - 1;
    // The row index here equals the row count. It is good for rowTops, which has one entry more
    // than there are rows, but not for rowHeights.
    return {IndexPath{last, numberOfRowsInSection(last)}, sections_[last].rowTops.back()};
}

// Places the tops again and shifts the offset by as much as the anchor row moved, so that the row
// keeps its place on screen.
void TableView::placeTopsKeeping(const std::pair<std::optional<IndexPath>, double>& anchor) {
    double before = contentOffset().y;
    placeTops();
    // placeTops() may have told the delegate of a scroll, and it may have reloaded the table.
    const std::optional<IndexPath>& at = anchor.first;
    // A row equal to the count is let through: it is the end anchor that shownAnchor() can return.
    if (!at || at->section >= numberOfSections() || at->row > numberOfRowsInSection(at->section)) return;
    // If the anchor went from 880 to 912, moved is 32 and an offset of 900 must become 932. Had
    // placeTops() already pulled the offset to 890, the shift is 900 + 32 - 890 = 42, which again
    // ends at 932.
    double moved = sections_[at->section].rowTops[at->row] - anchor.second;
    // placeTops() may have brought an offset at rest inside a shorter content already.
    shiftContentOffset({0, before + moved - contentOffset().y});
}

// Gives real heights to the rows on screen and about one screen above and below. The flag makes
// updateVisible() return at once while the offset is being shifted here, and stops this method
// from entering itself.
void TableView::measureRowsNearShown() {
    if (!estimating() || measuringNearShown_ || sections_.empty()) return;
    measuringNearShown_ = true;
    // Each round measures at least one more row: it ends.
    for (;;) {
        auto anchor = shownAnchor();
        Rect shown = bounds();
        // Kept in a variable so that both directions are measured in each round; inside the
        // condition below, a short circuit could skip one of them. Another round is needed because
        // new heights can bring further rows into range.
        bool above = measureRowsAbove(rowReaching(shown.minY()), shown.height());
        if (!measureRowsIn(shown.minY(), shown.maxY() + shown.height()) && !above) break;
        placeTopsKeeping(anchor);
    }
    measuringNearShown_ = false;
}

// Works out the tops of sections and rows without touching frames or the content size, so it
// causes no scroll. With a table header of 50, a section header of 30 and two rows of 44, the
// section's top is 50 and its row tops are {80, 124, 168}.
double TableView::placeRowTops() {
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    sectionTops_.resize(sections_.size());
    for (size_t s = 0; s < sections_.size(); ++s) {
        Section& sec = sections_[s];
        sec.top = y;
        sectionTops_[s] = y;
        // One entry more than there are rows: the last holds where the rows end and the footer
        // begins, so rowTops[r + 1] is valid for the last row too.
        sec.rowTops.resize(sec.rowHeights.size() + 1);
        double top = y + sec.headerHeight;
        for (size_t r = 0; r < sec.rowHeights.size(); ++r) {
            sec.rowTops[r] = top;
            top += sec.rowHeights[r];
        }
        sec.rowTops.back() = top;
        y = sec.bottom();
    }
    return y;
}

// Places the tops and the edge views, which keep their own heights and take the table's width.
void TableView::placeTops() {
    double width = bounds().width();
    if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
    double y = placeRowTops();
    if (tableFooterView_) {
        double h = tableFooterView_->frame().height();
        tableFooterView_->setFrame({0, y, width, h});
        y += h;
    }
    // Comes last because it can move the offset and so call back into the table; by then the tops
    // and edge views are in place. Callers that go on to use an index path must check it again.
    setContentSize({width, y});
}

long TableView::numberOfSections() const { return long(sections_.size()); }

// A section out of range counts as having no rows, so callers can pass one without checking first.
long TableView::numberOfRowsInSection(long section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return long(sections_[section].rowHeights.size());
}

bool TableView::validRow(const IndexPath& p) const {
    return p.section >= 0 && p.section < numberOfSections() && p.row >= 0 && p.row < numberOfRowsInSection(p.section);
}

// Does no checking: the row must be valid and the tops placed.
Rect TableView::rowRect(const IndexPath& p) const {
    const Section& sec = sections_[p.section];
    return {0, sec.rowTops[p.row], bounds().width(), sec.rowHeights[p.row]};
}

// Asking for a row that still has an estimate measures it, so this query can move other rows and
// the content offset. An invalid path gives an empty rectangle.
Rect TableView::rectForRowAtIndexPath(const IndexPath& p) {
    ensureLoaded();
    if (!validRow(p)) return {};
    if (!sections_[p.section].measured[p.row]) {
        auto anchor = shownAnchor();
        measureRow(p.section, p.row);
        placeTopsKeeping(anchor);
        // Placing the tops can end in a reload through the delegate, after which the row may be
        // gone.
        if (!validRow(p)) return {};
    }
    return rowRect(p);
}

Rect TableView::rectForSection(long section) {
    ensureLoaded();
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& sec = sections_[section];
    return {0, sec.top, bounds().width(), sec.bottom() - sec.top};
}

// This is the header's place in the content, not where a plain table pins it while scrolling; see
// pinnedHeaderRect().
Rect TableView::rectForHeaderInSection(long section) {
    ensureLoaded();
    if (section < 0 || section >= numberOfSections()) return {};
    return {0, sections_[section].top, bounds().width(), sections_[section].headerHeight};
}

Rect TableView::rectForFooterInSection(long section) {
    ensureLoaded();
    if (section < 0 || section >= numberOfSections()) return {};
    return {0, sections_[section].rowTops.back(), bounds().width(), sections_[section].footerHeight};
}

// Compares heights only; x plays no part. A row that just touches an edge is left out: with rows
// of 44, the span 44 to 88 gives row 1 alone. The result is in ascending order, which the binary
// search in updateVisible() needs.
std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
    ensureLoaded();
    std::vector<IndexPath> out;
    double y0 = rect.minY(), y1 = rect.maxY();
    // Written as a negation so that NaN edges are turned away as well as empty rectangles.
    if (sections_.empty() || !(y1 > y0)) return out;
    IndexPath from = rowReaching(y0);
    for (long s = from.section; s < numberOfSections() && sections_[s].top < y1; ++s) {
        const Section& sec = sections_[s];
        if (sec.bottom() <= y0) continue;
        long rows = long(sec.rowHeights.size());
        for (long r = s == from.section ? from.row : 0; r < rows && sec.rowTops[r] < y1; ++r)
            if (sec.rowTops[r + 1] > y0) out.push_back({s, r});
    }
    return out;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    // A strip this thin meets one row even on a border: at y = 44 between rows of 44, the lower
    // row is found. Over a header or footer there is none.
    auto found = indexPathsForRowsInRect({point.x, point.y, 1, 1e-6});
    if (found.empty()) return std::nullopt;
    return found.front();
}

// ---- Cells on screen ----

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell, const IndexPath& at) {
    // The delegate hears of the cell before it enters the pool, so the cell cannot be handed out
    // again during that call. A cell without an identifier is not pooled, and the table lets go of
    // it.
    cell->removeFromSuperview();
    if (delegate_) delegate_->didEndDisplayingCell(*this, *cell, at);
    if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

// Takes the cell that was pooled last. Null tells the data source that it has to make a new cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = reusePool_.find(identifier);
    if (it == reusePool_.end() || it->second.empty()) return nullptr;
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Fetches a cell for a row whose position is already settled, brings it to the table's present
// state and adds it.
void TableView::showCell(const IndexPath& at, bool animated) {
    auto cell = dataSource_->cellForRowAtIndexPath(*this, at);
    ++cellsRequested_;
    // The row stays blank and is absent from visible_, so the next updateVisible() asks for it
    // again.
    if (!cell) return;
    // A cell the data source hands out twice moves to its newest row.
    for (auto it = visible_.begin(); it != visible_.end(); ++it)
        if (it->second == cell) {
            visible_.erase(it);
            break;
        }
    // A reused cell still has the frame of its former row; inside an animation it would slide
    // across from there.
    View::performWithoutAnimation([&] { cell->setFrame(rowRect(at)); });
    cell->setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_);
    if (!separatorInset_.isZero()) cell->setSeparatorInset(separatorInset_);
    // Also clears the selected look that a reused cell may bring from its former row.
    cell->setSelected(selected_ == at);
    visible_[at] = cell;
    if (delegate_) delegate_->willDisplayCell(*this, *cell, at);
    // Cells go in at the bottom, while section headers and footers are added on top. That is what
    // lets a pinned header cover the rows scrolling under it.
    if (cellWrapper_) cellWrapper_->insertSubview(cell, 0);
    else insertSubview(cell, backgroundView_ ? 1 : 0);
    if (animated) {
        cell->setAlpha(0);
        View::animate(kUpdateAnimationDuration, [&] { cell->setAlpha(1); });
    }
}

void TableView::updateVisible(bool animated) {
    // The offset moves while rows near the screen are measured: the rows are laid out once,
    // after that (no cells for the places in between, and an update's kept cells still animate).
    if (!loaded_ || measuringNearShown_) return;
    // Has to come before the bounds are read, since measuring can shift the offset; the remembered
    // bounds and the wanted rows must belong to the final one.
    measureRowsNearShown();
    laidOutBounds_ = bounds();
    std::vector<IndexPath> wanted = indexPathsForRowsInRect(bounds());
    std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> leaving;
    for (auto it = visible_.begin(); it != visible_.end();) {
        // Works because the wanted rows come sorted by section and then row.
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        leaving.emplace_back(it->first, std::move(it->second));
        it = visible_.erase(it);
    }
    // The delegate hears of them only once the map is consistent again.
    for (auto& [at, cell] : leaving) enqueue(cell, at);
    for (const IndexPath& at : wanted) {
        auto it = visible_.find(at);
        if (it == visible_.end()) {
            if (dataSource_) showCell(at, animated);
            continue;
        }
        Rect frame = rowRect(at);
        // Most scroll steps leave a row's place in the content unchanged, so its cell needs no new
        // frame.
        if (it->second->frame() == frame) continue;
        if (animated)
            View::animate(kUpdateAnimationDuration, [&] { it->second->setFrame(frame); });
        else
            it->second->setFrame(frame);
    }
    // Runs on each pass, not just when sections appear, because pinned headers and footers move
    // with the offset.
    double y0 = bounds().minY(), y1 = bounds().maxY();
    for (long s = 0; s < numberOfSections(); ++s) {
        bool shown = sections_[s].top < y1 && sections_[s].bottom() > y0;
        placeSupplementary(true, s, shown);
        placeSupplementary(false, s, shown);
    }
    for (auto* map : {&headers_, &footers_})
        for (auto it = map->begin(); it != map->end();) {
            // The loop above visits existing sections only, so views of sections that have since
            // disappeared are taken out here.
            if (it->first >= numberOfSections()) {
                it->second->removeFromSuperview();
                it = map->erase(it);
            } else {
                ++it;
            }
        }
}

// Lets the queries below answer for the present offset even if the table has moved since its last
// layout. Unchanged bounds cost no layout.
void TableView::updateVisibleIfMoved() {
    ensureLoaded();
    if (bounds() != laidOutBounds_) updateVisible();
}

Rect TableView::pinnedHeaderRect(long section) const {
    const Section& sec = sections_[section];
    double y = sec.top;
    if (style_ == TableViewStyle::Plain) {
        double visibleTop = contentOffset().y + contentInset().top;
        // Take a section from 100 to 500 with a header of 30. A visible top of 300 puts the header
        // at 300; at 490 it is held at 470, so the next section pushes it out; at 50 it rests at
        // 100.
        y = std::max(sec.top, std::min(visibleTop, sec.bottom() - sec.headerHeight));
    }
    return {0, y, bounds().width(), sec.headerHeight};
}

Rect TableView::pinnedFooterRect(long section) const {
    const Section& sec = sections_[section];
    double y = sec.rowTops.back();
    if (style_ == TableViewStyle::Plain) {
        double visibleBottom = contentOffset().y + bounds().height() - contentInset().bottom;
        // Take a section top of 100, a header and footer of 30 and rows ending at 470. A visible
        // bottom of 300 puts the footer at 270; at 120 it is held at 130, so it does not cover its
        // own header.
        y = std::min(y, std::max(visibleBottom - sec.footerHeight, sec.top + sec.headerHeight));
    }
    return {0, y, bounds().width(), sec.footerHeight};
}

// Keeps one header or footer view while its section is on screen. The delegate is asked for it
// when the section comes into view, and the view is dropped, not pooled, when the section leaves.
void TableView::placeSupplementary(bool header, long section, bool shown) {
    auto& map = header ? headers_ : footers_;
    double height = header ? sections_[section].headerHeight : sections_[section].footerHeight;
    auto it = map.find(section);
    if (!shown || height <= 0 || !delegate_) {
        if (it != map.end()) {
            it->second->removeFromSuperview();
            map.erase(it);
        }
        return;
    }
    if (it == map.end()) {
        auto view = header ? delegate_->viewForHeaderInSection(*this, section)
                           : delegate_->viewForFooterInSection(*this, section);
        // No view is recorded, so the delegate is asked again on the next pass.
        if (!view) return;
        addSubview(view);
        it = map.emplace(section, std::move(view)).first;
    }
    it->second->setFrame(header ? pinnedHeaderRect(section) : pinnedFooterRect(section));
}

// Gives null for a row that is not on screen. The pointer is borrowed: the cell may be pooled or
// shown for another row later.
TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    updateVisibleIfMoved();
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() {
    updateVisibleIfMoved();
    std::vector<TableViewCell*> out;
    // The map is ordered by index path, so the cells come out from top to bottom.
    for (auto& [at, cell] : visible_) out.push_back(cell.get());
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    updateVisibleIfMoved();
    std::vector<IndexPath> out;
    for (auto& [at, cell] : visible_) out.push_back(at);
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    updateVisibleIfMoved();
    for (auto& [at, shown] : visible_)
        if (shown.get() == &cell) return at;
    return std::nullopt;
}

View* TableView::headerViewForSection(long section) {
    updateVisibleIfMoved();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second.get();
}

View* TableView::footerViewForSection(long section) {
    updateVisibleIfMoved();
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second.get();
}

void TableView::contentOffsetDidChange() {
    ensureLoaded();
    updateVisible();
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // The origin of the bounds follows the offset, so this keeps the background still on screen,
    // while the wrapper below stays at the content's origin.
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (cellWrapper_) cellWrapper_->setFrame({Point{}, bounds().size});
    // reloadData() ends by placing and showing everything itself, so nothing is left to do after
    // it.
    if (!loaded_) {
        reloadData();
        return;
    }
    if (contentSize().width != bounds().width()) placeTops();
    updateVisible();
}

// ---- Data ----

void TableView::reloadData() {
    // Set first, so that a callback that queries the table during the load does not start another
    // one through ensureLoaded().
    loaded_ = true;
    // The map is emptied before the delegate hears of the cells leaving, so that it does not find
    // them as visible in that callback. The clear() is needed because a moved-from map has no
    // promised content.
    auto shown = std::move(visible_);
    visible_.clear();
    for (auto& [at, cell] : shown) enqueue(cell, at);
    for (auto* map : {&headers_, &footers_}) {
        for (auto& [s, view] : *map) view->removeFromSuperview();
        map->clear();
    }
    selected_.reset();
    measure();
    if (estimating() && !sections_.empty()) {
        // measureRowsIn() needs tops to walk by. This gives it some from the estimates without
        // setting a content size that is about to change.
        placeRowTops();
        Rect shown = bounds();
        // Starting at minus infinity measures everything from the first row to one screen below
        // the bounds, so the rows above the offset have real heights from the start.
        measureRowsIn(-std::numeric_limits<double>::infinity(), shown.maxY() + shown.height());
    }
    placeTops();
    updateVisible();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    change({Change::ReloadRows, indexPaths}, animation);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    change({Change::InsertRows, indexPaths}, animation);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation) {
    change({Change::DeleteRows, indexPaths}, animation);
}

// Becomes a plain row reload if the data source still reports the same number of rows for each
// section named, which leaves the other cells alone. Otherwise the whole table is loaded again.
void TableView::reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    // Every row of the sections, as they are now.
    std::vector<IndexPath> rows;
    for (long s : sections)
        for (long r = 0; r < numberOfRowsInSection(s); ++r) rows.push_back({s, r});
    bool sameCounts = true;
    for (long s : sections)
        if (!dataSource_ || s < 0 || s >= numberOfSections() ||
            dataSource_->numberOfRowsInSection(*this, s) != numberOfRowsInSection(s))
            sameCounts = false;
    change(sameCounts ? Change{Change::ReloadRows, rows} : Change{Change::Sections, {}}, animation);
}

void TableView::insertSections(const std::vector<long>&, TableViewRowAnimation animation) {
    // The section numbers are not used: a change of this kind makes applyChanges() reload the
    // table.
    change({Change::Sections, {}}, animation);
}

void TableView::deleteSections(const std::vector<long>&, TableViewRowAnimation animation) {
    change({Change::Sections, {}}, animation);
}

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    // Batches nest, and the outermost end applies them. An end without a beginning is ignored.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    // Moved out before being applied, so that a batch opened from a callback starts with an empty
    // list.
    auto changes = std::move(pending_);
    pending_.clear();
    if (!changes.empty()) {
        applyChanges(std::move(changes), pendingAnimation_);
        return;
    }
    if (!loaded_) return;
    // A batch without changes still asks for counts and heights anew, which is how rows grow or
    // shrink with an animation. measuredRows() is an argument, so it reads the old sections before
    // measure() clears them.
    measure(estimating() ? measuredRows() : std::vector<IndexPath>{});
    if (selected_ && !validRow(*selected_)) selected_.reset();
    placeTops();
    updateVisible(true);
}

void TableView::change(Change change, TableViewRowAnimation animation) {
    if (updateDepth_ > 0) {
        pending_.push_back(std::move(change));
        // A batch runs with a single animation: the one given with its last change.
        pendingAnimation_ = animation;
        return;
    }
    applyChanges({std::move(change)}, animation);
}

// Deleted and reloaded rows are numbered as before the update, inserted rows as after it. While
// this runs, sections_ still holds the old counts and the data source already reports the new
// ones.
void TableView::applyChanges(std::vector<Change> changes, TableViewRowAnimation animation) {
    if (!loaded_ || !dataSource_) {
        reloadData();
        return;
    }
    long sectionCount = std::max(0L, dataSource_->numberOfSectionsInTableView(*this).value_or(1));
    bool sectionsChanged = sectionCount != numberOfSections();
    for (const Change& c : changes) sectionsChanged = sectionsChanged || c.kind == Change::Sections;
    if (sectionsChanged) {
        reloadData();
        return;
    }
    struct Rows {
        std::set<long> deleted, reloaded, inserted;
    };
    std::vector<Rows> rows(sectionCount);
    bool valid = true;
    for (const Change& c : changes)
        for (const IndexPath& p : c.rows) {
            // Rows that are too large are caught further down, where the counts before and after
            // are known.
            if (p.section < 0 || p.section >= sectionCount || p.row < 0) {
                valid = false;
                continue;
            }
            Rows& r = rows[p.section];
            (c.kind == Change::InsertRows ? r.inserted : c.kind == Change::DeleteRows ? r.deleted : r.reloaded).insert(p.row);
        }
    std::vector<std::vector<long>> oldToNew(sectionCount);
    for (long s = 0; valid && s < sectionCount; ++s) {
        long before = numberOfRowsInSection(s);
        long after = dataSource_->numberOfRowsInSection(*this, s);
        const Rows& r = rows[s];
        // The largest index in each set must exist, and the counts must add up: 5 rows with 1
        // deleted and 2 inserted have to be 6 now. The sets count a row named twice just once.
        if ((!r.deleted.empty() && *r.deleted.rbegin() >= before) || (!r.reloaded.empty() && *r.reloaded.rbegin() >= before) ||
            (!r.inserted.empty() && *r.inserted.rbegin() >= after) ||
            after != before - long(r.deleted.size()) + long(r.inserted.size())) {
            valid = false;
            break;
        }
        // Surviving rows take, in order, the new positions that no inserted row claims. With 4
        // rows, row 1 deleted and a row inserted at 0, the old rows map to {1, -1, 2, 3}.
        oldToNew[s].assign(before, -1);
        long next = 0;
        for (long old = 0; old < before; ++old) {
            if (r.deleted.count(old)) continue;
            while (r.inserted.count(next)) ++next;
            oldToNew[s][old] = next++;
        }
    }
    if (!valid) {
        // The data source's counts do not match the changes: show what it has now.
        reloadData();
        return;
    }

    bool animated = animation != TableViewRowAnimation::None;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> leaving;
    for (auto& [at, cell] : visible_) {
        long to = oldToNew[at.section][at.row];
        // A reloaded row keeps its position but gives up its cell, so updateVisible() asks the
        // data source for a fresh one.
        if (to < 0 || rows[at.section].reloaded.count(at.row))
            leaving.emplace_back(at, cell);
        else
            kept[{at.section, to}] = cell;
    }
    // Replaced before the delegate hears of the leaving cells, so it sees the new numbering by
    // then.
    visible_ = std::move(kept);
    if (selected_ && selected_->section < sectionCount && selected_->row < long(oldToNew[selected_->section].size())) {
        // The selection follows its row to the new position and ends if the row was deleted.
        long to = oldToNew[selected_->section][selected_->row];
        if (to < 0) selected_.reset();
        else selected_->row = to;
    } else {
        selected_.reset();
    }
    for (auto& [at, cell] : leaving) {
        bool deleted = oldToNew[at.section][at.row] < 0;
        if (!animated || !deleted) {
            enqueue(cell, at);
            continue;
        }
        // A deleted row fades out first; only then can its cell be handed out again.
        std::weak_ptr<Responder> self = weak_from_this();
        // Structured bindings are captured through initialisers: not every compiler takes them bare.
        View::animate(kUpdateAnimationDuration, [cell = cell] { cell->setAlpha(0); },
                      [self, cell = cell, at = at](bool) {
                          // The cell was faded to 0 and may be shown again from the pool, so it
                          // must be opaque by then. If the table is gone, there is no pool to
                          // return it to.
                          cell->setAlpha(1);
                          if (auto table = self.lock()) static_cast<TableView*>(table.get())->enqueue(cell, at);
                          else cell->removeFromSuperview();
                      });
    }
    // The measured rows are renumbered from the old sections before measure() clears them;
    // inserted rows start with estimates.
    measure(estimating() ? measuredRows(oldToNew) : std::vector<IndexPath>{});
    placeTops();
    // Kept cells still have their old frames here, so they slide to their new places while new
    // ones fade in.
    updateVisible(animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    ensureLoaded();
    if (!validRow(indexPath)) return;
    // Gives the offset for the position asked for, or none if the row is already fully in view and
    // no position was named. With 600 on screen, no insets and a row from 1000 to 1044, Top gives
    // 1000, Middle 722 and Bottom 444.
    auto destination = [this, position](const Rect& row, const Rect& shown) -> std::optional<double> {
        EdgeInsets inset = contentInset();
        TableViewScrollPosition at = position;
        if (at == TableViewScrollPosition::None) {
            if (row.minY() < shown.minY() + inset.top) at = TableViewScrollPosition::Top;
            else if (row.maxY() > shown.maxY() - inset.bottom) at = TableViewScrollPosition::Bottom;
            else return std::nullopt;
        }
        switch (at) {
        case TableViewScrollPosition::Top: return row.minY() - inset.top;
        case TableViewScrollPosition::Middle: return row.midY() - shown.height() / 2;
        case TableViewScrollPosition::Bottom: return row.maxY() - shown.height() + inset.bottom;
        case TableViewScrollPosition::None: break;
        }
        return std::nullopt;
    };
    Rect row = rectForRowAtIndexPath(indexPath);
    if (!validRow(indexPath)) return;
    // The rows around where the scroll ends (and, animated, those it passes) are measured first,
    // so that it ends where the row really is. Each round measures at least one more row.
    while (estimating()) {
        Rect shown = bounds();
        std::optional<double> y = destination(row, shown);
        if (!y) break;
        // Where it ends as the content is now (held at the end near the last rows); what shows
        // above that is measured once the scroll is there.
        double end = clampedOffset({shown.minX(), *y}).y;
        // Covers the screen where the scroll ends and one more below it.
        double from = end, to = end + 2 * shown.height();
        if (animated) {
            from = std::min(from, shown.minY());
            to = std::max(to, shown.maxY());
        }
        auto anchor = shownAnchor();
        if (!measureRowsIn(from, to)) break;
        placeTopsKeeping(anchor);
        // Telling the delegate of the scroll may have reloaded the table.
        if (!validRow(indexPath)) return;
        // Both the row and the offset may have moved, so the next round starts from fresh values.
        row = rowRect(indexPath);
    }
    Rect shown = bounds();
    std::optional<double> y = destination(row, shown);
    if (!y) return;
    setContentOffset(clampedOffset({shown.minX(), *y}), animated);
}

// ---- Selection ----

void TableView::touchDidComeDown(Point point, bool stoppedMotion) {
    // Kept for handleTap(): a touch that brought a moving list to rest must not select a row as
    // well.
    touchStoppedScroll_ = stoppedMotion;
    unhighlight();
    if (stoppedMotion || !allowsSelection_) return;
    std::optional<IndexPath> row = rowTakingTouchAt(point);
    if (!row || (delegate_ && !delegate_->shouldHighlightRowAtIndexPath(*this, *row).value_or(true))) return;
    // The delay keeps rows from flashing when the touch turns out to be the start of a drag, since
    // dragDidBegin() cancels it.
    highlightTimer_ = RunLoop::main().postDelayed(kHighlightDelay, [this, at = *row] {
        // The task has fired, so its number is cleared and unhighlight() will not try to cancel
        // it.
        highlightTimer_ = 0;
        if (TableViewCell* cell = cellForRowAtIndexPath(at)) {
            highlighted_ = at;
            cell->setHighlighted(true);
        }
    });
}

void TableView::touchDidLift() { unhighlight(); }

void TableView::dragDidBegin() { unhighlight(); }

// Ends a highlight at either stage: still waiting for its timer, or already on a cell.
void TableView::unhighlight() {
    if (highlightTimer_) RunLoop::main().cancel(highlightTimer_);
    highlightTimer_ = 0;
    if (!highlighted_) return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*highlighted_)) cell->setHighlighted(false);
    highlighted_.reset();
}

std::optional<IndexPath> TableView::rowTakingTouchAt(Point point) {
    // A table inside one of the rows (replies inside a floor) answers touches on its own rows.
    for (View* v = hitTest(point, nullptr); v && v != this; v = v->superview())
        if (dynamic_cast<TableView*>(v)) return std::nullopt;
    // A pinned header or footer can lie over a row, and a touch there must not reach the row
    // beneath.
    for (auto* map : {&headers_, &footers_})
        for (auto& [s, view] : *map)
            if (view->frame().contains(point)) return std::nullopt;
    return indexPathForRowAtPoint(point);
}

void TableView::handleTap() {
    if (tap_->state() != GestureRecognizerState::Recognized || touchStoppedScroll_ || isDragging()) return;
    if (auto row = rowTakingTouchAt(tap_->locationInView(this))) selectRowFromTap(*row);
}

void TableView::selectRowFromTap(const IndexPath& indexPath) {
    if (!allowsSelection_) return;
    // The delegate may name another row or refuse with no value; without a delegate the tapped row
    // is used.
    std::optional<IndexPath> target = delegate_ ? delegate_->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !validRow(*target)) return;
    // Tapping the row that is already selected skips the deselection but still reports
    // didSelectRowAtIndexPath() below.
    if (selected_ && *selected_ != *target) {
        IndexPath old = *selected_;
        std::optional<IndexPath> leaving = delegate_ ? delegate_->willDeselectRowAtIndexPath(*this, old) : old;
        if (leaving) {
            deselectRowAtIndexPath(*leaving, false);
            if (delegate_) delegate_->didDeselectRowAtIndexPath(*this, *leaving);
        }
    }
    selectRowAtIndexPath(target, false, TableViewScrollPosition::None);
    if (delegate_) delegate_->didSelectRowAtIndexPath(*this, *target);
}

// Selecting from code does not send the delegate the will and did calls of selectRowFromTap(). No
// index path, or an invalid one, just clears the selection.
void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position) {
    ensureLoaded();
    if (selected_ && selected_ != indexPath) deselectRowAtIndexPath(*selected_, animated);
    if (!indexPath || !validRow(*indexPath)) return;
    // Set before the cell is looked up: the lookup may lay out the table, and showCell() reads
    // selected_ for the cells it adds.
    selected_ = indexPath;
    if (TableViewCell* cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    // Does nothing for a row other than the selected one, so callers may pass a row that is no
    // longer selected.
    if (selected_ != indexPath) return;
    selected_.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

}  // namespace qvs
