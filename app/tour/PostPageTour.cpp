// A community post page with its floors, the floor filter open, and a new post being published
// (the progress strip under the bar, then the server's answer or the failure question).

#include <memory>

#include <nlohmann/json.hpp>

#include "UI/community/QVSDiscussDetailViewController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "app/tour/TourServerContent.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/controls/Button.h"
#include "basicframework/ColorExtension.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"

namespace {

void postTourWait(const std::function<bool()>& done) {
    qvs::RunLoop::main().runUntil(done, kTourReplyWait, qvs::RunLoop::ManualTime::Holds);
}

// A photo as a phone would take it: sky over a sea, with the sun.
qvs::ImagePtr postTourPhoto(std::uint32_t sky, std::uint32_t sea) {
    auto bitmap = qvs::Bitmap::create(800, 600, qvs::PixelFormat::RGBA);
    if (!bitmap) return nullptr;
    {
        qvs::Canvas canvas(bitmap, 1);
        canvas.setFillColor(ColorExtension::fromHexValue(sky));
        canvas.fillRect({0, 0, 800, 380});
        canvas.setFillColor(ColorExtension::fromHexValue(sea));
        canvas.fillRect({0, 380, 800, 220});
        canvas.setFillColor(ColorExtension::fromHexValue(0xffd54f));
        canvas.fillEllipse({560, 90, 140, 140});
    }
    return qvs::Image::make(bitmap);
}

}  // namespace

void postPageTour(HeadlessTour& tour) {
    // The post with the most floors, as the community list would hand it over.
    std::shared_ptr<QVSDiscussBean> post = tourServerContent::mostDiscussedPost();
    auto page = std::make_shared<QVSDiscussDetailViewController>();
    if (post) page->setDiscussBean(post);
    tour.push(page);
    postTourWait([&] { return page->floorCount() > 0 || !page->isRefreshing(); });
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("post-page-top");
    qvs::TableView& table = *page->table();
    if (page->floorCount() > 0) {
        double headHeight = table.tableHeaderView() ? table.tableHeaderView()->frame().height() : 0;
        table.setContentOffset({0, headHeight - 120});
        tour.advance(HeadlessTour::kSettle);
        tour.shoot("post-page-floors");
    }
    tour.tap(*page->selectButton(), "the floor filter arrow");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("post-page-filter");
    page->maskViewOnTap();
    tour.advance(HeadlessTour::kSettle);
    tour.backToHome();

    // A post just written by a signed-in writer, with two photos, published by the page. The
    // writer is known on this device only: the server may refuse the post, and the failure
    // question shows then.
    const nlohmann::json writer = {{"userid", 100002}, {"nickname", "小桃"}, {"headUrl", "http://127.0.0.1:1/h.jpg"},
                                   {"age", 27},        {"city", "成都"},    {"province", "四川"},
                                   {"sex", 1},         {"type", 1}};
    auto user = std::make_shared<QVSUserInfoBean>(&writer);
    bool signedIn = QVSUserDataCenter::shareInstance().storeUserInfo(user);
    auto written = std::make_shared<QVSDiscussBean>();
    nlohmann::json dic = {{"title", "隆鼻一个月，说说恢复"},
                          {"content", "消肿比想象中快，第三周就基本看不出来了。医生说要避免碰撞，眼镜先别戴。"},
                          {"mark", ""}};
    written->initWithDic(&dic);
    written->userid = user->userid;
    written->_userInfo = user;
    auto sending = std::make_shared<QVSDiscussDetailViewController>();
    sending->setDiscussBean(written);
    sending->setIsSendPost(true);
    sending->setSendImage(QVSDiscussDetailViewController::Pictures{postTourPhoto(0x81d4fa, 0x0277bd),
                                                                   postTourPhoto(0xffccbc, 0x5d4037)});
    tour.push(sending);
    tour.advance(0.5);
    tour.shoot("post-page-sending");
    tour.advance(0.6);
    postTourWait([&] { return !written->_isSending || sending->isAlerting(); });
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("post-page-sent");
    if (sending->isAlerting())
        for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    written->_isSending = false;
    tour.advance(HeadlessTour::kSettle);
    tour.backToHome();
    if (signedIn) QVSUserDataCenter::shareInstance().removeCurrentUser();
}
