/*
 * Checks how the community beans turn a server dictionary into fields: pictures, flags, posts,
 * floors and sub-comments. Most tests walk a table of dictionaries, build a bean from each and
 * compare its members with the row. Building from a full reply and refreshing from a later one are
 * tested apart, because the two read counters, blank text and likes by different rules. Likes come
 * from a handler shared by the whole process, which the fixture empties around each test, so
 * liked() has to run before the bean that should see the like is built or refreshed.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSExtandBean.h"
#include "business/community/QVSPicBean.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserInfoBean.h"
#include "tests/business/BeanTestSupport.h"

using nlohmann::json;
using qvs::test::ptr;
using qvs::test::Strings;
using qvs::test::urls;

namespace {

using CommunityBeansTest = qvs::test::BeanTest;

// Five spaces, the text a post shows for a blank content or summery. The width is part of the
// expectation; title and mark fall back to an empty string instead.
const std::string kFive(5, ' ');

// The inputs that must read as an empty object.
const std::vector<std::optional<json>> kNothing = {std::nullopt, json::object(), json::array(), json("post"),
                                                   json(nullptr), json(3)};

}  // namespace

// Values of the wrong JSON type are converted where that makes sense and otherwise dropped: "12"
// reads as 12, true as 1, the number 5 as the address "5", while an array gives 0 and an object
// gives empty text. An absent or null url stays unset, but an absent desc becomes "".
TEST_F(CommunityBeansTest, PictureFields)
{
    const struct {
        std::optional<json> dic;
        std::optional<std::string> picurl;
        float width, height;
        int status;
        std::string desc;
    } cases[] = {
        {json{{"url", "http://p/a.jpg"}, {"w", 640}, {"h", 480.5}, {"status", 2}, {"desc", "术后第3天"}},
         "http://p/a.jpg", 640, 480.5f, 2, "术后第3天"},
        {json{{"desc", nullptr}, {"url", nullptr}}, std::nullopt, 0, 0, 0, ""},
        {json{{"w", "12"}, {"h", true}, {"status", "7"}, {"desc", "  "}}, std::nullopt, 12, 1, 7, "  "},
        {json{{"url", 5}, {"w", json::array()}, {"desc", json::object()}}, "5", 0, 0, 0, ""},
        {std::nullopt, std::nullopt, 0, 0, 0, ""},
        {json::array(), std::nullopt, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        QVSPicBean pic(ptr(c.dic));
        SCOPED_TRACE(c.dic ? c.dic->dump() : "nothing");
        EXPECT_EQ(pic.picurl, c.picurl);
        EXPECT_FLOAT_EQ(pic.width, c.width);
        EXPECT_FLOAT_EQ(pic.height, c.height);
        EXPECT_EQ(pic.status, c.status);
        EXPECT_EQ(pic.desc, c.desc);
    }
    // With no dictionary argument at all even desc stays unset, unlike a bean built from a null
    // dictionary, which gets "".
    QVSPicBean plain;
    EXPECT_EQ(plain.picurl, std::nullopt);
    EXPECT_EQ(plain.desc, std::nullopt);
}

// sendType is filled from the key adminPublish, not from a key of its own name. Both flags accept
// numbers and numeric strings, and null reads as 0.
TEST_F(CommunityBeansTest, ExtensionFlags)
{
    const struct {
        std::optional<json> dic;
        long isSpesial, sendType;
    } cases[] = {
        {json{{"isSpesial", 1}, {"adminPublish", 1}}, 1, 1},
        {json{{"isSpesial", nullptr}, {"adminPublish", "1"}}, 0, 1},
        {json::object(), 0, 0},
        {std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        QVSExtandBean flags(ptr(c.dic));
        EXPECT_EQ(flags.isSpesial, c.isSpesial);
        EXPECT_EQ(flags.sendType, c.sendType);
    }
    auto defaults = QVSExtandBean::defaults();
    EXPECT_EQ(defaults->isSpesial, 0);
    EXPECT_EQ(defaults->sendType, 0);
}

// Inputs of the wrong shape, such as an array, a string or a number, must behave like an empty
// object instead of throwing. The nested beans and lists must exist even then, so that screens can
// read through them without a null check.
TEST_F(CommunityBeansTest, PostFromNothingHasEveryDefault)
{
    for (const auto& dic : kNothing) {
        SCOPED_TRACE(dic ? dic->dump() : "nothing");
        QVSDiscussBean post(ptr(dic));
        EXPECT_EQ(post.aid, 0);
        EXPECT_EQ(post.comment_num, 0);
        EXPECT_EQ(post.ding_num, 0);
        EXPECT_EQ(post.view_num, 0);
        EXPECT_EQ(post.content, kFive);
        EXPECT_EQ(post.summery, kFive);
        EXPECT_EQ(post.create_time, 0);
        EXPECT_EQ(post.comment_time, 0);
        EXPECT_EQ(post.display, 0);
        EXPECT_EQ(post.hightlight, 0);
        EXPECT_EQ(post.istop, 0);
        EXPECT_EQ(post.mark, "");
        EXPECT_EQ(post.status, 0);
        EXPECT_EQ(post.title, "");
        EXPECT_EQ(post.userid, 0);
        EXPECT_EQ(post.score, 0);
        // ASSERT rather than EXPECT, because the next lines read through the pointer and would
        // crash the whole run if it were null.
        ASSERT_TRUE(post.expandInfo);
        EXPECT_EQ(post.expandInfo->isSpesial, 0);
        EXPECT_EQ(post.expandInfo->sendType, 0);
        ASSERT_TRUE(post._bigUrlsBean && post._bigUrls && post._picUrls);
        EXPECT_TRUE(post._bigUrlsBean->empty());
        EXPECT_TRUE(post._bigUrls->empty());
        EXPECT_TRUE(post._picUrls->empty());
        ASSERT_TRUE(post._userInfo);
        EXPECT_EQ(post._userInfo->userid, 0);
        // The user bean has a placeholder of its own, eleven spaces, not the five used for post
        // text.
        EXPECT_EQ(post._userInfo->nickname, std::string(11, ' '));
        EXPECT_FALSE(post._isLike);
        // Never read from a reply.
        EXPECT_EQ(post.type, std::nullopt);
        EXPECT_EQ(post.ID, std::nullopt);
        EXPECT_EQ(post.personHeadDataBo, std::nullopt);
        EXPECT_EQ(post.photo, std::nullopt);
    }
}

// Counters of a full reply sit inside articleNum, so ding_num must be 9 from there and not the 100
// placed beside it at top level. No post is liked in this test, so the like rule has no part in
// the result.
TEST_F(CommunityBeansTest, PostFields)
{
    json reply = {{"aid", 301},
                  {"articleNum", {{"commentNum", 4}, {"dingNum", 9}, {"viewNum", 120}}},
                  {"content", "  正文 "},
                  {"summery", "摘要"},
                  {"createTime", 1400000000},
                  {"commentTime", 1400000500},
                  {"display", 1},
                  {"hightlight", 1},
                  {"istop", 1},
                  {"mark", "精华"},
                  {"status", 2},
                  {"title", "标题"},
                  {"userid", 77},
                  {"score", 5},
                  {"dingNum", 100},  // top-level counters are not read here
                  {"user", {{"userid", 77}, {"nickname", "小美"}}}};
    QVSDiscussBean post(&reply);
    EXPECT_EQ(post.aid, 301);
    EXPECT_EQ(post.comment_num, 4);
    EXPECT_EQ(post.ding_num, 9);
    EXPECT_EQ(post.view_num, 120);
    EXPECT_EQ(post.content, "  正文 ");  // kept as sent
    EXPECT_EQ(post.summery, "摘要");
    EXPECT_EQ(post.create_time, 1400000000);
    EXPECT_EQ(post.comment_time, 1400000500);
    EXPECT_EQ(post.display, 1);
    EXPECT_EQ(post.hightlight, 1);
    EXPECT_EQ(post.istop, 1);
    EXPECT_EQ(post.mark, "精华");
    EXPECT_EQ(post.status, 2);
    EXPECT_EQ(post.title, "标题");
    EXPECT_EQ(post.userid, 77);
    EXPECT_EQ(post.score, 5);
    EXPECT_EQ(post._userInfo->nickname, "小美");
}

// Text made only of whitespace, empty text, null and a value that is no text all turn into the
// placeholder. One visible character is enough to keep the text as it came, with its outer spaces:
// " a " stays " a ".
TEST_F(CommunityBeansTest, PostTextPlaceholders)
{
    const struct {
        json content;
        std::string shown;
    } cases[] = {
        {"   ", kFive}, {" \n\t", kFive}, {"", kFive}, {nullptr, kFive}, {json::array(), kFive}, {"a", "a"}, {" a ", " a "},
    };
    for (const auto& c : cases) {
        json reply = {{"content", c.content}, {"summery", c.content}, {"title", c.content}};
        QVSDiscussBean post(&reply);
        EXPECT_EQ(post.content, c.shown) << c.content;
        EXPECT_EQ(post.summery, c.shown) << c.content;
    }
    // Title follows another rule: two spaces stay two spaces.
    json blankTitle = {{"title", "  "}};
    EXPECT_EQ(QVSDiscussBean(&blankTitle).title, "  ");
}

// A post in the liked cache shows the larger of the server's count and 1, so the user's own like
// is not contradicted by a zero. Liked post 301 with 0 or null shows 1, and with 7 shows 7. Post
// 302 is not liked and keeps 0 or 3.
TEST_F(CommunityBeansTest, LikedPostsShowAtLeastOneLike)
{
    liked(301);
    const struct {
        long aid;
        json dingNum;
        bool isLike;
        long shown;
    } cases[] = {
        {301, 0, true, 1}, {301, 7, true, 7}, {301, nullptr, true, 1}, {302, 0, false, 0}, {302, 3, false, 3},
    };
    for (const auto& c : cases) {
        json reply = {{"aid", c.aid}, {"articleNum", {{"dingNum", c.dingNum}}}};
        QVSDiscussBean post(&reply);
        EXPECT_EQ(post._isLike, c.isLike) << c.aid;
        EXPECT_EQ(post.ding_num, c.shown) << c.aid << " " << c.dingNum;
    }
}

// _bigUrls holds the addresses as sent. _picUrls holds the same ones when isSpesial is 1, and
// otherwise a smaller variant with ".260" put before the extension: a.jpg becomes a.260.jpg. A
// null extend counts as isSpesial 0. The third picture has no url and still takes a slot as "",
// which keeps the indexes of the three lists in step.
TEST_F(CommunityBeansTest, PostPictureLists)
{
    json photoes = json::array({{{"url", "http://pic.quvessa.cn/x/a.jpg"}, {"w", 800}}, {{"url", "http://pic.quvessa.cn/x/b.png"}}, {{"w", 1}}});
    const struct {
        json extend;
        Strings picUrls;
    } cases[] = {
        {{{"isSpesial", 1}}, {"http://pic.quvessa.cn/x/a.jpg", "http://pic.quvessa.cn/x/b.png", ""}},
        {{{"isSpesial", 0}}, {"http://pic.quvessa.cn/x/a.260.jpg", "http://pic.quvessa.cn/x/b.260.png", ""}},
        {nullptr, {"http://pic.quvessa.cn/x/a.260.jpg", "http://pic.quvessa.cn/x/b.260.png", ""}},
    };
    for (const auto& c : cases) {
        json reply = {{"photoes", photoes}, {"extend", c.extend}};
        QVSDiscussBean post(&reply);
        EXPECT_EQ(urls(post._bigUrls), (Strings{"http://pic.quvessa.cn/x/a.jpg", "http://pic.quvessa.cn/x/b.png", ""}));
        EXPECT_EQ(urls(post._picUrls), c.picUrls) << c.extend;
        ASSERT_EQ(post._bigUrlsBean->size(), 3u);
        EXPECT_FLOAT_EQ((*post._bigUrlsBean)[0]->width, 800);
        // The picture bean keeps the address unset; only the url lists turn it into "".
        EXPECT_EQ((*post._bigUrlsBean)[2]->picurl, std::nullopt);
    }
}

// A refresh reads its counters from the top level, not from articleNum, and leaves a field alone
// when its key is absent or null. It also skips the placeholder and the like minimum that apply
// when a post is built.
TEST_F(CommunityBeansTest, RefreshOverwritesOnlyWhatTheReplyHolds)
{
    liked(301);
    json original = {{"aid", 301},
                     {"articleNum", {{"commentNum", 4}, {"dingNum", 0}, {"viewNum", 9}}},
                     {"content", "旧"},
                     {"commentTime", 50},
                     {"title", "旧标题"},
                     {"extend", {{"isSpesial", 0}}},
                     {"photoes", json::array({{{"url", "http://p/a.jpg"}}})},
                     {"user", {{"userid", 1}}}};
    QVSDiscussBean post(&original);
    post.type = 2;
    // Held so that the end of the test can show that the refresh left the flags in place.
    auto flags = post.expandInfo;

    json onlyTitle = {{"title", "新标题"}};
    // A copy taken before the refresh, with only the title changed by hand afterwards. Comparing
    // the two dictionaries shows that no other table field moved. summery and _userInfo are not in
    // the bean's table, so they are compared on their own.
    QVSDiscussBean expected = post;
    post.refreshWithDic(&onlyTitle);
    expected.title = "新标题";
    EXPECT_EQ(QVSBeanField::beanDictionary(post), QVSBeanField::beanDictionary(expected));
    EXPECT_EQ(post.summery, expected.summery);
    EXPECT_EQ(post._userInfo, expected._userInfo);

    // Names nearly every refreshable key at once. The post was liked as 301 and so showed 1 for a
    // server count of 0; the plain 0 expected below shows that the minimum is not applied again.
    json published = {{"aid", 302},           {"commentNum", 1},  {"dingNum", 0},      {"viewNum", 3},
                      {"content", "  "},      {"createTime", 99}, {"display", 1},      {"hightlight", 1},
                      {"istop", 1},           {"mark", "m"},      {"status", 1},       {"userid", 8},
                      {"score", 4},           {"summery", "s"},   {"commentTime", 77}, {"title", nullptr},
                      {"user", {{"userid", 8}}}, {"photoes", json::array({{{"url", "http://p/c.jpg"}}})}};
    post.refreshWithDic(&published);
    EXPECT_EQ(post.aid, 302);
    EXPECT_EQ(post.comment_num, 1);
    EXPECT_EQ(post.ding_num, 0);  // no like rule here
    EXPECT_EQ(post.view_num, 3);
    EXPECT_EQ(post.content, "  ");  // no placeholder here
    EXPECT_EQ(post.create_time, 99);
    EXPECT_EQ(post.display, 1);
    EXPECT_EQ(post.hightlight, 1);
    EXPECT_EQ(post.istop, 1);
    EXPECT_EQ(post.mark, "m");
    EXPECT_EQ(post.status, 1);
    EXPECT_EQ(post.userid, 8);
    EXPECT_EQ(post.score, 4);
    EXPECT_EQ(post.summery, "s");
    EXPECT_EQ(post.title, "新标题");         // null counts as missing
    EXPECT_EQ(post.comment_time, 50);       // never refreshed
    EXPECT_EQ(post.expandInfo, flags);      // kept
    EXPECT_TRUE(post._isLike);              // kept
    EXPECT_EQ(post.type, 2);
    EXPECT_EQ(post._userInfo->userid, 8);
    // New pictures are shown at full size.
    EXPECT_EQ(urls(post._bigUrls), Strings{"http://p/c.jpg"});
    // The kept flags still say isSpesial 0, for which a newly built post would list the ".260"
    // variant. A refresh puts the full address in both lists.
    EXPECT_EQ(urls(post._picUrls), Strings{"http://p/c.jpg"});
    EXPECT_EQ(post._bigUrlsBean->size(), 1u);
}

// The field table is found by class name and must be the same object as the static one. Names are
// compared in order, so moving an entry fails here too. Members such as summery, score and the
// picture lists are not part of the table.
TEST_F(CommunityBeansTest, PostTableFields)
{
    const QVSBeanClass* table = QVSBeanClass::named("QVSDiscussBean");
    ASSERT_EQ(table, &QVSDiscussBean::staticBeanClass());
    Strings names;
    for (const auto& field : table->fields())
        names.push_back(field.name());
    EXPECT_EQ(names, (Strings{"_ID", "aid", "comment_num", "comment_time", "content", "create_time", "ding_num",
                              "display", "hightlight", "istop", "personHeadDataBo", "status", "title", "userid",
                              "view_num", "photo", "mark", "type"}));
    auto bean = table->create();
    ASSERT_TRUE(std::dynamic_pointer_cast<QVSDiscussBean>(bean));
    // The table calls this field _ID while the member is ID, so writing through the table and
    // reading the member proves that the two are joined.
    table->field("_ID")->set(*bean, 12);
    EXPECT_EQ(std::dynamic_pointer_cast<QVSDiscussBean>(bean)->ID, 12);
}

// Floor counters sit inside a commentNum object, so the outer dingNum of 9 is ignored, and a
// commentNum that is the plain number 3 gives 0 for both. Liked floor 55 shows at least 1. Unlike
// a post's status, a floor's stays unset when it is absent or null.
TEST_F(CommunityBeansTest, FloorFields)
{
    liked(55);
    const struct {
        json dic;
        long cid, commentNum, dingNum;
        std::optional<long> status;
        bool isLike;
    } cases[] = {
        {{{"cid", 54}, {"commentNum", {{"commentNum", 4}, {"dingNum", 2}}}, {"dingNum", 9}, {"status", 1}}, 54, 4, 2, 1,
         false},
        {{{"cid", 55}, {"commentNum", {{"dingNum", 0}}}}, 55, 0, 1, std::nullopt, true},
        {{{"cid", 55}, {"commentNum", {{"dingNum", 6}}}, {"status", nullptr}}, 55, 0, 6, std::nullopt, true},
        {{{"cid", 56}, {"commentNum", 3}}, 56, 0, 0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        QVSReplyBean floor(&c.dic);
        SCOPED_TRACE(c.dic.dump());
        EXPECT_EQ(floor.cid, c.cid);
        EXPECT_EQ(floor.comment_num, c.commentNum);
        EXPECT_EQ(floor.ding_num, c.dingNum);
        EXPECT_EQ(floor.status, c.status);
        EXPECT_EQ(floor.isLike, c.isLike);
    }
    // Floor text falls back to "" and not to the five spaces of a post. pics and userInfo exist,
    // but replys stays null: the bean alone does not fill it.
    for (const auto& dic : kNothing) {
        QVSReplyBean floor(ptr(dic));
        EXPECT_EQ(floor.aid, 0);
        EXPECT_EQ(floor.cid, 0);
        EXPECT_EQ(floor.content, "");
        EXPECT_EQ(floor.create_time, 0);
        EXPECT_EQ(floor.userid, 0);
        EXPECT_EQ(floor.floor, 0);
        EXPECT_EQ(floor.status, std::nullopt);
        ASSERT_TRUE(floor.pics && floor.userInfo);
        EXPECT_TRUE(floor.pics->empty());
        EXPECT_EQ(floor.userInfo->userid, 0);
        EXPECT_EQ(floor.replys, nullptr);
        EXPECT_FALSE(floor.isOnefloor);
    }
    json full = {{"aid", 3}, {"content", "评论"}, {"createTime", 9}, {"userid", 4}, {"floor", 1},
                 {"user", {{"userid", 4}}}, {"photoes", json::array({{{"url", "u1"}}, {{"url", "u2"}}})}};
    QVSReplyBean floor(&full);
    EXPECT_EQ(floor.aid, 3);
    EXPECT_EQ(floor.content, "评论");
    EXPECT_EQ(floor.create_time, 9);
    EXPECT_EQ(floor.userid, 4);
    EXPECT_EQ(floor.floor, 1);
    EXPECT_EQ(floor.userInfo->userid, 4);
    ASSERT_EQ(floor.pics->size(), 2u);
    EXPECT_EQ((*floor.pics)[1]->picurl, "u2");
}

// A floor that was just sent has cid 0 until the reply brings its real id. The like belongs to
// that id, so the refresh has to look it up again for 90. Here commentNum is a plain top-level
// number, the count of 0 stays 0 although the floor is liked, and the null content keeps the text
// that was sent.
TEST_F(CommunityBeansTest, FloorRefreshReadsTopLevelCountersAndTheLikeAgain)
{
    json sent = {{"cid", 0}, {"content", "刚发的"}, {"floor", 3}, {"commentNum", {{"dingNum", 5}}}};
    QVSReplyBean floor(&sent);
    // The same list the floor holds, kept to prove below that the refresh fills it in place and
    // that a holder of the list sees the new picture.
    auto pics = floor.pics;
    liked(90);
    json reply = {{"cid", 90},      {"aid", 2},        {"commentNum", 4},  {"dingNum", 0}, {"createTime", 8},
                  {"status", 1},    {"userid", 6},     {"content", nullptr}, {"user", {{"userid", 6}}},
                  {"photoes", json::array({{{"url", "p"}}})}};
    floor.refreshFromDic(&reply);
    EXPECT_EQ(floor.cid, 90);
    EXPECT_EQ(floor.aid, 2);
    EXPECT_EQ(floor.comment_num, 4);
    EXPECT_EQ(floor.ding_num, 0);
    EXPECT_EQ(floor.create_time, 8);
    EXPECT_EQ(floor.status, 1);
    EXPECT_EQ(floor.userid, 6);
    EXPECT_EQ(floor.content, "刚发的");
    EXPECT_EQ(floor.floor, 3);
    EXPECT_EQ(floor.userInfo->userid, 6);
    EXPECT_TRUE(floor.isLike);
    // The screen's list was refilled, not replaced.
    EXPECT_EQ(floor.pics, pics);
    ASSERT_EQ(pics->size(), 1u);
    EXPECT_EQ((*pics)[0]->picurl, "p");

    QVSReplyBean built;  // a floor made in code has no list yet
    built.refreshFromDic(&reply);
    ASSERT_TRUE(built.pics);
    EXPECT_EQ(built.pics->size(), 1u);
    // Moving the floor from liked id 90 to 91 must clear isLike, so the flag is worked out anew
    // and not only ever switched on.
    json unlike = {{"cid", 91}};
    built.refreshFromDic(&unlike);
    EXPECT_FALSE(built.isLike);
}

// A sub-comment addressed to a user shows a link to that user before its text, while serverContent
// keeps the plain text. For userid 12, name Ann and text "hi", content becomes the link, a colon
// and "hi". Userid 0 or an absent touser means nobody is addressed, and empty text gets no link
// either.
TEST_F(CommunityBeansTest, SubCommentContent)
{
    const struct {
        json dic;
        std::string content, serverContent;
    } cases[] = {
        {{{"content", "好的"}, {"touser", {{"userid", 0}, {"nickname", "Ann"}}}}, "好的", "好的"},
        {{{"content", "hi"}, {"touser", {{"userid", 12}, {"nickname", "Ann"}}}},
         "回复<a href='userid:12'>Ann</a>:hi", "hi"},
        {{{"touser", {{"userid", 12}, {"nickname", "Ann"}}}}, "", ""},
        {{{"content", "hi"}}, "hi", "hi"},
        {{{"content", "hi"}, {"touser", nullptr}}, "hi", "hi"},
    };
    for (const auto& c : cases) {
        QVSReplyCommentBean reply(&c.dic);
        EXPECT_EQ(reply.content, c.content) << c.dic;
        EXPECT_EQ(reply.serverContent, c.serverContent) << c.dic;
        // Both user beans exist even when touser is absent or null.
        ASSERT_TRUE(reply.toUserInfo && reply.userInfo);
    }
    json full = {{"aid", 1}, {"cid", 2}, {"commentNum", {{"commentNum", 3}, {"dingNum", 4}}}, {"createTime", 5},
                 {"parentId", 6}, {"floor", 7}, {"status", 8}, {"type", 9}, {"userid", 10}, {"user", {{"userid", 10}}}};
    QVSReplyCommentBean reply(&full);
    EXPECT_EQ(reply.aid, 1);
    EXPECT_EQ(reply.cid, 2);
    EXPECT_EQ(reply.comment_num, 3);
    EXPECT_EQ(reply.ding_num, 4);
    EXPECT_EQ(reply.create_time, 5);
    EXPECT_EQ(reply.parentId, 6);
    EXPECT_EQ(reply.floor, 7);
    EXPECT_EQ(reply.status, 8);
    EXPECT_EQ(reply.type, 9);
    EXPECT_EQ(reply.userid, 10);
    EXPECT_EQ(reply.userInfo->userid, 10);
    // An empty reply leaves toUserInfo with userid 0, the value that keeps the link out of
    // content. status and type stay unset rather than 0.
    for (const auto& dic : kNothing) {
        QVSReplyCommentBean empty(ptr(dic));
        EXPECT_EQ(empty.parentId, 0);
        EXPECT_EQ(empty.status, std::nullopt);
        EXPECT_EQ(empty.type, std::nullopt);
        EXPECT_EQ(empty.content, "");
        EXPECT_EQ(empty.toUserInfo->userid, 0);
    }
}
