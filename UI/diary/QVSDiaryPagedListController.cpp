/*
 * Fetches pages of records through a business call and keeps the rows, the page counter and the
 * "hasNext" flag in step. currentPage holds the page to ask for next: a first page sets it to 1
 * and each successful reply moves it on by one. Replies arrive through closures that test the
 * lifetime token before touching the controller and compare generations before changing rows.
 */
#include "UI/diary/QVSDiaryPagedListController.h"

#include <nlohmann/json.hpp>

#include "UI/diary/DiaryListSupport.h"
#include "UI/basicUI/QVSNodataView.h"
#include "business/diary/QVSLiveBean.h"
#include "business/frame/QVSBasicBiz.h"
#include "platform/ui/lists/TableView.h"

namespace {


}  // namespace

QVSDiaryPagedListController::QVSDiaryPagedListController() = default;
QVSDiaryPagedListController::~QVSDiaryPagedListController() = default;

std::shared_ptr<QVSLiveBean> QVSDiaryPagedListController::liveAt(long row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    // The pointer form of any_cast gives null for a row of another type, so such a row answers
    // nullptr instead of throwing.
    const auto* live = std::any_cast<std::shared_ptr<QVSLiveBean>>(&_dataSource[static_cast<std::size_t>(row)]);
    return live ? *live : nullptr;
}

QVSPagedParams QVSDiaryPagedListController::pagedParams(nlohmann::json params) {
    if (!params.is_object()) params = nlohmann::json::object();
    params["page"] = currentPage;
    return std::make_shared<nlohmann::json>(std::move(params));
}

void QVSDiaryPagedListController::requestFirstPage(const ListCall& call, nlohmann::json params, long type) {
    // A failed refresh leaves the old rows: the next page must follow them, not page 1.
    const long shown = currentPage;
    currentPage = 1;
    // The closure keeps this same dictionary, because "hasNext" is read back from it once the
    // reply is in.
    QVSPagedParams dic = pagedParams(std::move(params));
    std::weak_ptr<int> alive = alive_;
    const long sent = generation_;
    call(
        dic, type,
        [this, alive, sent, dic](long code, const LiveList& lives) {
            if (!alive.lock()) return;
            if (sent != generation_) return resumeHeader();
            showFirstPage(code, lives, QVSBasicBiz::hasNextPage(*dic));
        },
        [this, alive, sent, shown](long, const QVSNetworkError*) {
            if (!alive.lock()) return;
            resumeHeader();
            if (sent != generation_) return;
            currentPage = shown;
            showNodataIfEmpty();
        });
}

void QVSDiaryPagedListController::showFirstPage(long code, const LiveList& lives, bool more) {
    hasNext = more;
    // Code 0 moves the counter from 1 to 2, the next page to ask for. Another code, such as the
    // cached list's 1, leaves the counter and the header as they are.
    if (code == 0) {
        ++currentPage;
        serverPageShown();
    }
    clearData();
    for (const auto& live : lives) _dataSource.emplace_back(live);
    _tableView->reloadData();
    firstPageShown();
    if (code == 0) resumeHeader();
    showNodataIfEmpty();
}

void QVSDiaryPagedListController::requestNextPage(const ListCall& call, nlohmann::json params, long type) {
    if (!hasNext) {
        resumeFooter();
        return;
    }
    QVSPagedParams dic = pagedParams(std::move(params));
    std::weak_ptr<int> alive = alive_;
    const long sent = generation_;
    call(
        dic, type,
        [this, alive, sent, dic](long, const LiveList& lives) {
            if (!alive.lock()) return;
            if (sent != generation_) return resumeFooter();
            ++currentPage;
            hasNext = QVSBasicBiz::hasNextPage(*dic);
            // Taken before appending: with 20 rows shown and 10 arriving, the cells go in from row
            // 20.
            const long start = rowCount();
            for (const auto& live : lives) _dataSource.emplace_back(live);
            insertCells(start, static_cast<long>(lives.size()));
            resumeFooter();
        },
        [this, alive](long, const QVSNetworkError*) {
            if (alive.lock()) resumeFooter();
        });
}

void QVSDiaryPagedListController::showNodataIfEmpty() {
    if (nodataView_) DiaryListSupport::showNodataIfEmpty(*_tableView, nodataView_, _dataSource.empty());
}
