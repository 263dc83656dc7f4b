#include "business/user/QVSMyMessageBean.h"

#include <nlohmann/json.hpp>

#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;
using namespace QVSReplyValue;

namespace {

enum MessageType : long {
    kSystem = 1,
    kCommentOnRecord = 2,
    kCommentOnPost = 3,
    kReplyUnderPost = 4,
    kSharedRecord = 5,
    kReplyUnderRecord = 6,
};

}  // namespace

QVSMyMessageBean::QVSMyMessageBean(const json* dic) { initWithDic(dic); }

void QVSMyMessageBean::initWithDic(const json* dic)
{
    *this = QVSMyMessageBean();
    msgid = number(dic, "msgId").value_or(0);
    type = number(dic, "msgType").value_or(0);
    time = number(dic, "createTime").value_or(0);
    userInfo = std::make_shared<QVSUserInfoBean>(dictionary(dic, "formUser"));

    switch (static_cast<int>(*type)) {
    case kSystem:
        content = shownText(dictionary(dic, "sys"), "content", TextLength::Long).value_or(spaces(8));
        break;
    case kCommentOnRecord:
    case kCommentOnPost: {
        const json* article = dictionary(dic, "article");
        aid = number(article, "aid").value_or(0);
        cid = number(article, "cid").value_or(0);
        content = shownText(article, "comment", TextLength::Long).value_or(spaces(8));
        break;
    }
    case kReplyUnderPost:
    case kReplyUnderRecord: {
        const json* comment = dictionary(dic, "comment");
        aid = number(comment, "aid").value_or(0);
        scid = number(comment, "sourceCid").value_or(0);
        cid = number(comment, "cid").value_or(0);
        content = shownText(comment, "comment", TextLength::Long).value_or(spaces(9));
        scontent = shownText(comment, "sourceComment", TextLength::Long).value_or(spaces(13));
        break;
    }
    case kSharedRecord: {
        const json* sysArticle = dictionary(dic, "sysArticle");
        aid = number(sysArticle, "aid").value_or(0);
        content = shownText(sysArticle, "title", TextLength::Short).value_or(spaces(11));
        break;
    }
    default:
        break;
    }
}
