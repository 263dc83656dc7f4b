/*
 * Runs single and batch photo uploads through the shared QVSPhotoBiz against a scripted server,
 * then decodes the received parts to see what was really sent. Uploads go out one at a time: a
 * batch collects the stored pictures in photo order and stops at its first failure, and anything
 * asked for meanwhile waits behind it. A single upload reports failure by callback and toast, a
 * batch by callback alone with the failed index and the results so far. Tests settle after the
 * answer, so that extra answers or requests would show.
 */
#include "business/photo/QVSPhotoBiz.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/ImageExtension.h"
#include "business/community/QVSPicBean.h"
#include "tests/business/photo/PhotoUploadFixture.h"
#include "tests/support/RunLoopPump.h"

using nlohmann::json;
using qvs::test::FixtureReply;
using qvs::test::ReplyLatch;

namespace {

class PhotoBizTest : public qvs::test::PhotoUploadTest {
protected:
    QVSPhotoBiz& biz() { return QVSPhotoBiz::shareInstance(); }

    // A batch job's answer: "success" with code 0 or "failure" with the index, and the results.
    struct Batch {
        std::vector<std::string> events;
        // Means the code after a success and the zero-based photo index after a failure; -99 is
        // neither.
        long codeOrIndex = -99;
        json results;
    };
    // Both callbacks keep a reference to `batch`, so it must outlive the job.
    QVSPhotoBiz::BatchSuccessBlock batchSuccess(Batch& batch) {
        return [&batch](long code, const json& results) {
            batch.events.push_back("success");
            batch.codeOrIndex = code;
            batch.results = results;
        };
    }
    QVSPhotoBiz::BatchFailBlock batchFail(Batch& batch) {
        return [&batch](long index, const json& results) {
            batch.events.push_back("failure");
            batch.codeOrIndex = index;
            batch.results = results;
        };
    }
    // Runs a job to its answer, then until every request is answered: a second answer or a
    // stray request shows by then.
    Batch runJob(const QVSPhotoList& photos) {
        Batch batch;
        biz().uploadPhotos(photos, batchSuccess(batch), batchFail(batch));
        EXPECT_TRUE(qvs::test::pumpUntil([&] { return !batch.events.empty(); }, qvs::test::kHangGuardSeconds));
        settle();
        return batch;
    }

    // Two landscapes around a portrait: the differing sizes make a swapped photo noticeable.
    static QVSPhotoList threePhotos() { return {photo("Landscape_1"), photo("Portrait_1"), photo("Landscape_6")}; }
};

TEST_F(PhotoBizTest, SingleUploadSendsTheAvatarScaledAsTypeTwo) {
    server.on("POST", "/api/imgupload", stored(7));
    // Two levels to check: the optional is empty if success never ran, and the pointer inside it
    // may still be null.
    std::optional<std::shared_ptr<QVSPicBean>> pic;
    // Stored turned on its side: it goes out upright, 800 wide.
    run([&] { biz().uploadPhoto(photo("Landscape_6"), keep(pic), fail()); });

    EXPECT_EQ(seen.events, events({"success"}));
    EXPECT_EQ(seen.code, 0);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.request(0).method, "POST");
    auto sent = upload(0);
    EXPECT_EQ(sent.path, "/api/imgupload");
    EXPECT_EQ(sent.type, "2");
    EXPECT_EQ(sent.contentType, "image/jpg");
    EXPECT_EQ(sent.width, 800);
    EXPECT_EQ(sent.height, 534);  // 533.3 rounded up to whole pixels
    EXPECT_EQ(qvs::test::jpegFirstQuantValue(server.request(0).part("picture")->content), 1);  // quality 1.0
    ASSERT_TRUE(pic && *pic);
    EXPECT_EQ((*pic)->picurl, "http://pic.example/7.jpg");
    EXPECT_EQ((*pic)->width, 800);
    // Comes from the reply, 500 + 7, and not from the 534 pixels sent: the bean describes the
    // stored picture.
    EXPECT_EQ((*pic)->height, 507);
}

TEST_F(PhotoBizTest, SingleUploadFailuresReachTheCallerAndTheToast) {
    // Code 0 alone isn't enough for success; without a usable `obj` the upload fails and passes
    // that 0 on. A null or absent message gives the default toast, and for HTTP 500 the status is
    // the code.
    const ReplyCase cases[] = {
        {"refused with a message", FixtureReply::json(R"({"code":5,"message":"图片太大"})"),
         events({"failure", "toast"}), 5, "图片太大"},
        {"refused without a message", FixtureReply::json(R"({"code":5})"), events({"failure", "toast"}), 5,
         "请求失败咯"},
        {"null obj", FixtureReply::json(R"({"code":0,"obj":null,"message":null})"), events({"failure", "toast"}), 0,
         "请求失败咯"},
        {"no obj", FixtureReply::json(R"({"code":0,"message":"未保存"})"), events({"failure", "toast"}), 0, "未保存"},
        {"not json", FixtureReply::text("<html>"), events({"failure", "toast"}), 0, "请求失败咯"},
        {"not an envelope", FixtureReply::json("[1]"), events({"failure", "toast"}), 0, "请求失败咯"},
        {"http 500", FixtureReply::text("", 500), events({"failure", "toast"}), 500, "请求失败咯"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/api/imgupload", c.reply);
        std::optional<std::shared_ptr<QVSPicBean>> pic;
        run([&] { biz().uploadPhoto(photo("Portrait_1"), keep(pic), fail()); });
        expectSeen(c);
    }
}

TEST_F(PhotoBizTest, BatchUploadsOneAfterAnotherAndAnswersInPhotoOrder) {
    // The first reply is slow: the second photo must still wait for it before it is written.
    answerUploads({stored(1).after(0.3), stored(2), stored(3)});
    Batch batch = runJob(threePhotos());

    EXPECT_EQ(batch.events, std::vector<std::string>{"success"});
    EXPECT_EQ(batch.codeOrIndex, 0);
    EXPECT_EQ(batch.results, json::array({picture(1), picture(2), picture(3)}));
    ASSERT_EQ(server.requestCount(), 3u);
    // The width is fixed at 800 and the height follows the upright photo: 3:2 gives 533.3, so 534,
    // and 2:3 gives 1200. Landscape_6 is stored on its side yet comes out like Landscape_1.
    const std::pair<int, int> sizes[] = {{800, 534}, {800, 1200}, {800, 534}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto sent = upload(i);
        EXPECT_EQ(sent.path, "/api/imgupload");
        EXPECT_EQ(sent.type, "0");
        EXPECT_EQ(sent.contentType, "image/jpg");
        EXPECT_EQ(std::make_pair(sent.width, sent.height), sizes[i]);
    }
    // Results and position remain readable after the job; 2 is the index of the last of three
    // photos.
    EXPECT_EQ(biz().imgURLs(), batch.results);
    EXPECT_EQ(biz().currentIndex(), 2);
    EXPECT_TRUE(seen.toasts.empty());
}

TEST_F(PhotoBizTest, BatchStopsAtTheFirstFailedPhotoWithoutAToast) {
    struct Case {
        const char* name;
        std::vector<FixtureReply> replies;
        long index;
        json results;
        std::size_t requests;
    };
    // Spelt out: a single json in braces is a copy of it under some compilers, an array under others.
    const json firstOnly = json::array({picture(1)});
    // The index equals the number of pictures already stored, and the requests are one more, as
    // the failed photo was sent too. For "third not json" that is index 2, two results and three
    // requests.
    const Case cases[] = {
        {"second refused", {stored(1), FixtureReply::json(R"({"code":3,"message":"x"})")}, 1, firstOnly, 2},
        {"first fails in transport", {FixtureReply::text("", 500)}, 0, json::array(), 1},
        {"second with null obj", {stored(1), FixtureReply::json(R"({"code":0,"obj":null})")}, 1, firstOnly, 2},
        {"second without obj", {stored(1), FixtureReply::json(R"({"code":0})")}, 1, firstOnly, 2},
        {"third not json", {stored(1), stored(2), FixtureReply::text("<html>")}, 2, {picture(1), picture(2)}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's count runs on across cases, so it is cleared to let each case compare its
        // own number.
        server.clearRequests();
        seen = Seen{};
        // Each call starts a new reply counter, so the case's first upload gets its first reply.
        answerUploads(c.replies);
        Batch batch = runJob(threePhotos());
        EXPECT_EQ(batch.events, std::vector<std::string>{"failure"});
        EXPECT_EQ(batch.codeOrIndex, c.index);
        EXPECT_EQ(batch.results, c.results);
        EXPECT_EQ(server.requestCount(), c.requests);  // photos after the failed one are never sent
        EXPECT_TRUE(seen.toasts.empty());
    }

    // The next job starts afresh.
    server.clearRequests();
    answerUploads({stored(9)});
    Batch next = runJob({photo("Portrait_6")});
    EXPECT_EQ(next.events, std::vector<std::string>{"success"});
    EXPECT_EQ(next.results, json::array({picture(9)}));
    // Back to 0 after the failures at higher indexes, and the results hold only picture 9, with
    // nothing left from earlier jobs.
    EXPECT_EQ(biz().currentIndex(), 0);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(PhotoBizTest, PhotosThatCannotBeWrittenFailWithoutARequest) {
    answerUploads({stored(1)});
    // A photo that is no picture.
    Batch batch = runJob({photo("Landscape_1"), nullptr});
    // The null photo fails at its own index 1, while the picture stored before it is still handed
    // over.
    EXPECT_EQ(batch.events, std::vector<std::string>{"failure"});
    EXPECT_EQ(batch.codeOrIndex, 1);
    EXPECT_EQ(batch.results, json::array({picture(1)}));
    EXPECT_EQ(server.requestCount(), 1u);

    // An upload file that cannot be written: nothing stale is sent.
    server.clearRequests();
    std::filesystem::remove(ImageExtension::uploadFilePath());
    // A directory now sits where the upload file belongs, and its child keeps it from being
    // removed as an empty one, so the write can't succeed.
    std::filesystem::create_directories(std::filesystem::path(ImageExtension::uploadFilePath()) / "blocked");
    Batch blocked = runJob({photo("Landscape_1")});
    EXPECT_EQ(blocked.events, std::vector<std::string>{"failure"});
    EXPECT_EQ(blocked.codeOrIndex, 0);
    EXPECT_EQ(blocked.results, json::array());

    std::optional<std::shared_ptr<QVSPicBean>> pic;
    // The single upload meets the same obstacle but also raises a toast. It reports code 0 and no
    // error object, since no request took place.
    run([&] { biz().uploadPhoto(photo("Landscape_1"), keep(pic), fail()); });
    EXPECT_EQ(seen.events, events({"failure", "toast"}));
    EXPECT_EQ(seen.code, 0);
    EXPECT_FALSE(seen.hadError);
    EXPECT_EQ(seen.toasts, std::vector<json>{"请求失败咯"});
    // Covers both the blocked batch and the single upload, as the requests were last cleared
    // before them.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PhotoBizTest, AJobWithoutPhotosSucceedsAtOnce) {
    Batch batch;
    biz().uploadPhotos({}, batchSuccess(batch), batchFail(batch));
    // Checked without pumping: an empty job has to answer before uploadPhotos returns.
    EXPECT_EQ(batch.events, std::vector<std::string>{"success"});
    EXPECT_EQ(batch.results, json::array());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(PhotoBizTest, UploadsAskedForDuringAJobWaitTheirTurn) {
    // The delay keeps the first job busy while the other two are queued. Replies go by arrival, so
    // the numbers show the order: 1 and 2 for the first batch, 3 for the avatar, 4 for the second
    // batch.
    answerUploads({stored(1).after(0.2), stored(2), stored(3), stored(4)});
    Batch first, second;
    std::optional<std::shared_ptr<QVSPicBean>> avatar;
    biz().uploadPhotos({photo("Landscape_1"), photo("Portrait_1")}, batchSuccess(first), batchFail(first));
    biz().uploadPhoto(photo("Portrait_6"), keep(avatar), fail());
    biz().uploadPhotos({photo("Landscape_6")}, batchSuccess(second), batchFail(second));
    // Waiting for the second batch is enough, because it was asked for last and runs last.
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return !second.events.empty(); }, qvs::test::kHangGuardSeconds));
    settle();

    EXPECT_EQ(first.events, std::vector<std::string>{"success"});
    EXPECT_EQ(first.results, json::array({picture(1), picture(2)}));
    EXPECT_EQ(seen.events, events({"success"}));
    ASSERT_TRUE(avatar && *avatar);
    EXPECT_EQ((*avatar)->picurl, "http://pic.example/3.jpg");
    EXPECT_EQ(second.events, std::vector<std::string>{"success"});
    EXPECT_EQ(second.results, json::array({picture(4)}));

    // Each request carried its own photo: no write replaced a file still to be sent.
    ASSERT_EQ(server.requestCount(), 4u);
    struct Expected {
        const char* type;
        int width, height;
    };
    // The avatar is third, recognisable by type "2" between the "0" of the batch photos.
    // Portrait_6 is sent upright, hence 800 by 1200.
    const Expected expected[] = {{"0", 800, 534}, {"0", 800, 1200}, {"2", 800, 1200}, {"0", 800, 534}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto sent = upload(i);
        EXPECT_EQ(sent.type, expected[i].type);
        EXPECT_EQ(std::make_pair(sent.width, sent.height), std::make_pair(expected[i].width, expected[i].height));
    }
}

TEST_F(PhotoBizTest, AFailureCallbackMayStartTheNextJob) {
    // The refusal is for the first job and picture 2 for the one started from its callback.
    answerUploads({FixtureReply::json(R"({"code":4})"), stored(2)});
    Batch retried;
    Batch first;
    biz().uploadPhotos({photo("Landscape_1")}, batchSuccess(first), [&](long index, const json& results) {
        first.events.push_back("failure");
        first.codeOrIndex = index;
        first.results = results;
        // Starts while the first job's callback is still running, so the biz must accept a new job
        // at that point. `results` is a reference, and the check after this call shows that the
        // new job didn't alter it.
        biz().uploadPhotos({photo("Landscape_1")}, batchSuccess(retried), batchFail(retried));
        EXPECT_EQ(results, json::array());  // the caller's list stays as handed over
    });
    // Waits on the retry, since the first job's failure comes before the retry even starts.
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return !retried.events.empty(); }, qvs::test::kHangGuardSeconds));
    settle();
    // Still a single event: the retry's success must go to its own callbacks, not to those of the
    // first job.
    EXPECT_EQ(first.events, std::vector<std::string>{"failure"});
    EXPECT_EQ(retried.events, std::vector<std::string>{"success"});
    EXPECT_EQ(retried.results, json::array({picture(2)}));
}

}  // namespace
