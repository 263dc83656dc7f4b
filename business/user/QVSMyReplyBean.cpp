#include "business/user/QVSMyReplyBean.h"

#include <nlohmann/json.hpp>

#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;
using namespace QVSReplyValue;

namespace {

enum ReplyType : long {
    kOnRecord = 1,
    kOnPost = 2,
    kUnderPost = 3,
    kUnderRecord = 4,
};

}  // namespace

QVSMyReplyBean::QVSMyReplyBean(const json* dic) { initWithDic(dic); }

void QVSMyReplyBean::initWithDic(const json* dic)
{
    *this = QVSMyReplyBean();
    replyType = number(dic, "type").value_or(0);
    const json* comment = dictionary(dic, "comment");
    content = shownText(comment, "content", TextLength::Long).value_or(spaces(9));
    aid = number(comment, "aid").value_or(0);
    cid = number(comment, "cid").value_or(0);
    replyTime = number(comment, "createTime").value_or(0);

    switch (static_cast<int>(*replyType)) {
    case kOnRecord:
    case kOnPost: {
        const json* toArticle = dictionary(dic, "toArticle");
        toaid = number(toArticle, "aid").value_or(0);
        userInfo = std::make_shared<QVSUserInfoBean>(dictionary(toArticle, "user"));
        replyTitle = shownText(toArticle, "title", TextLength::Short).value_or(spaces(8));
        break;
    }
    case kUnderPost:
    case kUnderRecord: {
        const json* toComment = dictionary(dic, "toComment");
        tocid = number(toComment, "cid").value_or(0);
        toaid = number(toComment, "aid").value_or(0);
        userInfo = std::make_shared<QVSUserInfoBean>(dictionary(toComment, "user"));
        replyTitle = shownText(toComment, "content", TextLength::Long).value_or(spaces(5));
        break;
    }
    default:
        break;
    }
}
