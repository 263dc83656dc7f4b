/*
 * Fills a short, non-scrolling table with one dictionary per level and passes the tapped
 * dictionary on by selector name. viewDidLoad prepares the bar and then the rows, and it needs the
 * table from initTableView to exist before it reloads. The cells and the receiver read the same
 * dictionaries, through the keys declared in the header.
 */
#include "UI/composer/QVSPainSelectViewController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSTableViewRefreshHeader.h"
#include "UI/composer/QVSPainSelectCell.h"
#include "UI/diary/DiaryListSupport.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"

namespace {
using PainRow = std::shared_ptr<const nlohmann::json>;
constexpr double kPainBackX = 9;
constexpr double kPainBackY = 27;
constexpr double kPainBackSize = 30;
}  // namespace

QVSPainSelectViewController::QVSPainSelectViewController() = default;
QVSPainSelectViewController::~QVSPainSelectViewController() = default;

void QVSPainSelectViewController::viewDidLoad() {
    naviTitle = std::string(kBarTitle);
    auto back = DiaryListSupport::makeBackButton(*this);
    backBtn = back;
    QVSAutoFitTableViewController::viewDidLoad();
    view()->setBackgroundColor(qvs::Color::whiteColor());
    addNavigationBar();
    navigationBar->titleView()->setFont(qvs::Font::systemFont(18));
    navigationBar->titleView()->setTextColor(qvs::Color::whiteColor());
    back->setFrame({kPainBackX, kPainBackY, kPainBackSize, kPainBackSize});

    // Levels count from 1 and titles from 0, so row 0 holds level 1 with kTitles[0]. The rows are
    // stored as PainRow, pointer to const, because both rowAt and the cell cast to exactly that
    // type. They are appended, so a second run would add five more rows to a table sized for five.
    for (long level = 1; level <= kLevelCount; ++level)
        _dataSource.emplace_back(PainRow(std::make_shared<const nlohmann::json>(
            nlohmann::json{{kLevelKey, level}, {kTitleKey, kTitles[level - 1]}})));
    _tableView->reloadData();
}

void QVSPainSelectViewController::viewWillAppear(bool animated) {
    QVSAutoFitTableViewController::viewWillAppear(animated);
    resumeHeader();
}

// Puts the table back to its top with no inset and clears the refreshing flag. It runs on every
// appearance and does nothing while there is no table.
void QVSPainSelectViewController::resumeHeader() {
    if (!_tableView) return;
    _tableView->setContentInset({0, 0, 0, 0});
    _tableView->setContentOffset({0, 0});
    if (_refreshHeader) _refreshHeader->isRefreshing = false;
}

void QVSPainSelectViewController::initTableView() {
    const double width = view()->bounds().width();
    // The height holds all the rows exactly, 5 * 48 = 240 points, which is why scrolling can be
    // off. A change to the row count or the cell height carries through here.
    _tableView = std::make_shared<qvs::TableView>(
        qvs::Rect{0, navigationBarHeight() + kListGap, width, kLevelCount * QVSPainSelectCell::kHeight});
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::SingleLine);
    _tableView->setScrollEnabled(false);
    view()->addSubview(_tableView);
}

// Answers a reference, so the fallback for a bad index or an entry of another type is a static
// empty object that outlives the call. Callers can look up keys in the result without a null
// check.
const nlohmann::json& QVSPainSelectViewController::rowAt(long row) const {
    static const nlohmann::json kNone = nlohmann::json::object();
    if (row < 0 || row >= static_cast<long>(_dataSource.size())) return kNone;
    const auto* dic = std::any_cast<PainRow>(&_dataSource[static_cast<std::size_t>(row)]);
    return dic && *dic ? **dic : kNone;
}

std::shared_ptr<qvs::TableViewCell> QVSPainSelectViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSPainSelectCell>(
        tableView.dequeueReusableCell(QVSPainSelectCell::kReuseIdentifier));
    // The cast gives null both when there is no cell to reuse and when the reused one is of
    // another class; either way a new cell is made.
    if (!cell)
        cell = std::make_shared<QVSPainSelectCell>(qvs::TableViewCellStyle::Default,
                                                   QVSPainSelectCell::kReuseIdentifier);
    if (indexPath.row < static_cast<long>(_dataSource.size()))
        cell->refreshCell(_dataSource[static_cast<std::size_t>(indexPath.row)], indexPath.row);
    return cell;
}

double QVSPainSelectViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                               const qvs::IndexPath&) {
    return QVSPainSelectCell::kHeight;
}

void QVSPainSelectViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    // Copied: the receiver may push or pop before the chooser closes.
    const nlohmann::json row = rowAt(indexPath.row);
    // lock() holds the receiver for the length of the call, so it cannot be destroyed halfway. A
    // receiver that is gone is skipped, and the chooser still closes.
    if (auto receiver = recevier.lock(); receiver && receiver->respondsToPainSelector(didSelectPain))
        receiver->performPainSelector(didSelectPain, row);
    goback();
}
