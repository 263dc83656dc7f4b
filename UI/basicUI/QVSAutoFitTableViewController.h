#pragma once
// The list base for rows whose height depends on their content. Pull-to-refresh is always on.
// Row heights are measured once per row number through QVSAutoFitTableViewHeightForRowAtIndexPath
// (by convention on _calHeightCell, one sizing cell the screen makes after this viewDidLoad)
// and kept in a memory cache bounded to 100 (it settles at 101) that a memory warning empties.
//
// The key is the row number alone: a screen that changes a row's content, or inserts rows
// anywhere but at the end, forgets the affected heights (clearCacheForKey, clearCache);
// first-page handlers call clearData before putting the new rows in.

#include <functional>
#include <memory>
#include <string>

#include "UI/basicUI/QVSTableViewController.h"

class QVSAutoFitTableViewCell;
class QVSCacheManager;

class QVSAutoFitTableViewController : public QVSTableViewController {
public:
    static constexpr int kHeightCacheBound = 100;

    QVSAutoFitTableViewController();
    ~QVSAutoFitTableViewController() override;

    void viewDidLoad() override;
    bool isNeedRefresh() override { return true; }
    double QVSTableViewHeightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) final;

    // Measures one data row; called when its height is not cached.
    virtual double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) = 0;

    // Empties the height cache and _dataSource and drops the decoded pictures held in memory.
    void clearData();
    void clearCache();
    // `key` is the row number written "%d".
    void clearCacheForKey(const std::string& key);

    // For tests: how many heights are held.
    std::size_t cachedHeightCount() const;

protected:
    // For a list of the server's rows when the signed-in account changes: the rows built for the
    // account before go (her liked hearts among them), `showKept` shows the list's kept first
    // page again, read with the liked ids of the account now signed in, and page 1 is asked for.
    void reloadForAnotherAccount(const std::function<void()>& showKept);

    // A kept first page is read and parsed off the main thread and may come after the server's
    // page 1, asked for just after it: it is shown only while no page of the server has been
    // shown since it was asked for. keptPageAsked() when asking, keptPageStale() when it comes,
    // serverPageShown() when a first page of the server is shown.
    long keptPageAsked() const { return serverPagesShown_; }
    bool keptPageStale(long asked) const { return serverPagesShown_ != asked; }
    void serverPageShown() { ++serverPagesShown_; }

    std::unique_ptr<QVSCacheManager> _cellHeigthCache;
    std::shared_ptr<QVSAutoFitTableViewCell> _calHeightCell;

private:
    long serverPagesShown_ = 0;
};
