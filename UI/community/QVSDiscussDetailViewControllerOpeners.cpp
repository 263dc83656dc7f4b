// Where the post page is reached from: the screens that list posts know it only through their
// openers, so that they do not depend on the page.

#include "UI/account/QVSMyPagedListController.h"
#include "UI/community/CommunityOpeners.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDiscussSendPostViewController.h"
#include "UI/community/QVSMainPageViewController.h"
#include "business/community/QVSDiscussBean.h"

void QVSDiscussDetailViewController::installOpeners() {
    // A post the list holds is shown at once and then read again.
    CommunityOpeners::screens().postPage = [](std::shared_ptr<QVSDiscussBean> post) -> std::shared_ptr<qvs::ViewController> {
        auto page = std::make_shared<QVSDiscussDetailViewController>();
        page->setDiscussBean(std::move(post));
        return page;
    };
    // "发帖": the composer hands what it wrote to a new post page, which publishes it.
    CommunityOpeners::screens().postComposer = []() -> std::shared_ptr<qvs::ViewController> {
        return std::make_shared<QVSDiscussSendPostViewController>();
    };
    // A home card knows the post's id only.
    QVSMainPageViewController::openers().postPage = [](long aid) -> std::shared_ptr<qvs::ViewController> {
        auto page = std::make_shared<QVSDiscussDetailViewController>();
        page->detailType = RecordIdOnly;
        page->skipaid = aid;
        return page;
    };
    QVSMyPagedListController::openers().postPage = [](int detailType, long aid,
                                                      std::optional<long> cid) -> std::shared_ptr<qvs::ViewController> {
        auto page = std::make_shared<QVSDiscussDetailViewController>();
        page->detailType = detailType;
        page->skipaid = aid;
        page->skipcid = cid;
        return page;
    };
}
