/*
 * Shows a paged list whose rows come from the server. Refreshing and loading more both go through
 * requestPage, and each answer or failure ends in takeRows, which stores the rows, moves
 * currentPage on and lets the header or footer go back. Rows are kept as shared ListTourRow
 * pointers inside std::any, and the cell code relies on exactly that type. One cell that is never
 * displayed measures the rows while reused ones draw them, both from the same padding and line
 * height, so these must change together.
 */
#include "app/tour/ListTourScreen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "platform/foundation/JsonField.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"

namespace {

// One parsed row; takeRows keeps lines between 1 and 3.
struct ListTourRow {
    long id = 0;
    std::string title;
    int lines = 1;
};

constexpr double kListTourLineHeight = 22;
constexpr double kListTourPadding = 12;
constexpr char kListTourReuse[] = "tourRow";

// A row: its title and one grey line per line the server gives it.
class ListTourCell : public QVSAutoFitTableViewCell {
public:
    explicit ListTourCell(std::string reuse) : QVSAutoFitTableViewCell(qvs::TableViewCellStyle::Default, std::move(reuse)) {
        label_ = std::make_shared<qvs::Label>();
        label_->setFont(qvs::Font::systemFont(15));
        label_->setNumberOfLines(0);
        contentView().addSubview(label_);
    }
    // The pointer form of any_cast gives null for another type instead of throwing, and such data
    // is measured as one line. One line makes 12 * 2 + 22 = 46, three lines make 90.
    double calculateCellHeight(const std::any& data, long) override {
        const auto* row = std::any_cast<std::shared_ptr<ListTourRow>>(&data);
        const int lines = row && *row ? (*row)->lines : 1;
        return kListTourPadding * 2 + kListTourLineHeight * lines;
    }
    void refreshCell(const ListTourRow& row, long) {
        std::string text = row.title;
        // The title is the first line, so the loop starts at 1: a row of three lines gets two
        // more, numbered 2 and 3.
        for (int i = 1; i < row.lines; ++i) text += "\n这一行的第" + std::to_string(i + 1) + "行文字";
        label_->setText(text);
        label_->setFrame({15, kListTourPadding, 290, kListTourLineHeight * row.lines});
    }

private:
    std::shared_ptr<qvs::Label> label_;
};

}  // namespace

ListTourScreen::ListTourScreen() = default;
ListTourScreen::~ListTourScreen() = default;

void ListTourScreen::viewDidLoad() {
    naviTitle = "长列表";
    topBtnType = TopButton;
    moreCellType = QVSTableViewMoreCell::End;
    QVSAutoFitTableViewController::viewDidLoad();
    // Must exist before rows arrive, because the height method uses it without a check; hence it
    // is made before refreshTable starts the first load.
    _calHeightCell = std::make_shared<ListTourCell>("calCell");
    addNavigationBar();
    refreshTable(true);
}

void ListTourScreen::initTableView() {
    _tableView = std::make_shared<qvs::TableView>(view()->bounds());
    view()->addSubview(_tableView);
}

bool ListTourScreen::fetchNewData() {
    // Only the page number is reset here; the old rows stay on screen until takeRows has an
    // accepted answer.
    currentPage = 1;
    requestPage(static_cast<int>(currentPage), true);
    return true;
}

bool ListTourScreen::fetchMoreData() {
    // No reply will come to release the footer in this case, so it is done here.
    if (!hasNext) {
        resumeFooter();
        return true;
    }
    // currentPage already names the next page, as takeRows raises it after each accepted answer:
    // once page 1 is in, it is 2.
    requestPage(static_cast<int>(currentPage), false);
    return true;
}

void ListTourScreen::requestPage(int page, bool first) {
    // Noted before the request is sent, so pages that fail are listed too.
    pagesAsked_.push_back(page);
    char path[64];
    // The fixed part has 17 characters and an int at most 11, so the path fits the 64 bytes with
    // room to spare.
    std::snprintf(path, sizeof path, kRowsPath, page);
    std::weak_ptr<int> alive = alive_;
    QVSNetworkManager::defaultManager().shareNetworkEngine().GETJson(
        path, nullptr, nullptr,
        [this, alive, first](const nlohmann::json* reply, const qvs::HttpResponse*) {
            // This check has to come first: once the screen is gone, alive_ has expired and this
            // no longer points to anything.
            if (!alive.lock()) return;
            // A reply of any shape is read through the checked accessor: a value of the wrong
            // kind reads as a missing one, never as a throw.
            const auto envelope = QVSServerEnvelope::read(reply);
            const bool accepted = !envelope.missing && !envelope.malformed && envelope.code == 0;
            // A refused answer is passed on as null and so takes the same path as a network
            // failure.
            takeRows(accepted ? qvs::JsonField::dictionary(reply, "obj") : nullptr, first);
        },
        [this, alive, first](const QVSNetworkError&, const qvs::HttpResponse*) {
            if (!alive.lock()) return;
            takeRows(nullptr, first);
        });
}

// answer must be null or point to a json value, since the cast is unchecked. It points into the
// reply, so the rows are copied out and the pointer is not kept.
void ListTourScreen::takeRows(const void* answer, bool first) {
    const auto* obj = static_cast<const nlohmann::json*>(answer);
    if (!obj) {
        // A failed first load keeps the rows there are and shows the empty picture only if there
        // are none.
        if (first) {
            resumeHeader();
            showNodataIfEmpty();
        } else {
            resumeFooter();
        }
        return;
    }
    std::vector<std::any> rows;
    if (const auto* list = qvs::JsonField::array(obj, "listData")) {
        for (const auto& item : *list) {
            if (!item.is_object()) continue;
            auto row = std::make_shared<ListTourRow>();
            row->id = qvs::JsonField::number(&item, "id").value_or(0);
            row->title = qvs::JsonField::text(&item, "title").value_or("");
            // A missing count becomes 1; 0 is raised to 1 and 7 is cut to 3.
            row->lines = static_cast<int>(std::clamp(qvs::JsonField::number(&item, "lines").value_or(1), 1L, 3L));
            rows.emplace_back(std::move(row));
        }
    }
    // A missing flag counts as the last page, which stops further requests.
    const bool more = qvs::JsonField::flag(obj, "hasNext").value_or(false);
    ++currentPage;
    hasNext = more;
    if (first) {
        // A refresh replaces the rows as a whole, and the table reloads only once the new ones are
        // in place.
        clearData();
        _dataSource = std::move(rows);
        _tableView->reloadData();
        resumeHeader();
        showNodataIfEmpty();
    } else {
        // The start is taken before appending: with 20 rows held and 20 new ones, cells are
        // inserted from 20, count 20.
        const long start = static_cast<long>(_dataSource.size());
        const long count = static_cast<long>(rows.size());
        for (auto& row : rows) _dataSource.push_back(std::move(row));
        insertCells(start, count);
        resumeFooter();
    }
}

void ListTourScreen::showNodataIfEmpty() {
    if (_dataSource.empty()) {
        // The picture is made once and kept; the superview check avoids adding it again after a
        // second empty refresh.
        if (!nodataView_) nodataView_ = std::make_shared<QVSNodataView>(view()->bounds(), 0);
        if (!nodataView_->superview()) _tableView->addSubview(nodataView_);
    } else if (nodataView_) {
        nodataView_->removeFromSuperview();
    }
}

std::shared_ptr<qvs::TableViewCell> ListTourScreen::QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                                       const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<ListTourCell>(tableView.dequeueReusableCell(kListTourReuse));
    if (!cell) cell = std::make_shared<ListTourCell>(kListTourReuse);
    // This form of any_cast throws on another type, so only shared ListTourRow pointers may go
    // into _dataSource.
    const auto& row = std::any_cast<const std::shared_ptr<ListTourRow>&>(_dataSource.at(indexPath.row));
    cell->refreshCell(*row, indexPath.row);
    return cell;
}

double ListTourScreen::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    return _calHeightCell->calculateCellHeight(_dataSource.at(indexPath.row), indexPath.row);
}
