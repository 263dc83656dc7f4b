// The post composer filled with a title, a text and photos, and the post page it opens while the
// new post is being sent (the progress strip under the bar). A writer known on this device only
// is signed in: the server may refuse the post, and the failure question is closed then.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDiscussSendPostViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourPicks.h"
#include "app/tour/TourScenes.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/panels/AlertPanel.h"

namespace {

// Reads the top screen of the root navigation at the moment of the call and waits for nothing. The
// result is null without an app or root, and also when the top screen is of another kind, as when
// the composer is still there.
std::shared_ptr<QVSDiscussDetailViewController> postComposerTourPage() {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (!app || !app->rootViewController) return nullptr;
    return std::dynamic_pointer_cast<QVSDiscussDetailViewController>(app->rootViewController->topViewController());
}

}  // namespace

void postComposerTour(HeadlessTour& tour) {
    const nlohmann::json writer = {{"userid", 100003}, {"nickname", "小鹿"}, {"headUrl", "http://127.0.0.1:1/h.jpg"},
                                   {"age", 25},        {"city", "杭州"},    {"province", "浙江"},
                                   {"sex", 1},         {"type", 1}};
    auto user = std::make_shared<QVSUserInfoBean>(&writer);
    const bool signedIn = QVSUserDataCenter::shareInstance().storeUserInfo(user);

    auto composer = std::make_shared<QVSDiscussSendPostViewController>();
    tour.push(composer);
    tour.shoot("post-composer-empty");

    // A photo tourPick() can't give is left out; when all three are missing,
    // finishSelectedImages() is not called and the scene goes on without photos.
    auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    for (const char* name : {"Landscape_1.jpg", "Portrait_1.jpg", "Landscape_3.jpg"})
        if (auto pick = tourPick(name)) picks->push_back(pick);
    if (!picks->empty()) {
        composer->finishSelectedImages(picks);
        tour.advance(HeadlessTour::kSettle);
    }
    // type() takes no target, so the field has to be tapped, and given time to settle, before its
    // text is typed.
    tour.tap(*composer->titleTextField(), "title");
    tour.advance(HeadlessTour::kSettle);
    tour.input().type("隆鼻一个月，说说恢复");
    tour.tap(*composer->contentTextView(), "text");
    tour.advance(HeadlessTour::kSettle);
    tour.input().type("消肿比想象中快，第三周就基本看不出来了。医生说要避免碰撞，眼镜先别戴。");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("post-composer-typing");
    tour.input().type("\n");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("post-composer");

    tour.tap(*composer->sendButton(), "发布");
    tour.advance(0.6);
    auto page = postComposerTourPage();
    if (!page || !page->discussBean) {
        tour.fail("发布 opened no post page");
        tour.backToHome();
        return;
    }
    tour.shoot("post-sending");
    auto post = page->discussBean;
    tour.advance(0.5);
    // Three things end the wait: the bean is no longer sending, the page asks its failure
    // question, or kTourReplyWait runs out. Running out is no failure here, so the steps below
    // can't assume that an answer came.
    qvs::RunLoop::main().runUntil([&] { return !post->_isSending || page->isAlerting(); }, kTourReplyWait,
                                  qvs::RunLoop::ManualTime::Holds);
    tour.advance(HeadlessTour::kSettle);
    // visiblePanels() isn't limited to the page's own question, so whatever panel is up gets
    // closed.
    if (page->isAlerting())
        for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    // After the failure question or a timeout the flag can still be set; it is cleared by hand
    // before the page is left.
    post->_isSending = false;
    tour.advance(HeadlessTour::kSettle);
    tour.backToHome();
    // Nothing is removed here unless storing the writer succeeded above.
    if (signedIn) QVSUserDataCenter::shareInstance().removeCurrentUser();
}
