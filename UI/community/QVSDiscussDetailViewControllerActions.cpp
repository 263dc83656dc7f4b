// What acts on the post itself: deleting it and what a share carries. The floor actions, the
// report and the share's steps are the record page's.

#include <nlohmann/json.hpp>

#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/basicUI/QVSShareContentHandler.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"

namespace {
constexpr char kPostDeleteFailedText[] = "删除失败";
}  // namespace

QVSLiveDetailViewController::ShareSubject QVSDiscussDetailViewController::shareSubject() const {
    ShareSubject subject;
    subject.aid = recordAid();
    subject.addressFormat = kPostAddressFormat;
    subject.hostSetting = kPostAddressHostSetting;
    subject.pageType = QVSShareContentHandler::CommunityPost;
    subject.shareKind = 2;
    if (!discussBean) return subject;
    subject.title = discussBean->title.value_or("");
    subject.summery = discussBean->summery.value_or("");
    subject.content = discussBean->content.value_or("");
    if (discussBean->_picUrls && !discussBean->_picUrls->empty()) subject.picture = discussBean->_picUrls->front();
    return subject;
}

void QVSDiscussDetailViewController::QVSLiveDetailMainCellDeleteButtonOnClick() {
    postDeleteAlert_ = std::make_shared<qvs::AlertView>("确定删除帖子?", "", this, "取消", std::vector<std::string>{"确定"});
    postDeleteAlert_->setTag(kDeletePostAlertTag);
    postDeleteAlert_->show();
}

void QVSDiscussDetailViewController::deletePostAlertClickedButtonAtIndex(long buttonIndex) {
    if (buttonIndex != 1) return;
    std::weak_ptr<int> alive = alive_;
    // The page leaves only once the server has let the post go; else it stays as it was.
    QVSDiscussBiz::shareInstance().requestDiscussDelete(
        nlohmann::json{{"aid", recordAid()}},
        [this, alive](long, const nlohmann::json* answer) {
            if (alive.expired()) return;
            if (!accepted(answer)) {
                showAlertView(messageOr(answer, kPostDeleteFailedText));
                return;
            }
            backAction();
        },
        [](long, const QVSNetworkError*) {});
}
