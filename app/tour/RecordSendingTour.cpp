// A record being sent from the record page: signed in as a sample user, a record with two
// photos goes into her newest diary; the page is shot as it starts, mid-way with the strip at
// the publishing step, with the leave question, and when it is done. Against a server that
// knows neither her nor her diaries the send fails: the resend question is shown and answered
// by giving up. The scene ends signed out, whatever the replies were.

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSProcessView.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "app/tour/TourSignIn.h"
#include "basicframework/DateExtension.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/panels/AlertView.h"

namespace {

// Runs the clock on in small steps, with the server's replies taken between them.
bool sendingTourRun(HeadlessTour& tour, const std::function<bool()>& done, double seconds = 8) {
    for (double run = 0; run < seconds && !done(); run += 0.1) {
        tour.advance(0.1);
        qvs::RunLoop::main().runUntil(done, 0.05, qvs::RunLoop::ManualTime::Holds);
    }
    return done();
}

bool sendingTourWait(const std::function<bool()>& done) {
    return qvs::RunLoop::main().runUntil(done, kTourReplyWait, qvs::RunLoop::ManualTime::Holds);
}

// The sample user's newest diary; 0 when she cannot sign in or keeps none.
long sendingTourOwnDiary() {
    // The page shows the composed record under the signed-in user.
    auto user = tourSignIn("13800000001", [](const auto& done) { return sendingTourWait(done); });
    if (!user || !QVSUserDataCenter::shareInstance().storeUserInfo(user)) return 0;
    auto answer = std::make_shared<TourAnswer<long>>();
    QVSUserBiz::shareInstance().requestMyLike(
        std::make_shared<nlohmann::json>(nlohmann::json{{"page", 1}}), 0,
        [answer](long, const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
            if (!lives.empty() && lives.front()) answer->value = lives.front()->gid.value_or(0);
            answer->answered = true;
        },
        [answer](long, const QVSNetworkError*) { answer->answered = true; });
    sendingTourWait([&answer] { return answer->answered; });
    return answer->value;
}

std::shared_ptr<QVSLivePostBean> sendingTourRecord(long gid) {
    auto bean = std::make_shared<QVSLivePostBean>();
    bean->gid = gid;
    bean->postTitle = "双眼皮";
    bean->recordDate = DateExtension::stringWithDateFormat(qvs::WallClock::now(), "yyyy-MM-dd");
    bean->isToday = true;
    bean->painLevel = 2;
    bean->content = "拆线第二天，肿胀消了不少，眼睛终于能睁开了。复诊时间记在 www.quvessa.cn 上。";
    bean->isJustnowSend = true;
    bean->jusnowContentPics = std::make_shared<std::vector<qvs::ImagePtr>>();
    for (const char* name : {"guide_1.png", "guide_2.png"})
        if (qvs::ImagePtr picture = qvs::Image::named(name)) bean->jusnowContentPics->push_back(picture);
    return bean;
}

std::shared_ptr<qvs::AlertView> sendingTourAlert(const std::shared_ptr<QVSLiveDetailViewController>& page, long tag) {
    auto alert = tag == QVSLiveDetailViewController::kSendingAlertTag ? page->sendingAlert() : page->sendFailAlert();
    return alert && alert->isVisible() ? alert : nullptr;
}

}  // namespace

void recordSendingTour(HeadlessTour& tour) {
    const long gid = sendingTourOwnDiary();
    auto page = std::make_shared<QVSLiveDetailViewController>();
    page->isSendPost = true;
    page->postBean = sendingTourRecord(gid);
    page->sendPostType = QVSLiveDetailViewController::SendRecordOnly;
    tour.push(page);
    tour.shoot("record-sending-start");

    // Mid-way: the photos are up and the strip stands at the publishing step.
    auto failed = [&] { return sendingTourAlert(page, QVSLiveDetailViewController::kSendFailAlertTag) != nullptr; };
    sendingTourRun(tour, [&] { return page->processView->endValue >= 0.5 || failed(); });
    if (!failed()) {
        tour.shoot("record-sending-midway");
        if (auto back = page->navigationBar ? page->navigationBar->backBtn() : nullptr) {
            tour.tap(*back, "back while sending");
            tour.advance(0.5);
            tour.shoot("record-sending-leave-question");
            // A send that fails meanwhile (no diary of hers found) asks to resend instead.
            if (auto alert = sendingTourAlert(page, QVSLiveDetailViewController::kSendingAlertTag))
                tour.tap(*alert->buttonAtIndex(0), QVSLiveDetailViewController::kKeepWaitingTitle);
            else if (!failed())
                tour.fail("no leave question while sending");
            tour.advance(0.5);
        }
        sendingTourRun(tour, [&] { return !page->postBean->isSending || failed(); });
        tour.advance(HeadlessTour::kSettle);
        // The published photos come from the picture host.
        qvs::RunLoop::main().runUntil([] { return false; }, 1.5, qvs::RunLoop::ManualTime::Holds);
        tour.advance(1.2);
    }
    if (auto alert = sendingTourAlert(page, QVSLiveDetailViewController::kSendFailAlertTag)) {
        tour.shoot("record-send-failed");
        tour.tap(*alert->buttonAtIndex(1), QVSLiveDetailViewController::kGiveUpTitle);
    } else {
        tour.shoot("record-sent");
        if (auto back = page->navigationBar ? page->navigationBar->backBtn() : nullptr) tour.tap(*back, "back after the send");
    }
    tour.advance(HeadlessTour::kSettle);
    // Whatever the server said (a sign-in kept with no diary found, a reply that made no sense),
    // the scenes after this one start signed out, as they expect.
    QVSUserBiz::shareInstance().loginOut();
}
