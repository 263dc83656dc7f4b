#pragma once
// The paged list of posts, in five settings chosen by `type` before the view loads:
//   0 all posts, 1 newest, 2 highlighted (the community tab's pages, under its tab strip),
//   3 one user's posts (own bar, "帖子" with a user id, else "我的帖子"), 4 liked posts (a page
//   of the favourites screen).
// Every list refreshes once its view has loaded. The community pages first show the kept first
// page and refresh again when they come into view more than 1200 seconds after their last
// automatic refresh (time kept in the user defaults, per list); a time later than the clock
// counts as stale, so setting the clock back cannot stop the refresh for good.
//
// Each refresh starts a new generation: a page that arrives for an older one is dropped, never
// mixed into the new list.

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "UI/community/QVSDiscussCell.h"
#include "business/frame/QVSBasicBiz.h"

class QVSDiscussBean;
class QVSNodataView;
class QVSShowPicAnimationHandler;

class QVSDisgussTabViewController : public QVSAutoFitTableViewController, public QVSDiscussCellDelegate {
public:
    enum ListType : long { AllPosts = 0, NewestPosts = 1, GoodPosts = 2, UserPosts = 3, LikedPosts = 4 };
    static constexpr char kCellId[] = "QVSDiscussCell1";
    static constexpr char kAllTimeKey[] = "QVSDISCUSSALLTIME";
    static constexpr char kNewTimeKey[] = "QVSDISCUSSNEWTIME";
    static constexpr char kGoodTimeKey[] = "QVSDISCUSSGOODTIME";
    // A community page refreshes on coming into view after more whole seconds than this.
    static constexpr long kRefreshSeconds = 1200;
    // A post's usual height (a title, a summary and a strip of pictures): a reload measures only
    // the posts near the screen, whose texts are other users' and may be costly to lay out.
    static constexpr double kEstimatedPostHeight = 320;

    QVSDisgussTabViewController();
    ~QVSDisgussTabViewController() override;

    // Set by the opener before the view loads.
    long type = AllPosts;
    std::optional<long> userid;  // type 3
    void setType(long listType) { type = listType; }
    void setUserid(long id) { userid = id; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- List hooks ----
    void initTableView() override;
    // No rows, no head; rows: a clear 10-point gap above the first.
    void initTableHeaderView();
    bool isNeedMore() override { return !_dataSource.empty(); }
    bool fetchNewData() override;
    bool fetchMoreData() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void buttonClick(long index) override;

    // ---- Rows ----
    void QVSDiscussCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls,
                                const QVSImageViews& imageViews, int index) override;
    void QVSDiscussCellButtonClick(QVSDiscussCell& cell, long button) override;
    void QVSDiscussCellClick(QVSDiscussCell& cell, long type, const std::optional<std::string>& link) override;
    void QVSDiscussCellUserHeaderClick(QVSDiscussCell& cell) override;
    void QVSDiscussCellLike(QVSDiscussCell& cell, long status) override;

    // The user-default key of a community page's refresh time; null for types 3 and 4.
    static const char* refreshTimeKey(long listType);

    // For tests and the tour.
    long rowCount() const { return static_cast<long>(_dataSource.size()); }
    std::shared_ptr<QVSDiscussBean> postAt(long row) const;
    bool morePages() const { return hasNext; }
    long page() const { return currentPage; }
    qvs::TableView& table() const { return *_tableView; }
    const std::shared_ptr<QVSNodataView>& nodataView() const { return nodataView_; }
    const std::shared_ptr<QVSTopButtonView>& floatingButtons() const { return topBtnView; }

protected:
    void accountDidChange() override;

private:
    using PostList = std::vector<std::shared_ptr<QVSDiscussBean>>;
    using PostListBlock = std::function<void(long code, const PostList& posts)>;

    bool isCommunityPage() const { return type >= AllPosts && type <= GoodPosts; }
    // The type's list request for page `currentPage`; "hasNext" comes back in `params`.
    void requestPage(const QVSPagedParams& params, long pageKind, PostListBlock success, QVSFailBlock fail);
    void showPosts(const PostList& posts);
    // The community page's kept first page, when there is one.
    void readCache();
    void showNodataIfEmpty();
    void openPost(long row);
    long rowOf(QVSDiscussCell& cell) const;
    // The horizontal shift of the page this list sits on in its paged container.
    double pageOffset() const;

    std::shared_ptr<QVSNodataView> nodataView_;
    std::unique_ptr<QVSShowPicAnimationHandler> showPicHandler;
    long generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
