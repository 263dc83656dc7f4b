/*
 * Answers row heights from a cache keyed by row number and measures through the subclass's hook
 * only on a miss. The cache exists from viewDidLoad on; before that, each request is measured
 * afresh. Nothing here ties a height to a row's content, so clearData drops rows and heights
 * together.
 */
#include "UI/basicUI/QVSAutoFitTableViewController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "basicframework/QVSDBFramework/QVSCacheManager.h"
#include "platform/net/ImageCache.h"

QVSAutoFitTableViewController::QVSAutoFitTableViewController() = default;
QVSAutoFitTableViewController::~QVSAutoFitTableViewController() = default;

void QVSAutoFitTableViewController::viewDidLoad() {
    QVSTableViewController::viewDidLoad();
    _cellHeigthCache = std::make_unique<QVSCacheManager>();
    _cellHeigthCache->setMaxCacheCount(kHeightCacheBound);
}

double QVSAutoFitTableViewController::QVSTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                                          const qvs::IndexPath& indexPath) {
    // Row 3 gives the key "3", the form clearCacheForKey takes.
    const std::string key = std::to_string(static_cast<int>(indexPath.row));
    if (_cellHeigthCache) {
        const nlohmann::json cached = _cellHeigthCache->getObjectFromCacheForKey(key);
        // Anything but a number counts as a miss and is measured again.
        if (cached.is_number()) return cached.get<double>();
    }
    const double height = QVSAutoFitTableViewHeightForRowAtIndexPath(tableView, indexPath);
    if (_cellHeigthCache) _cellHeigthCache->saveObjectToCacheWithObject(height, key);
    return height;
}

void QVSAutoFitTableViewController::clearData() {
    clearCache();
    _dataSource.clear();
    qvs::ImageCache::shared().clearMemory();
}

void QVSAutoFitTableViewController::reloadForAnotherAccount(const std::function<void()>& showKept) {
    if (!_tableView) return;
    clearData();
    hasNext = false;
    // Reloading while _dataSource is empty takes the old account's rows off the table before
    // showKept puts its page in.
    _tableView->reloadData();
    if (showKept) showKept();
    refreshTable(true);
}

void QVSAutoFitTableViewController::clearCache() {
    if (_cellHeigthCache) _cellHeigthCache->clearMemory();
}

void QVSAutoFitTableViewController::clearCacheForKey(const std::string& key) {
    if (!_cellHeigthCache || key.empty()) return;
    // The cache offers no single removal; the dictionary it keeps is edited through a copy.
    nlohmann::json kept = _cellHeigthCache->cacheDictionary();
    if (!kept.contains(key)) return;
    kept.erase(key);
    // Saving alone would leave the erased key in the cache, so it is emptied first. With heights
    // for rows 0, 1 and 2 and key "1", only 0 and 2 are written back.
    _cellHeigthCache->clearMemory();
    for (auto& [k, v] : kept.items()) _cellHeigthCache->saveObjectToCacheWithObject(v, k);
}

std::size_t QVSAutoFitTableViewController::cachedHeightCount() const {
    return _cellHeigthCache ? _cellHeigthCache->cacheDictionary().size() : 0;
}
