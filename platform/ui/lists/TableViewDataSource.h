#pragma once
// Where a table view gets its rows and where it reports what happens to them. Optional methods
// whose absence changes what the table does answer std::optional (nothing = not implemented);
// the defaults of the others behave as if the method were missing.

#include <memory>
#include <optional>

#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ScrollViewDelegate.h"

namespace qvs {

class TableView;
class TableViewCell;
class View;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfRowsInSection(TableView& tableView, long section) = 0;
    // A configured cell, usually dequeued by its reuse identifier. Null leaves the row empty.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    // Nothing: one section.
    virtual std::optional<long> numberOfSectionsInTableView(TableView&) { return std::nullopt; }
};

// The table's delegate is also its scroll view's.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Nothing: the table's rowHeight().
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    // Asked only when the table has an estimated row height; nothing: that estimate. Meant to be
    // cheap: it stands in for the height of every row not measured yet.
    virtual std::optional<double> estimatedHeightForRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    // Nothing: no header (footer) space; a header view needs a height from here.
    virtual std::optional<double> heightForHeaderInSection(TableView&, long) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(TableView&, long) { return std::nullopt; }
    // Null: no header (footer) view.
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, long) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, long) { return nullptr; }

    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) {}

    // Nothing counts as true: a finger resting on the row lights it.
    virtual std::optional<bool> shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    // The row to select instead, or nothing to select none. Default: the row tapped.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
};

}  // namespace qvs
