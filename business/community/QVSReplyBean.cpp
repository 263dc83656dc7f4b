/*
 * Fills a comment floor from a server reply in two ways: initWithDic() sets each field it reads,
 * with defaults, while refreshFromDic() merges a partial reply into an existing floor. Both finish
 * by asking the shared like handler about the floor's cid, so cid has to be read before that.
 */
#include "business/community/QVSReplyBean.h"

#include <nlohmann/json.hpp>

#include "business/community/QVSPresentValue.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;
using namespace QVSReplyValue;
using QVSPresentValue::readNumber;
using QVSPresentValue::readText;

QVSReplyBean::QVSReplyBean(const json* dic) { initWithDic(dic); }

void QVSReplyBean::initWithDic(const json* dic)
{
    aid = number(dic, "aid").value_or(0);
    cid = number(dic, "cid").value_or(0);
    const json* counters = dictionary(dic, "commentNum");
    comment_num = number(counters, "commentNum").value_or(0);
    ding_num = number(counters, "dingNum").value_or(0);
    content = shownText(dic, "content", TextLength::Long).value_or("");
    create_time = number(dic, "createTime").value_or(0);
    // Created even without a "user", so the pointer is not null after this call.
    userInfo = std::make_shared<QVSUserInfoBean>(dictionary(dic, "user"));
    status = number(dic, "status");
    userid = number(dic, "userid").value_or(0);
    floor = number(dic, "floor").value_or(0);
    pics = QVSPicBean::picBeans(array(dic, "photoes"));

    isLike = QVSMyLikeHandler::defaultHandler().isLike(cid);
    // The user's own like must be visible: a liked floor with 0 likes shows 1, while one with 4
    // keeps 4.
    if (isLike && ding_num == 0)
        ding_num = 1;
}

void QVSReplyBean::refreshFromDic(const json* dic)
{
    readNumber(dic, "aid", aid);
    readNumber(dic, "cid", cid);
    readNumber(dic, "commentNum", comment_num);
    readText(dic, "content", TextLength::Long, content);
    readNumber(dic, "createTime", create_time);
    readNumber(dic, "dingNum", ding_num);
    // Without a "user" the present commenter is kept instead of being replaced by defaults.
    if (const json* user = dictionary(dic, "user"))
        userInfo = std::make_shared<QVSUserInfoBean>(user);
    readNumber(dic, "status", status);
    readNumber(dic, "userid", userid);
    readNumber(dic, "floor", floor);
    if (const json* photoes = array(dic, "photoes")) {
        // The floor's list is shared with the screen: refill it in place.
        auto fresh = QVSPicBean::picBeans(photoes);
        // Moving into the existing vector keeps the pointer that others hold, but references to
        // its old elements become invalid. An empty array clears the list; a missing one leaves it
        // alone.
        if (pics)
            *pics = std::move(*fresh);
        else
            pics = std::move(fresh);
    }
    isLike = QVSMyLikeHandler::defaultHandler().isLike(cid);
}
