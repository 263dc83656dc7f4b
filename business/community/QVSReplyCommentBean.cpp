/*
 * Reads a sub-comment and prepares two texts from it: serverContent keeps the text as sent, and
 * content is what the screen shows. The choice between them comes last, because it needs both the
 * text and toUserInfo.
 */
#include "business/community/QVSReplyCommentBean.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSTypeConverter.h"
#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;
using namespace QVSReplyValue;

QVSReplyCommentBean::QVSReplyCommentBean(const json* dic) { initWithDic(dic); }

void QVSReplyCommentBean::initWithDic(const json* dic)
{
    aid = number(dic, "aid").value_or(0);
    cid = number(dic, "cid").value_or(0);
    const json* counters = dictionary(dic, "commentNum");
    comment_num = number(counters, "commentNum").value_or(0);
    ding_num = number(counters, "dingNum").value_or(0);
    // Kept as an optional so that the test below can tell a missing text from an empty one.
    auto sent = shownText(dic, "content", TextLength::Long);
    serverContent = sent.value_or("");
    create_time = number(dic, "createTime").value_or(0);
    parentId = number(dic, "parentId").value_or(0);
    floor = number(dic, "floor").value_or(0);
    userInfo = std::make_shared<QVSUserInfoBean>(dictionary(dic, "user"));
    toUserInfo = std::make_shared<QVSUserInfoBean>(dictionary(dic, "touser"));
    status = number(dic, "status");
    type = number(dic, "type");
    userid = number(dic, "userid").value_or(0);

    long toUserId = toUserInfo->userid.value_or(0);
    // With userid 7 replied to, content gets the markup around the text; with userid 0 or no text
    // sent, it equals serverContent.
    if (sent && toUserId != 0)
        content = QVSTypeConverter::getReplyToUserString(toUserId, toUserInfo->nickname.value_or(""), *sent);
    else
        content = serverContent;
}
