/*
 * Checks how two beans turn a JSON reply into fields, largely by tables with one row per reply.
 * The type number in the reply selects the nested object that is read. A field that the type does
 * not use stays unset, while one that it uses but the reply lacks gets a default: 0 for an id, a
 * run of blanks for a text. Each row is parsed, handed over by pointer and compared field by
 * field, so 0 and unset are told apart.
 */
#include "business/user/QVSMyMessageBean.h"
#include "business/user/QVSMyReplyBean.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;

namespace {

// The length matters, as the defaults differ only in their number of spaces: 8 for the content of
// type 1, 11 for that of type 5.
std::string blanks(int n) { return std::string(n, ' '); }

// Empty braces in a row mean that the field must be unset, which is not equal to 0. The ids stand
// as aid, cid, scid and not in the order of the reply: the row of type 6 has sourceCid 2 before
// cid 3 but expects 1, 3, 2.
struct MessageCase {
    const char* reply;
    std::optional<long> aid, cid, scid;
    std::optional<std::string> content, scontent;
};

// toArticle is read for types 1 and 2, where tocid stays unset, and toComment for 3 and 4. The
// rows with type 5 or no type set none of these and make no user.
struct ReplyCase {
    const char* reply;
    std::optional<long> toaid, tocid;
    std::optional<std::string> replyTitle;
    bool hasUser;
};

}  // namespace

TEST(QVSMyMessageBean, ReadsTheNestedObjectOfItsType)
{
    const MessageCase cases[] = {
        {R"({"msgType": 1, "sys": {"content": "欢迎"}})", {}, {}, {}, "欢迎", {}},
        {R"({"msgType": 1})", {}, {}, {}, blanks(8), {}},
        {R"({"msgType": 2, "article": {"aid": 7, "cid": 8, "comment": "好看"}})", 7, 8, {}, "好看", {}},
        {R"({"msgType": 3, "article": {}})", 0, 0, {}, blanks(8), {}},
        {R"({"msgType": 4, "comment": {"cid": 9}})", 0, 9, 0, blanks(9), blanks(13)},
        {R"({"msgType": 6, "comment": {"aid": 1, "sourceCid": 2, "cid": 3, "comment": "c", "sourceComment": "s"}})", 1, 3,
         2, "c", "s"},
        {R"({"msgType": 5})", 0, {}, {}, blanks(11), {}},
        {R"({"msgType": 5, "sysArticle": {"aid": 4, "title": "日记"}})", 4, {}, {}, "日记", {}},
        {R"({"msgType": 7, "sys": {"content": "x"}, "article": {"aid": 1}})", {}, {}, {}, {}, {}},
        {R"({"msgType": 4, "comment": "not an object"})", 0, 0, 0, blanks(9), blanks(13)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const json reply = json::parse(c.reply);
        QVSMyMessageBean bean(&reply);
        EXPECT_EQ(bean.aid, c.aid);
        EXPECT_EQ(bean.cid, c.cid);
        EXPECT_EQ(bean.scid, c.scid);
        EXPECT_EQ(bean.content, c.content);
        EXPECT_EQ(bean.scontent, c.scontent);
        // No row holds msgId or createTime, so both fall to 0 whatever the type; the user is made
        // even without formUser.
        EXPECT_EQ(bean.msgid, 0);
        EXPECT_EQ(bean.time, 0);
        ASSERT_TRUE(bean.userInfo);
    }
}

TEST(QVSMyMessageBean, CommonKeysAndMissingInput)
{
    const json reply = json::parse(
        R"({"msgId": 31, "msgType": 2, "createTime": 1400000001, "formUser": {"userid": 5, "nickname": "阿花"}})");
    QVSMyMessageBean bean(&reply);
    EXPECT_EQ(bean.msgid, 31);
    EXPECT_EQ(bean.type, 2);
    EXPECT_EQ(bean.time, 1400000001);
    EXPECT_EQ(bean.userInfo->userid, 5);
    EXPECT_EQ(bean.userInfo->nickname, "阿花");

    for (const json& input : {json(), json::array(), json::object()}) {
        // The JSON null is turned into a null pointer, so that no reply at all is tried as well as
        // one of the wrong kind. Type 0 selects no nested object, so content and aid stay unset.
        QVSMyMessageBean empty(input.is_null() ? nullptr : &input);
        EXPECT_EQ(empty.type, 0);
        EXPECT_EQ(empty.msgid, 0);
        EXPECT_EQ(empty.time, 0);
        ASSERT_TRUE(empty.userInfo);
        EXPECT_EQ(empty.userInfo->nickname, blanks(11));
        EXPECT_FALSE(empty.content);
        EXPECT_FALSE(empty.aid);
    }
}

TEST(QVSMyReplyBean, ReadsWhatTheCommentAnswersByItsType)
{
    const ReplyCase cases[] = {
        {R"({"type": 1, "toArticle": {"aid": 4, "title": "第3天", "user": {"userid": 8}}})", 4, {}, "第3天", true},
        {R"({"type": 2, "toArticle": {"aid": 4}})", 4, {}, blanks(8), true},
        {R"({"type": 2})", 0, {}, blanks(8), true},
        {R"({"type": 3, "toComment": {"aid": 6}})", 6, 0, blanks(5), true},
        {R"({"type": 3, "toComment": {}})", 0, 0, blanks(5), true},
        {R"({"type": 4, "toComment": {"cid": 2, "aid": 6, "content": "原评论"}})", 6, 2, "原评论", true},
        {R"({"type": 5, "toArticle": {"aid": 1}, "toComment": {"cid": 1}})", {}, {}, {}, false},
        {R"({})", {}, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const json reply = json::parse(c.reply);
        QVSMyReplyBean bean(&reply);
        EXPECT_EQ(bean.toaid, c.toaid);
        EXPECT_EQ(bean.tocid, c.tocid);
        EXPECT_EQ(bean.replyTitle, c.replyTitle);
        EXPECT_EQ(bool(bean.userInfo), c.hasUser);
    }
}

TEST(QVSMyReplyBean, TheUsersOwnComment)
{
    const json reply = json::parse(
        R"({"type": 1, "comment": {"content": "谢谢", "aid": 11, "cid": 12, "createTime": 1400000002},
            "toArticle": {"user": {"userid": 8, "nickname": "作者"}}})");
    QVSMyReplyBean bean(&reply);
    EXPECT_EQ(bean.replyType, 1);
    EXPECT_EQ(bean.content, "谢谢");
    EXPECT_EQ(bean.aid, 11);
    EXPECT_EQ(bean.cid, 12);
    EXPECT_EQ(bean.replyTime, 1400000002);
    EXPECT_EQ(bean.userInfo->userid, 8);
    EXPECT_EQ(bean.userInfo->nickname, "作者");

    for (const json& input : {json(), json("x"), json::object()}) {
        QVSMyReplyBean empty(input.is_null() ? nullptr : &input);
        EXPECT_EQ(empty.replyType, 0);
        // The user's own text does not depend on the type, so it has its 9 blanks even without
        // input; replyTitle does depend on it and stays unset.
        EXPECT_EQ(empty.content, blanks(9));
        EXPECT_EQ(empty.aid, 0);
        EXPECT_EQ(empty.cid, 0);
        EXPECT_EQ(empty.replyTime, 0);
        EXPECT_FALSE(empty.replyTitle);
        EXPECT_FALSE(empty.userInfo);
    }
}
