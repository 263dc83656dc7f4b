/*
 * Drives the discussion requests of QVSDiscussBiz against a scripted server and checks the path
 * and body sent, the order of callbacks and toasts, and what is left in the caller's dictionary
 * and in the list cache. A test scripts its replies, starts the request inside run() and then
 * reads what the blocks recorded in `seen`. The paging dictionary is shared with the request,
 * which writes hasNext, pn and index back into it. The cache works in the background, so a test
 * has to wait for saves or finish reads before it looks at the outcome. Publications upload their
 * photos first and send the text last.
 */
#include "business/community/QVSDiscussBiz.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSDiscussService.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussRequest.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "platform/foundation/RunLoop.h"
#include "tests/business/photo/PhotoUploadFixture.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

// The two times are far apart so that a test can tell which one a bean shows: post 2 has 1002 as
// its create time and 5002 as its comment time.
json post(long aid) { return {{"aid", aid}, {"title", "t"}, {"createTime", 1000 + aid}, {"commentTime", 5000 + aid}}; }

// A null hasNext leaves the key out altogether, which stands for a reply that says nothing about
// further pages.
json discussListReply(const json& elements, const json& hasNext) {
    json obj = {{"listData", elements}};
    if (!hasNext.is_null()) obj["hasNext"] = hasNext;
    return {{"code", 0}, {"obj", obj}};
}

// Adds typed blocks and a list request to the photo upload fixture. The blocks write into locals
// of the test by reference, so those locals must live until the request has answered.
class DiscussBizTest : public qvs::test::PhotoUploadTest {
protected:
    QVSDiscussBiz& biz() { return QVSDiscussBiz::shareInstance(); }

    // The request gets the same object the test holds, not a copy, so the test can read what the
    // request wrote into it.
    static QVSPagedParams dictionary(json values) { return std::make_shared<json>(std::move(values)); }

    // Keeps a null pointer apart from a JSON value: wasNothing tells whether the pointer was null,
    // and in that case result is left as it was.
    QVSDiscussBiz::ValueBlock value(std::optional<json>& result, bool& wasNothing) {
        return [this, &result, &wasNothing](long code, const json* v) {
            seen.events.push_back("success");
            seen.code = code;
            wasNothing = v == nullptr;
            if (v) result = *v;
        };
    }
    // Records which photo failed and the results of the photos stored before it.
    QVSDiscussBiz::PhotoFailBlock photoFail(long& index, json& results) {
        return [this, &index, &results](long i, const json& r) {
            seen.events.push_back("photo failure");
            index = i;
            results = r;
        };
    }

    // Runs one post-list request answered by `reply`.
    QVSDiscussBiz::DiscussList discusses(const QVSPagedParams& params, long type) {
        // A request that failed and one that answered an empty list both give an empty list here,
        // so a caller that cares must also check seen.events.
        std::optional<QVSDiscussBiz::DiscussList> list;
        run([&] { biz().requestDiscuss(params, type, keep(list), fail()); });
        return list.value_or(QVSDiscussBiz::DiscussList{});
    }
};

// Type 0 asks for a first page. Its beans are stamped with the list's type, and in lists 0 and 2
// create_time is replaced by comment_time, so post 1 shows 5001. The newest list keeps its own
// 1001. A further page gets neither the stamp nor the replaced time.
TEST_F(DiscussBizTest, PostListsMarkTheirFirstPageAndKeepItForTheCache) {
    const json page = discussListReply({post(1), post(2)}, true);
    server.onRegex("GET", ".*", FixtureReply::json(page.dump()));
    struct Case {
        const char* name;
        long listType;
        long type;  // 0 first page
        const char* path;
        std::optional<long> beanType;
        bool commentTimeShown;
    };
    const Case cases[] = {
        {"all, first page", 0, 0, "/api/article/list/1", 0, true},
        {"newest, first page", 1, 0, "/api/article/listnewest/1", 1, false},
        {"highlighted, first page", 2, 0, "/api/article/listhightlight/1", 2, true},
        {"all, further page", 0, 1, "/api/article/list/1", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Request 0 below must be the one this case sent, not one from the case before.
        server.clearRequests();
        auto params = dictionary({{"type", c.listType}, {"page", 1}});
        auto list = discusses(params, c.type);
        EXPECT_EQ(seen.events, events({"success"}));
        EXPECT_EQ(server.request(0).path, c.path);
        EXPECT_EQ((*params)["hasNext"], true);
        ASSERT_EQ(list.size(), 2u);
        for (const auto& discuss : list) {
            EXPECT_EQ(discuss->type, c.beanType);
            EXPECT_EQ(discuss->create_time, c.commentTimeShown ? discuss->comment_time : 1000 + *discuss->aid);
        }
    }
    // Each first page was kept as the server sent it, and the cache answers it with code 1.
    QVSJsonListCache::waitForSaves();
    // Equality with the whole reply shows that the type stamp and the replaced times live only in
    // the beans and are not written to the file.
    for (int listType : {0, 1, 2}) EXPECT_EQ(QVSDiscussService::shareInstance().getDiscussBeansInFile(listType), page);
    auto params = dictionary({{"type", 1}});
    // Compared only with null after the callback. The ids are copied out while the callback still
    // has the list at hand.
    const QVSDiscussBiz::DiscussList* cached = nullptr;
    std::vector<long> aids;
    long code = -1;
    biz().requestDiscussCacheData(params, [&](long c, const QVSDiscussBiz::DiscussList* list) {
        code = c;
        cached = list;
        for (const auto& d : *list) {
            aids.push_back(d->aid.value_or(-1));
            EXPECT_EQ(d->type, 1);
        }
    });
    // Lets the pending read finish and deliver its answer; until then code is still -1.
    QVSJsonListCache::finishReads();
    EXPECT_EQ(code, 1);
    EXPECT_NE(cached, nullptr);
    EXPECT_EQ(aids, (std::vector<long>{1, 2}));
    EXPECT_EQ((*params)["hasNext"], true);
}

TEST_F(DiscussBizTest, ListRepliesFailOrEndAsForEveryList) {
    // A further page that is no JSON ends the paging without a toast; a refused first page
    // reaches the caller and the toast, and the cache keeps what it had.
    QVSDiscussService::shareInstance().saveDiscussInFile(discussListReply({post(5)}, true).dump(), 0);
    server.on("GET", "/api/article/list/2", FixtureReply::text("<html>"));
    auto params = dictionary({{"type", 0}, {"page", 2}, {"hasNext", true}});
    auto list = discusses(params, 1);
    EXPECT_EQ(seen.events, events({"success"}));
    EXPECT_TRUE(list.empty());
    // The end of paging is told by removing the key, not by setting it to false. The dictionary
    // started with hasNext true, so a key left alone would promise another page.
    EXPECT_FALSE(params->contains("hasNext"));

    server.on("GET", "/api/article/list/1", FixtureReply::json(R"({"code":3,"message":"维护中"})"));
    params = dictionary({{"type", 0}, {"page", 1}});
    discusses(params, 0);
    EXPECT_EQ(seen.events, events({"failure", "toast"}));
    EXPECT_EQ(seen.code, 3);
    EXPECT_EQ(seen.toasts, std::vector<json>{"维护中"});
    // The page saved at the start of the test is still there: a refused reply is not written over
    // it.
    EXPECT_EQ(QVSDiscussService::shareInstance().getDiscussBeansInFile(0), discussListReply({post(5)}, true));
}

// A file that is absent, corrupt or not an object answers code 1 with a null list, so the code
// alone does not tell whether anything was found. A kept reply that carries a refusal gives no
// answer at all. One whose obj is null answers with an empty list.
TEST_F(DiscussBizTest, CacheReadAnswersOnTheMainLoop) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // what list 3's file holds
        std::vector<std::string> events;
        bool list;
    };
    const Case cases[] = {
        {"no file", std::nullopt, {"code 1"}, false},
        {"corrupt file", "{\"code\":0,", {"code 1"}, false},
        {"a list, not a reply", "[1,2]", {"code 1"}, false},
        {"refused reply", R"({"code":3,"obj":{"listData":[{"aid":1}]}})", {}, false},
        {"kept reply", discussListReply({post(8), post(9)}, false).dump(), {"code 1"}, true},
        {"kept reply without a list", R"({"code":0,"obj":null})", {"code 1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto folder = QVSDiscussService::listCache().folder();
        ASSERT_TRUE(folder);
        // Removes the file behind list 3, so that the "no file" case really has none and no case
        // sees the file of the one before.
        std::filesystem::remove(std::filesystem::path(*folder) / "discussmine.json");
        if (c.file) {
            // If the save failed, the case would quietly test the absent file instead, hence
            // ASSERT.
            ASSERT_TRUE(QVSDiscussService::shareInstance().saveDiscussInFile(*c.file, 3));
        }
        auto params = dictionary({{"type", 3}});
        std::vector<std::string> answers;
        // Unset means a null list and 0 means an empty one; the last case depends on that
        // difference.
        std::optional<std::size_t> count;
        biz().requestDiscussCacheData(params, [&](long code, const QVSDiscussBiz::DiscussList* list) {
            answers.push_back("code " + std::to_string(code));
            if (list) {
                count = list->size();
                for (const auto& d : *list) EXPECT_EQ(d->type, 3);
            }
        });
        EXPECT_TRUE(answers.empty()) << "read off the main thread, answered on the main loop";
        QVSJsonListCache::finishReads();
        EXPECT_EQ(answers, c.events);
        EXPECT_EQ(count.has_value(), c.list);
        // hasNext is written whenever a list is delivered, even for the reply whose obj is null
        // and names no such key.
        EXPECT_EQ(params->contains("hasNext"), c.list);
        // Reading the cache must not fall back to the network, whatever the file holds.
        EXPECT_EQ(server.requestCount(), 0u);
    }
}

// All three floor requests build the same structure: subComments become replys, the first floor is
// marked, and so is the first sub-comment within it. Floor 12 comes without subComments and still
// gets an empty list, although the floor bean on its own would leave replys null.
TEST_F(DiscussBizTest, FloorsCarryTheirSubComments) {
    const json floors = json::array({
        {{"cid", 11}, {"floor", 1}, {"subComments", {{{"cid", 111}}, {{"cid", 112}}}}},
        {{"cid", 12}, {"floor", 2}},
    });
    using FloorCall = std::function<void(QVSPagedParams, QVSDiscussBiz::FloorListBlock, QVSFailBlock)>;
    // The call is wrapped because the methods differ: the two lists take a page type and the jump
    // does not.
    struct Case {
        const char* name;
        FloorCall call;
        const char* path;
    };
    const Case cases[] = {
        {"all floors", [&](auto p, auto s, auto f) { biz().requestDiscussComments(p, 0, s, f); },
         "/api/comment/42/list/1"},
        {"author's floors", [&](auto p, auto s, auto f) { biz().requestDiscussOwner(p, 0, s, f); },
         "/api/comment/42/owner/9001/1"},
        {"jump to a comment", [&](auto p, auto s, auto f) { biz().requestCommentSkip(p, s, f); },
         "/api/comment/skip/42/112"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.onRegex("GET", ".*", FixtureReply::json(discussListReply(floors, false).dump()));
        std::optional<QVSDiscussBiz::FloorList> list;
        run([&] {
            // One dictionary serves all three calls, and each path takes what it needs: aid 42 in
            // all of them, userid 9001 for the author's floors, cid 112 for the jump and page 1
            // for the two lists.
            c.call(dictionary({{"aid", 42}, {"userid", 9001}, {"cid", 112}, {"page", 1}}), keep(list), fail());
        });
        EXPECT_EQ(server.request(0).path, c.path);
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 2u);
        const auto& first = *(*list)[0];
        const auto& second = *(*list)[1];
        EXPECT_TRUE(first.isOnefloor);
        // Both ASSERTs guard the indexing below, which would read past the end if a sub-comment
        // were lost.
        ASSERT_TRUE(first.replys);
        ASSERT_EQ(first.replys->size(), 2u);
        EXPECT_EQ((*first.replys)[0]->cid, 111);
        EXPECT_TRUE((*first.replys)[0]->isonefloor);
        EXPECT_FALSE((*first.replys)[1]->isonefloor);
        EXPECT_FALSE(second.isOnefloor);
        ASSERT_TRUE(second.replys);
        EXPECT_TRUE(second.replys->empty());
    }
}

// The caller asks about comment 555 without knowing its page. The reply says page 3 and row 7, and
// these replace the pn of 1 that the caller put in.
TEST_F(DiscussBizTest, JumpToACommentLeavesItsPageAndRowInTheDictionary) {
    server.on("GET", "/api/comment/skip/42/555",
              FixtureReply::json(
                  R"({"code":0,"obj":{"pn":3,"index":7,"hasNext":true,"listData":[{"cid":555,"floor":21}]}})"));
    auto params = dictionary({{"aid", 42}, {"cid", 555}, {"pn", 1}});
    // Copied inside the callback to show that the dictionary is already filled when success is
    // called. A check made only after run() would also pass if it were filled too late.
    json seenInCallback;
    run([&] {
        biz().requestCommentSkip(
            params,
            [&](long code, const QVSDiscussBiz::FloorList& floors) {
                seen.events.push_back("success");
                seen.code = code;
                seenInCallback = *params;
                EXPECT_EQ(floors.size(), 1u);
            },
            fail());
    });
    EXPECT_EQ(seenInCallback["pn"], 3);
    EXPECT_EQ(seenInCallback["index"], 7);
    EXPECT_EQ(seenInCallback["hasNext"], true);

    // A reply that names no page leaves none behind.
    server.on("GET", "/api/comment/skip/42/555", FixtureReply::json(discussListReply(json::array(), nullptr).dump()));
    run([&] {
        biz().requestCommentSkip(
            params, [&](long, const auto&) { seen.events.push_back("success"); }, fail());
    });
    // The same dictionary still held page 3 and row 7 from the first jump. They must be removed,
    // or the caller would scroll to a place that belongs to the earlier answer.
    EXPECT_FALSE(params->contains("pn"));
    EXPECT_FALSE(params->contains("index"));
}

// Covers the requests around a single post: the sub-comments of one floor, the head post and a
// reply to a floor.
TEST_F(DiscussBizTest, SubCommentsHeadPostAndReply) {
    server.on("GET", "/api/comment/sub/11/list/1",
              FixtureReply::json(discussListReply({{{"cid", 111}}, {{"cid", 112}}}, true).dump()));
    std::optional<QVSDiscussBiz::ReplyCommentList> subs;
    run([&] { biz().requestDetailComments(dictionary({{"cid", 11}, {"page", 1}}), 0, keep(subs), fail()); });
    ASSERT_TRUE(subs);
    ASSERT_EQ(subs->size(), 2u);
    EXPECT_FALSE((*subs)[0]->isonefloor);  // only floors mark their first sub-comment

    server.on("GET", "/api/article/one/42", FixtureReply::json(json{{"code", 0}, {"obj", post(42)}}.dump()));
    // The head post takes its type from the dictionary, not from the separate argument: 7 is
    // passed both times, yet the bean shows 2 when the dictionary says 2 and stays unset when it
    // names no type.
    for (const auto& [params, type] : {std::pair{json{{"aid", 42}, {"type", 2}}, std::optional<long>(2)},
                                       std::pair{json{{"aid", 42}}, std::optional<long>()}}) {
        std::optional<std::shared_ptr<QVSDiscussBean>> head;
        // The init capture gives the lambda a plain name, since a structured binding cannot be
        // captured directly before C++20.
        run([&, &params = params] { biz().requestDiscussHeadPost(params, 7, keep(head), fail()); });
        ASSERT_TRUE(head && *head);
        EXPECT_EQ((*head)->aid, 42);
        EXPECT_EQ((*head)->type, type);
        EXPECT_EQ((*head)->create_time, 1042);  // the post's own time
    }
    // An unreadable head post is a failure with a toast, unlike an unreadable further page of a
    // list, which quietly ends the paging.
    server.on("GET", "/api/article/one/43", FixtureReply::text("<html>"));
    std::optional<std::shared_ptr<QVSDiscussBean>> none;
    run([&] { biz().requestDiscussHeadPost({{"aid", 43}}, 0, keep(none), fail()); });
    EXPECT_EQ(seen.events, events({"failure", "toast"}));
    EXPECT_EQ(seen.toasts, std::vector<json>{"请求失败咯"});

    // The caller gets the new comment's id itself, 888, and not the obj around it.
    server.on("POST", "/api/comment/sub/11/publish", FixtureReply::json(R"({"code":0,"obj":{"cid":888}})"));
    std::optional<json> cid;
    bool nothing = true;
    run([&] {
        biz().requestSendReplyComment({{"cid", 11}, {"userid", 0}, {"content", "同问"}}, value(cid, nothing), fail());
    });
    EXPECT_EQ(seen.events, events({"success"}));
    EXPECT_EQ(cid, json(888));
    // cid goes into the path and the userid of 0 is left out, so only the text remains in the
    // body. Requests have piled up through this test, so the last one is the reply.
    EXPECT_EQ(json::parse(server.request(server.requestCount() - 1).body), json({{"content", "同问"}}));
}

// Each photo is uploaded by its own request, then one publication carries the results in photo
// order. A resend puts the earlier results ahead of the new ones, and without any result the
// photoes key is left out instead of being sent empty. A post sends only title and content from
// its dictionary. A comment without photos sends its dictionary whole, but with a photo only aid,
// content and photoes.
TEST_F(DiscussBizTest, PublishingSendsThePhotosResultsInOrder) {
    using Publish = void (QVSDiscussBiz::*)(const json&, const QVSPhotoList&, QVSDiscussBiz::ValueBlock,
                                            QVSDiscussBiz::PhotoFailBlock, QVSFailBlock);
    // Results of an earlier attempt, which a resend passes on without uploading anything for them.
    const json earlier = {{{"url", "e1"}}, {{"url", "e2"}}};
    struct Case {
        const char* name;
        Publish publish;
        json params;
        std::vector<std::string> photos;
        const char* path;
        json body;
    };
    const Case cases[] = {
        {"post without photos",
         &QVSDiscussBiz::requestSendPost,
         {{"title", "鼻子"}, {"content", "第三天"}, {"extra", 1}},
         {},
         "/api/article/publish",
         {{"title", "鼻子"}, {"content", "第三天"}}},
        {"post with two photos",
         &QVSDiscussBiz::requestSendPost,
         {{"title", "鼻子"}, {"content", "第三天"}},
         {"Landscape_1", "Portrait_1"},
         "/api/article/publish",
         {{"title", "鼻子"}, {"content", "第三天"}, {"photoes", {picture(1), picture(2)}}}},
        {"resend, earlier photos only",
         &QVSDiscussBiz::requestReSendPost,
         {{"title", "a"}, {"content", "b"}, {"sendSuccessImgBeans", earlier}},
         {},
         "/api/article/publish",
         {{"title", "a"}, {"content", "b"}, {"photoes", earlier}}},
        {"resend, earlier and one new",
         &QVSDiscussBiz::requestReSendPost,
         {{"title", "a"}, {"content", "b"}, {"sendSuccessImgBeans", earlier}},
         {"Portrait_6"},
         "/api/article/publish",
         {{"title", "a"}, {"content", "b"}, {"photoes", {earlier[0], earlier[1], picture(1)}}}},
        {"resend, none earlier",
         &QVSDiscussBiz::requestReSendPost,
         {{"title", "a"}, {"content", "b"}, {"sendSuccessImgBeans", json::array()}},
         {"Portrait_6"},
         "/api/article/publish",
         {{"title", "a"}, {"content", "b"}, {"photoes", {picture(1)}}}},
        {"resend, nothing",
         &QVSDiscussBiz::requestReSendPost,
         {{"title", "a"}, {"content", "b"}, {"sendSuccessImgBeans", json::array()}},
         {},
         "/api/article/publish",
         {{"title", "a"}, {"content", "b"}}},
        {"comment without photos",
         &QVSDiscussBiz::requestSendComment,
         {{"aid", 77}, {"content", "好"}, {"x", 1}},
         {},
         "/api/comment/77/publish",
         {{"aid", 77}, {"content", "好"}, {"x", 1}}},
        {"comment with a photo",
         &QVSDiscussBiz::requestSendComment,
         {{"aid", 77}, {"content", "好"}, {"x", 1}},
         {"Landscape_1"},
         "/api/comment/77/publish",
         {{"aid", 77}, {"content", "好"}, {"photoes", {picture(1)}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // Set again for each case, so that its first upload is answered by stored(1) however many
        // uploads the case before made.
        answerUploads({stored(1), stored(2)});
        server.onRegex("POST", "/api/(article|comment)/.*", FixtureReply::json(R"({"code":0,"obj":{"aid":99}})"));
        QVSPhotoList photos;
        for (const auto& name : c.photos) photos.push_back(photo(name));
        std::optional<json> obj;
        bool nothing = true;
        long index = -1;
        json results;
        run([&] { (biz().*c.publish)(c.params, photos, value(obj, nothing), photoFail(index, results), fail()); });
        EXPECT_EQ(seen.events, events({"success"}));
        EXPECT_EQ(obj, json({{"aid", 99}}));
        // Two photos make three requests. ASSERT, because the lines below index the uploads and
        // then the publication by the photo count.
        ASSERT_EQ(server.requestCount(), c.photos.size() + 1);
        for (std::size_t i = 0; i < c.photos.size(); ++i) EXPECT_EQ(upload(i).type, "0");
        auto sent = server.request(c.photos.size());
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(json::parse(sent.body), c.body);
    }
}

// A refusal (the server's code, an error status) stored nothing; a reply that could not be read
// or never came whole may have been stored: the failure tells them apart as a write's does.
TEST_F(DiscussBizTest, PublishingFailuresTellARefusalFromALostAnswer) {
    struct Case {
        const char* name;
        FixtureReply reply;
        json toast;
        std::optional<long> code;  // nothing: the transfer's own code
        bool error;
        bool mayHaveLanded;
    };
    // The server's own message is shown when a reply with status 200 carries one; otherwise the
    // general text appears, even for the message inside the 208 reply. Code 0 without an obj still
    // fails, but the server may have stored the post, so mayHaveLanded is true. Code 9 and status
    // 500 are refusals and give false.
    const Case cases[] = {
        {"refused", FixtureReply::json(R"({"code":9,"message":"含有敏感词"})"), "含有敏感词", 9, false, false},
        {"no obj, no message", FixtureReply::json(R"({"code":0})"), "请求失败咯", 0, false, true},
        {"null obj", FixtureReply::json(R"({"code":0,"obj":null,"message":"稍后再试"})"), "稍后再试", 0, false, true},
        {"not json", FixtureReply::text("<html>"), "请求失败咯", -1, false, true},
        {"empty", FixtureReply::text(""), "请求失败咯", -1, false, true},
        {"http 500", FixtureReply::text("", 500), "请求失败咯", 500, true, false},
        {"status 208 with a message", FixtureReply::json(R"({"code":1,"message":"登录过期"})", 208), "请求失败咯", 0,
         true, false},
        {"cut short", FixtureReply::json(R"({"code":0,"obj":{"aid":1,"title":"a"}})").cutShort(), "请求失败咯",
         std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/api/article/publish", c.reply);
        std::optional<json> obj;
        bool nothing = true;
        long index = -1;
        json results;
        // Stays unset if the failure block is not called, which a plain false would hide.
        std::optional<bool> mayHaveLanded;
        // The fixture's block is wrapped, not replaced: the new one asks its question while the
        // error is at hand and then passes both values on, so that `seen` still records the
        // failure.
        QVSFailBlock failed = fail();
        run([&] {
            biz().requestSendPost({{"title", "a"}, {"content", "b"}}, {}, value(obj, nothing), photoFail(index, results),
                                  [&](long code, const QVSNetworkError* error) {
                                      // Both values are needed. Code 0 comes without an error when
                                      // obj is absent, which may have landed, and with an error
                                      // for status 208, which has not.
                                      mayHaveLanded = QVSBasicBiz::writeMayHaveLanded(code, error);
                                      failed(code, error);
                                  });
        });
        EXPECT_EQ(seen.events, events({"failure", "toast"}));
        // The code of a transfer that was cut short is not pinned down, so that case checks only
        // the error and the answer about landing.
        if (c.code) EXPECT_EQ(seen.code, *c.code);
        EXPECT_EQ(seen.hadError, c.error);
        EXPECT_EQ(mayHaveLanded, c.mayHaveLanded);
        EXPECT_EQ(seen.toasts, std::vector<json>{c.toast});
    }
}

// The second upload is refused, so the photo block gets index 1, counted from zero, and the one
// result stored before it. The general failure block is not called as well; the caller hears of
// the failure once.
TEST_F(DiscussBizTest, AFailedPhotoStopsThePublication) {
    answerUploads({stored(1), FixtureReply::json(R"({"code":3,"message":"x"})")});
    // Scripted although no publication is expected: if one were sent, it would be answered and
    // show up in the events and in the request count.
    server.on("POST", "/api/article/publish", FixtureReply::json(R"({"code":0,"obj":{}})"));
    std::optional<json> obj;
    bool nothing = true;
    long index = -1;
    json results;
    run([&] {
        biz().requestSendPost({{"title", "a"}, {"content", "b"}}, {photo("Landscape_1"), photo("Portrait_1")},
                              value(obj, nothing), photoFail(index, results), fail());
    });
    EXPECT_EQ(seen.events, events({"photo failure", "toast"}));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(results, json::array({picture(1)}));
    EXPECT_EQ(seen.toasts, std::vector<json>{"请求失败咯"});
    EXPECT_EQ(server.requestCount(), 2u);  // two uploads, no publication
    for (std::size_t i = 0; i < server.requestCount(); ++i) EXPECT_EQ(server.request(i).path, "/api/imgupload");
}

// For a deletion, only an error status counts as a failure here. A reply of {"code":5} reaches the
// success block whole, with 0 as the code, and an unreadable one reaches it as a null pointer. The
// caller has to look into the reply to learn of a refusal.
TEST_F(DiscussBizTest, DeletionsHandTheReplyOnWhateverItSays) {
    using Delete = void (QVSDiscussBiz::*)(const json&, QVSDiscussBiz::ValueBlock, QVSFailBlock);
    const std::tuple<const char*, Delete, json, const char*> operations[] = {
        {"post", &QVSDiscussBiz::requestDiscussDelete, {{"aid", 42}}, "/api/article/42/delete"},
        {"comment", &QVSDiscussBiz::requestDeleteReplyComment, {{"cid", 555}}, "/api/comment/555/delete"},
    };
    for (const auto& [name, operation, params, path] : operations) {
        SCOPED_TRACE(name);
        const ReplyCase cases[] = {
            {"refused", FixtureReply::json(R"({"code":5})"), events({"success"}), 0, nullptr},
            {"not json", FixtureReply::text("<html>"), events({"success"}), 0, nullptr},
            {"http 500", FixtureReply::text("", 500), events({"failure", "toast"}), 500, "请求失败咯"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            server.on("POST", path, c.reply);
            std::optional<json> reply;
            // Starts false, so that true can only come from a success block that received a null
            // pointer.
            bool nothing = false;
            run([&, operation = operation, &params = params] {
                (biz().*operation)(params, value(reply, nothing), fail());
            });
            expectSeen(c);
            if (std::string(c.name) == "refused") {
                EXPECT_EQ(reply, json({{"code", 5}}));
            }
            if (std::string(c.name) == "not json") {
                EXPECT_TRUE(nothing);
            }
        }
    }
    // The retired deletion calls nothing: not on a request's reply, nor when the retired
    // request's own delay has passed.
    bool called = false;
    // Earlier cases have already sent requests, so the check compares with this count and not with
    // zero.
    const std::size_t asked = server.requestCount();
    biz().deleteComment(
        {{"cid", 1}}, [&](long, const json*) { called = true; }, [&](long, auto) { called = true; });
    // Goes one past the delay, so that a callback timed for it would be due; settle() then gives
    // anything still waiting the chance to run.
    qvs::RunLoop::main().advance(QVSDiscussRequest::kDeleteCommentDelay + 1);
    settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(server.requestCount(), asked);
}

}  // namespace

// A first page nested far too deep for the walk that keeps it, or with junk after a NUL,
// fails as a malformed reply does; the kept page stays and a kept one as deep reads as none.
TEST_F(DiscussBizTest, HostileFirstPageFailsAndLeavesTheKeptPage) {
    const int deep = 100'000;
    json element = post(7);
    // A marker to be replaced in the finished text. Building the nesting as a json value would
    // make dump() itself recurse once for each level.
    element["deep"] = "DEEP";
    std::string nested = discussListReply(json::array({element}), true).dump();
    // The 6 is the length of the marker with its quotes, so the brackets become a bare array in
    // place of a string.
    nested.replace(nested.find("\"DEEP\""), 6, std::string(deep, '[') + std::string(deep, ']'));
    // Appending '\0' as a char keeps the NUL and the text after it in the std::string, so the body
    // is longer than a C string reader would see. Up to the NUL it is a complete, valid reply.
    const std::pair<const char*, std::string> cases[] = {
        {"nested 100,000 deep", nested},
        {"junk after a NUL", discussListReply({post(7)}, true).dump() + '\0' + "junk"},
    };
    const json kept = discussListReply({post(5)}, true);
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        // Written anew for each case, so that each one proves by itself that the kept page
        // survives.
        QVSDiscussService::shareInstance().saveDiscussInFile(kept.dump(), 0);
        server.on("GET", "/api/article/list/1", FixtureReply::json(body));
        auto list = discusses(dictionary({{"type", 0}, {"page", 1}}), 0);
        EXPECT_EQ(seen.events, events({"failure", "toast"}));
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(QVSDiscussService::shareInstance().getDiscussBeansInFile(0), kept);
    }
    // Put in the cache directly, without a request to turn it down first, so the outcome rests on
    // the cache alone: the too deep page must come back as null, and not as the page kept before.
    QVSDiscussService::shareInstance().saveDiscussInFile(nested, 0);
    EXPECT_TRUE(QVSDiscussService::shareInstance().getDiscussBeansInFile(0).is_null());
}
