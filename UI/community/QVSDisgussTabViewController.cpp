#include "UI/community/QVSDisgussTabViewController.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSScrollViewController.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/basicUI/QVSTopButtonView.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/community/CommunityOpeners.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "basicframework/DateExtension.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"

using qvs::Rect;

namespace {

constexpr double kPostListHeaderGap = 10;
constexpr double kPostListStripHeight = 38;  // the paged container's tab strip
constexpr double kPostListTabBarHeight = 49;
constexpr double kPostListButtonsRight = 56;
constexpr double kPostListButtonsBottom = 119;

struct PostListLook {
    long nodataKind;
};

PostListLook postListLook(long type) {
    switch (type) {
        case QVSDisgussTabViewController::UserPosts: return {7};
        case QVSDisgussTabViewController::LikedPosts: return {3};
        default: return {1};
    }
}

}  // namespace

QVSDisgussTabViewController::QVSDisgussTabViewController() = default;
QVSDisgussTabViewController::~QVSDisgussTabViewController() = default;

const char* QVSDisgussTabViewController::refreshTimeKey(long listType) {
    switch (listType) {
        case AllPosts: return kAllTimeKey;
        case NewestPosts: return kNewTimeKey;
        case GoodPosts: return kGoodTimeKey;
        default: return nullptr;
    }
}

std::shared_ptr<QVSDiscussBean> QVSDisgussTabViewController::postAt(long row) const {
    if (row < 0 || row >= rowCount()) return nullptr;
    const auto* post = std::any_cast<std::shared_ptr<QVSDiscussBean>>(&_dataSource[static_cast<std::size_t>(row)]);
    return post ? *post : nullptr;
}

void QVSDisgussTabViewController::viewDidLoad() {
    moreCellType = QVSTableViewMoreCell::End;
    if (type == UserPosts) {
        topBtnType = TopAndHomeButtons;
        naviTitle = std::string(userid ? "帖子" : "我的帖子");
        backBtn = DiaryListSupport::makeBackButton(*this);
    } else {
        topBtnType = type == LikedPosts ? TopAndHomeButtons : TopButton;
    }

    QVSAutoFitTableViewController::viewDidLoad();

    showPicHandler = std::make_unique<QVSShowPicAnimationHandler>();
    _calHeightCell = std::make_shared<QVSDiscussCell>(qvs::TableViewCellStyle::Default, "QVSDiscussCell", 0);
    if (type != UserPosts && topBtnView) {
        const Rect table = _tableView->frame();
        const Rect buttons = topBtnView->frame();
        topBtnView->setFrame({table.width() - kPostListButtonsRight, table.height() - kPostListButtonsBottom,
                              buttons.width(), buttons.height()});
        topBtnView->delegate = this;
    }
    nodataView_ = std::make_shared<QVSNodataView>(view()->bounds(), postListLook(type).nodataKind);

    if (isCommunityPage()) {
        readCache();
    } else if (type == UserPosts) {
        addNavigationBar();
        backBtn->setFrame({9, 27, 30, 30});
    }
    refreshTable(true);
}

void QVSDisgussTabViewController::readCache() {
    if (!isCommunityPage()) return;
    std::weak_ptr<int> alive = alive_;
    const long asked = keptPageAsked();
    QVSDiscussBiz::shareInstance().requestDiscussCacheData(
        std::make_shared<nlohmann::json>(nlohmann::json{{"type", type}}),
        [this, alive, asked](long, const QVSDiscussBiz::DiscussList* posts) {
            if (!alive.lock() || !posts || keptPageStale(asked)) return;
            hasNext = false;
            showPosts(*posts);
        });
}

void QVSDisgussTabViewController::accountDidChange() {
    reloadForAnotherAccount([this] {
        initTableHeaderView();
        readCache();
    });
}

void QVSDisgussTabViewController::viewWillAppear(bool animated) {
    QVSAutoFitTableViewController::viewWillAppear(animated);
    const char* key = refreshTimeKey(type);
    if (!key) return;
    auto& defaults = qvs::UserDefaults::standard();
    const double now = qvs::secondsSince1970(DateExtension::now());
    const auto stored = defaults.objectForKey(key);
    if (stored && stored->is_number()) {
        const double elapsed = std::trunc(now - stored->get<double>());
        // A time ahead of the clock (the clock was set back) is stale too.
        if (elapsed >= 0 && elapsed <= kRefreshSeconds) return;
    }
    refreshTable(true);
    defaults.setObject(key, static_cast<std::int64_t>(now));
}

void QVSDisgussTabViewController::initTableView() {
    const Rect bounds = view()->bounds();
    double height = bounds.height();
    if (type != UserPosts) height -= navigationBarHeight() + kPostListStripHeight;
    _tableView = std::make_shared<qvs::TableView>(Rect{0, 0, bounds.width(), height});
    if (isCommunityPage()) _tableView->setContentInset({0, 0, kPostListTabBarHeight, 0});
    _tableView->setEstimatedRowHeight(kEstimatedPostHeight);
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setBackgroundColor(qvs::Color::pattern(qvs::Image::named(kBackgroundPicture)));
    initTableHeaderView();
    view()->addSubview(_tableView);
}

void QVSDisgussTabViewController::initTableHeaderView() {
    if (_dataSource.empty()) {
        _tableView->setTableHeaderView(nullptr);
    } else if (!_tableView->tableHeaderView()) {
        auto gap = std::make_shared<qvs::View>(Rect{0, 0, _tableView->frame().width(), kPostListHeaderGap});
        gap->setBackgroundColor(qvs::Color::clearColor());
        _tableView->setTableHeaderView(gap);
    }
}

// ---- Requests ----

void QVSDisgussTabViewController::requestPage(const QVSPagedParams& params, long pageKind, PostListBlock success,
                                              QVSFailBlock fail) {
    (*params)["page"] = currentPage;
    if (isCommunityPage()) {
        (*params)["type"] = type;
        QVSDiscussBiz::shareInstance().requestDiscuss(params, pageKind, std::move(success), std::move(fail));
    } else if (type == UserPosts) {
        (*params)["userid"] = userid.value_or(0);
        QVSUserBiz::shareInstance().requestUserDiscuss(params, pageKind, std::move(success), std::move(fail));
    } else if (type == LikedPosts) {
        QVSUserBiz::shareInstance().requestUserLikeDiscuss(params, pageKind, std::move(success), std::move(fail));
    }
}

bool QVSDisgussTabViewController::fetchNewData() {
    // A failed refresh leaves the old rows: the next page must follow them, not page 1.
    const long shown = currentPage;
    currentPage = 1;
    const long sent = ++generation_;
    std::weak_ptr<int> alive = alive_;
    auto params = std::make_shared<nlohmann::json>(nlohmann::json::object());
    requestPage(
        params, 0,
        [this, alive, sent, params](long, const PostList& posts) {
            // A newer refresh owns the header now; its own reply closes it.
            if (!alive.lock() || sent != generation_) return;
            hasNext = QVSBasicBiz::hasNextPage(*params);
            ++currentPage;
            serverPageShown();
            showPosts(posts);
            resumeHeader();
        },
        [this, alive, sent, shown](long, const QVSNetworkError*) {
            if (!alive.lock() || sent != generation_) return;
            currentPage = shown;
            resumeHeader();
            showNodataIfEmpty();
        });
    return true;
}

bool QVSDisgussTabViewController::fetchMoreData() {
    if (!hasNext) {
        resumeFooter();
        return true;
    }
    const long sent = generation_;
    std::weak_ptr<int> alive = alive_;
    auto params = std::make_shared<nlohmann::json>(nlohmann::json::object());
    // Further pages of every list end quietly: a bad reply only ends the paging.
    requestPage(
        params, 1,
        [this, alive, sent, params](long, const PostList& posts) {
            if (!alive.lock() || sent != generation_) return;
            ++currentPage;
            hasNext = QVSBasicBiz::hasNextPage(*params);
            const long start = rowCount();
            for (const auto& post : posts) _dataSource.emplace_back(post);
            insertCells(start, static_cast<long>(posts.size()));
            resumeFooter();
        },
        [this, alive, sent](long, const QVSNetworkError*) {
            if (alive.lock() && sent == generation_) resumeFooter();
        });
    return true;
}

void QVSDisgussTabViewController::showPosts(const PostList& posts) {
    clearData();
    for (const auto& post : posts) _dataSource.emplace_back(post);
    _tableView->reloadData();
    initTableHeaderView();
    showNodataIfEmpty();
}

void QVSDisgussTabViewController::showNodataIfEmpty() {
    if (!nodataView_) return;
    if (!_dataSource.empty()) {
        nodataView_->removeFromSuperview();
    } else if (!nodataView_->superview()) {
        _tableView->addSubview(nodataView_);
    }
}

// ---- Rows ----

std::shared_ptr<qvs::TableViewCell> QVSDisgussTabViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSDiscussCell>(tableView.dequeueReusableCell(kCellId));
    if (!cell) {
        cell = std::make_shared<QVSDiscussCell>(qvs::TableViewCellStyle::Default, kCellId, 0);
        cell->delegate = this;
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    cell->refreshCell(postAt(indexPath.row), indexPath.row);
    return cell;
}

double QVSDisgussTabViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                               const qvs::IndexPath& indexPath) {
    return _calHeightCell->calculateCellHeight(std::any(postAt(indexPath.row)), indexPath.row);
}

void QVSDisgussTabViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    openPost(indexPath.row);
}

void QVSDisgussTabViewController::buttonClick(long index) {
    if (type == UserPosts || (type == LikedPosts && index == 1)) {
        QVSAutoFitTableViewController::buttonClick(index);
    } else if (type == LikedPosts ? index == 0 : index == 0 || index == 1) {
        // These lists sit under their container's bar: the top is offset 0. The community pages
        // have nothing to go home to, so either button scrolls up.
        _tableView->setContentOffset({0, 0}, true);
    }
}

long QVSDisgussTabViewController::rowOf(QVSDiscussCell& cell) const {
    auto path = _tableView->indexPathForCell(cell);
    return path ? path->row : -1;
}

void QVSDisgussTabViewController::openPost(long row) {
    auto post = postAt(row);
    auto& postPage = CommunityOpeners::screens().postPage;
    if (post && postPage) DiaryListSupport::pushOnRoot(*this, postPage(post));
}

double QVSDisgussTabViewController::pageOffset() const {
    auto* pager = dynamic_cast<QVSScrollViewController*>(parentViewController());
    return pager && pager->isViewLoaded() ? pager->insetScroller().contentOffset().x : 0;
}

void QVSDisgussTabViewController::QVSDiscussCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls,
                                                         const QVSImageViews& imageViews, int index) {
    const qvs::Point offset{type == UserPosts ? 0 : pageOffset(), 0};
    if (!bigurls || bigurls->empty()) {
        showPicHandler->showPostPicWithAnimation(imageViews, index, offset);
        return;
    }
    const std::vector<std::string> small = smallurls ? *smallurls : std::vector<std::string>();
    if (type == UserPosts)
        showPicHandler->showPicWithAnimation(imageViews, index, *bigurls, small);
    else
        showPicHandler->showPicWithAnimation(imageViews, index, *bigurls, small, offset);
}

void QVSDisgussTabViewController::QVSDiscussCellButtonClick(QVSDiscussCell& cell, long button) {
    if (button == 1 || button == 2) openPost(rowOf(cell));
}

void QVSDisgussTabViewController::QVSDiscussCellClick(QVSDiscussCell& cell, long linkType,
                                                      const std::optional<std::string>& link) {
    if (linkType == 0) {
        auto web = std::make_shared<QVSWebViewController>();
        web->urlString = link.value_or("");
        DiaryListSupport::pushOnRoot(*this, web);
    } else if (linkType == -1) {
        openPost(rowOf(cell));
    }
}

void QVSDisgussTabViewController::QVSDiscussCellUserHeaderClick(QVSDiscussCell& cell) {
    auto post = postAt(rowOf(cell));
    auto& personPage = CommunityOpeners::screens().personPage;
    if (post && post->_userInfo && personPage) DiaryListSupport::pushOnRoot(*this, personPage(*post->_userInfo));
}

void QVSDisgussTabViewController::QVSDiscussCellLike(QVSDiscussCell& cell, long status) {
    // The batch also tells the liked ids at once.
    auto post = postAt(rowOf(cell));
    if (post && post->aid) setLikeStatus(*post->aid, status);
}
