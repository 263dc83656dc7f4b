// The related-diaries footer of the record page: other diaries of the same operation items,
// asked for by series and items, and where their cards lead.

#include <nlohmann/json.hpp>

#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveReleateView.h"
#include "UI/diary/QVSLiveViewController.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"

// Asks for other diaries that share this page's operation items, shows them as the table's footer,
// and handles taps on their cards and title. The item list comes from relatedItems, or once from
// postBean, and a missing or empty list means no request. The answer is kept in releateBeans_,
// which card taps later index, so the cards and that list must stay in step. A tapped diary opens
// as its series or as a new record page built from its first record; that page gets its own copy
// of the items and so needs no postBean to ask for its own related diaries.
void QVSLiveDetailViewController::sendRelateAction() {
    if (!relatedItems && postBean && postBean->releateItems && !postBean->releateItems->empty())
        relatedItems = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>(*postBean->releateItems);
    if (!relatedItems || relatedItems->empty()) return;
    nlohmann::json ids = nlohmann::json::array();
    // Null items and items with id 0 are left out of the query.
    for (const auto& item : *relatedItems)
        if (item && item->itemId != 0) ids.push_back(item->itemId);
    nlohmann::json params = {{"items", ids}};
    // The shown record's gid wins over skipgid; with neither, the key is left out.
    if (liveDetailHeaderBean && liveDetailHeaderBean->gid)
        params["gid"] = *liveDetailHeaderBean->gid;
    else if (skipgid)
        params["gid"] = *skipgid;
    // The callback holds a raw this, so the token must be checked before any member is touched.
    std::weak_ptr<int> alive = alive_;
    QVSLiveBiz::shareInstance().getLive8Related(
        params, 0,
        [this, alive](long, const QVSLiveBeans& lives) {
            if (alive.expired()) return;
            releateBeans_ = lives;
            if (releateBeans_.empty() || !_tableView || !releateView_) return;
            // Filling the cards also sets the footer's height, so it comes before the table is
            // given the view.
            releateView_->refreshCell(&releateBeans_, 0);
            _tableView->setTableFooterView(releateView_);
            std::optional<std::string> title;
            // A title that is present but empty still wins; postTitle steps in only when the
            // record has none.
            if (liveDetailHeaderBean && liveDetailHeaderBean->title)
                title = liveDetailHeaderBean->title;
            else if (postBean && postBean->postTitle)
                title = postBean->postTitle;
            releateView_->setHeaderTitle(title.value_or(""));
        },
        nullptr);
}

void QVSLiveDetailViewController::QVSLiveSerieOtherViewButtonOnTap(long type, long index) {
    // The index comes from a card, so it is checked against the current list, and null entries are
    // skipped.
    if (index < 0 || index >= static_cast<long>(releateBeans_.size()) || !releateBeans_[index]) return;
    QVSLiveBean& diary = *releateBeans_[index];
    if (type == 0 || type == 3) {
        if (openers().seriesPage)
            pushScreen(openers().seriesPage(QVSLiveViewController::getSerieHeaderBean(diary), 0,
                                            QVSLiveViewController::getSerieBeans(diary), diary.items));
    } else if (type == 1) {
        // The flag flips on the shared bean before the request goes out: an unliked diary becomes
        // liked and 1 is sent.
        diary.isLike = !diary.isLike;
        if (diary.aid) setLikeStatus(*diary.aid, diary.isLike ? 1 : 0);
    } else if (type == 2) {
        auto records = QVSLiveViewController::getSerieBeans(diary);
        auto page = std::make_shared<QVSLiveDetailViewController>();
        if (relatedItems) page->relatedItems = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>(*relatedItems);
        page->liveDetailHeaderBean = getLiveDetailBean(*QVSLiveViewController::getSerieHeaderBean(diary), *records.front());
        pushScreen(page);
    }
}

void QVSLiveDetailViewController::QVSLiveSerieOtherViewTitleOnTap() {
    // Without a usable first item the list opens with id 0.
    const bool hasItem = relatedItems && !relatedItems->empty() && relatedItems->front();
    if (openers().itemList) pushScreen(openers().itemList(3, hasItem ? relatedItems->front()->itemId : 0, ""));
}

// Title and user come from the series head, everything else from the single record. The counters
// change names on the way: like becomes dingNum, visit becomes viewNum. Fields not set here keep
// what the bean makes of an empty object.
std::shared_ptr<QVSLiveDetailBean> QVSLiveDetailViewController::getLiveDetailBean(const QVSLiveSerieHeadBean& head,
                                                                                  const QVSLiveSerieBean& serieBean) {
    nlohmann::json empty = nlohmann::json::object();
    auto record = std::make_shared<QVSLiveDetailBean>(&empty);
    record->aid = serieBean.aid;
    record->title = head.title;
    record->userInfo = head.userInfo;
    record->isPrivate = serieBean.isPrivate;
    record->pain = serieBean.pain;
    record->content = serieBean.content;
    record->createTime = serieBean.create_time;
    record->dingNum = serieBean.like;
    record->viewNum = serieBean.visit;
    record->commentNum = serieBean.comment;
    record->afterPhotosArray = serieBean.operationAfterBigBeans;
    return record;
}
