// Publishing a composed record from the record page against a loopback server: each kind of
// send with two photos through the strip's steps, a failure at every step with the resend
// question resuming there, the leave question while sending, an unreadable record day, the
// operation information that was entered, and the way back after a send.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSProcessView.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertView.h"
#include "tests/UI/diary/FloorTestSupport.h"
#include "tests/UI/frame/AppFrameFixture.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/ClockAndReplies.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

using nlohmann::json;
using Page = QVSLiveDetailViewController;
using Step = std::pair<double, double>;
using Steps = std::vector<Step>;

// Sends composed records through the real record page and checks the requests that reach the
// server, the steps of the progress strip and the questions asked on the way. send() pushes a page
// holding a composed bean, and the push starts the sending: record photos, the publish, photos
// before the operation, the operation update, as far as the type and the bean ask for them. The
// fixture's handlers number the uploads and fail or hold replies as a test has set, while the
// tests run the clock until a condition holds.
constexpr long kGid = 31;
constexpr long kPublishedAid = 900;
// The composed record and the server's carry different ids, so headShows(kPublishedAid) tells that
// the server's record has taken the place of the one composed on the device.
constexpr long kComposedAid = 500;
constexpr char kUpload[] = "/api/imgupload";
constexpr char kPublish[] = "/api/beautify/31/publish";
constexpr char kUpdate[] = "/api/beautify/31/operation/update";
// 2023-11-15 00:00 in Shanghai; the tests' wall clock stands later that day.
constexpr long long kRecordDay = 1'699'977'600;

// The record page, with every step of its strip written down.
class StripFollowingPage : public QVSLiveDetailViewController {
public:
    // The step is written down before the base class runs it, and the completion is passed on,
    // since the strip still has to move for the send to proceed.
    void showProcessFrom(double from, double to, std::function<void()> completion) override {
        steps.emplace_back(from, to);
        QVSLiveDetailViewController::showProcessFrom(from, to, std::move(completion));
    }
    Steps steps;
};

// Each index is decoded once and kept for all tests of the process. The index picks one of three
// files, so 0, 1 and 2 are different pictures while 3 would be the first again.
ImagePtr sendingPhoto(int index) {
    static const char* names[] = {"Landscape_1", "Portrait_6", "Landscape_3"};
    static std::map<int, ImagePtr> decoded;
    auto& image = decoded[index];
    if (!image) image = Image::fromFile(testDataPath(std::string("exif-orientation/") + names[index % 3] + ".jpg"));
    return image;
}

// n is the number of the upload that is being answered, and it goes into both the address and the
// height. A photo list in a later request therefore shows which uploads the page kept and in what
// order.
json storedPicture(int n) {
    return {{"url", "http://pic.example/" + std::to_string(n) + ".jpg"}, {"w", 800}, {"h", 500 + n}, {"status", 0},
            {"desc", ""}};
}

json pictures(std::initializer_list<int> numbers) {
    json list = json::array();
    for (int n : numbers) list.push_back(storedPicture(n));
    return list;
}

// The empty title and the time 0 are there on purpose: the page has to fill them from the composed
// record and the clock.
json publishedRecord() {
    return {{"article",
             {{"aid", kPublishedAid},
              {"title", ""},
              {"content", "<p>第一天</p>"},
              {"createTime", 0},
              {"user", floorUser(7, "读者")},
              {"photoes", pictures({1, 2})},
              {"articleNum", {{"dingNum", 0}, {"commentNum", 0}, {"viewNum", 0}}},
              {"beautify", {{"gid", kGid}, {"pain", 3}, {"day", 45}, {"isPrivate", 0}}}}},
            {"group", {{"gid", kGid}}}};
}

// The answer to an operation update carries no operation time, so the time the page shows after a
// send has to come from the composed record.
json updatedGroup() {
    return {{"gid", kGid},
            {"price", 5000},
            {"hospital", {{"hospitalId", 11}, {"hospitalName", "协和医院"}}},
            {"doctor", {{"doctorId", 9}, {"doctorName", "王医生"}}}};
}

std::string envelope(const json& obj) { return json{{"code", 0}, {"obj", obj}, {"message", ""}}.dump(); }

class RecordSendingTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        zone_ = TimeZone::deviceZoneId();
        // The record day is turned into seconds at local midnight, so the expected dates hold only
        // in this zone. TearDown puts the former zone back.
        ASSERT_TRUE(TimeZone::setDeviceZone("Asia/Shanghai"));
        QVSPhotoBiz::shareInstance().resetForTesting();
        server_->on("POST", kUpload, [this](const RecordedRequest&) {
            // Uploads are numbered from 1 and a repeated one gets a new number. With {2} set to
            // fail, the second request fails and the same photo, sent again as number 3, is
            // accepted.
            int n = ++uploads_;
            return failingUploads_.count(n) ? FixtureReply::text("", 500) : FixtureReply::json(envelope(storedPicture(n)));
        });
        server_->on("POST", kPublish, [this](const RecordedRequest&) {
            ++publishes_;
            // The counter drops with each publish: set to 1, the first request sees 1 and fails,
            // the second sees 0 and succeeds. It then goes on below zero, which also means
            // success.
            FixtureReply reply = publishesToFail_-- > 0 ? FixtureReply::text("", 500)
                                                        : FixtureReply::json(envelope(publishedRecord()));
            // By now the publish has been counted, so a test that sees publishes_ at 1 knows the
            // request has arrived while its answer is still waiting.
            if (holdPublishes_) reply.heldBy(publishOut_);
            return reply;
        });
        server_->on("POST", kUpdate, [this](const RecordedRequest&) {
            // Here the failure is an error code inside a JSON answer, where uploads and publishes
            // fail with status 500; the page must treat both as failures.
            return updatesToFail_-- > 0 ? FixtureReply::json(R"({"code":3,"message":"更新失败"})")
                                        : FixtureReply::json(envelope(updatedGroup()));
        });
        launch(true);
        passSplash();
        ASSERT_TRUE(signInReader(7, "读者"));
    }
    void TearDown() override {
        page.reset();
        QVSPhotoBiz::shareInstance().resetForTesting();
        AppFrameTest::TearDown();
        TimeZone::setDeviceZone(zone_);
    }

    // A record of day 45 written today with `photos` photos; with `operation`, the diary's
    // hospital and doctor picked from the lists, a price and two photos before the operation.
    static std::shared_ptr<QVSLivePostBean> composed(int photos, bool operation) {
        auto bean = std::make_shared<QVSLivePostBean>();
        bean->gid = kGid;
        bean->aid = kComposedAid;
        bean->postTitle = "双眼皮";
        bean->recordDate = "2023-11-15";
        bean->isToday = true;
        bean->painLevel = 3;
        // Holds a bare address and a typed tag, so that the publish test sees one linked and the
        // other escaped.
        bean->content = "消肿了 www.example.com <b>";
        bean->isJustnowSend = true;
        bean->jusnowContentPics = std::make_shared<std::vector<ImagePtr>>();
        for (int i = 0; i < photos; ++i) bean->jusnowContentPics->push_back(sendingPhoto(i));
        if (operation) {
            bean->hospitalBean = std::make_shared<QVSHospitalBean>();
            bean->hospitalBean->hospitalId = 11;
            bean->hospitalBean->hospitalName = "协和医院";
            // The name stands both in the picked bean and in the bean's own text field. A hospital
            // that was only typed has just the text, and is sent with a null id.
            bean->hospital = "协和医院";
            bean->doctorBean = std::make_shared<QVSDoctorBean>();
            bean->doctorBean->doctorId = 9;
            bean->doctorBean->doctorName = "王医生";
            bean->doctorName = "王医生";
            bean->price = 5000;
            bean->operationTime = "2023-10-01";
            bean->jusnowOprImg = std::make_shared<std::vector<ImagePtr>>(
                std::vector<ImagePtr>{sendingPhoto(2), sendingPhoto(1)});
        }
        return bean;
    }

    // Pushes the page over `below` (pushed first, in order), as the composer does.
    void send(const std::shared_ptr<QVSLivePostBean>& bean, int type,
              const std::vector<std::shared_ptr<ViewController>>& below = {}) {
        for (const auto& screen : below) app().rootViewController->pushViewController(screen, false);
        page = std::make_shared<StripFollowingPage>();
        // These fields have to be set before the push, because the page begins to send as soon as
        // it is pushed.
        page->isSendPost = true;
        page->postBean = bean;
        page->sendPostType = type;
        app().rootViewController->pushViewController(page, true);
        host().settle();
    }
    // The clock runs on in small steps, the server's answers awaited between them.
    bool runUntil(const std::function<bool()>& done) { return runClockAndReplies(host(), done); }
    bool sendingOver() { return runUntil([&] { return !page->postBean->isSending && !page->processView->isFinished(); }); }
    // Both conditions are needed. The last answer clears isSending while the strip is still
    // filling up, and after a failure the strip is hidden while isSending stays true until the
    // resend question is answered.
    bool sendFinished() {
        return runUntil([&] { return !page->postBean->isSending && page->processView->isHidden(); });
    }
    std::shared_ptr<AlertView> shownAlert(long tag) {
        for (const auto& panel : AlertPanel::visiblePanels())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(panel); alert && alert->tag() == tag) return alert;
        return nullptr;
    }
    bool waitForAlert(long tag) { return runUntil([&] { return shownAlert(tag) != nullptr; }); }
    // Taps the real button instead of calling the alert. A failed ASSERT here leaves only this
    // helper, and the calling test goes on.
    void answer(long tag, long button) {
        auto alert = shownAlert(tag);
        ASSERT_TRUE(alert) << "alert " << tag;
        ASSERT_TRUE(input().tap(*alert->buttonAtIndex(button)));
        host().settle();
    }
    void tapBack() {
        ASSERT_TRUE(page->navigationBar && page->navigationBar->backBtn());
        ASSERT_TRUE(input().tap(*page->navigationBar->backBtn()));
        host().settle();
    }
    json sentBody(const char* path, std::size_t index = 0) { return json::parse(server_->requestTo(path, index).body); }
    std::string uploadedBytes(std::size_t index) {
        auto sent = server_->requestTo(kUpload, index);
        const auto* part = sent.part("picture");
        return part ? part->content : std::string();
    }
    // The main cell is the table's header for the composed record too, so the id is what tells the
    // two apart.
    bool headShows(long aid) {
        return page->table()->tableHeaderView() == page->mainCell().get() && page->liveDetailHeaderBean &&
               page->liveDetailHeaderBean->aid.value_or(0) == aid;
    }
    std::shared_ptr<ViewController> top() { return app().rootViewController->topViewController(); }

    std::shared_ptr<StripFollowingPage> page;
    // Counted on the server's thread.
    std::atomic<int> uploads_{0};
    std::set<int> failingUploads_;  // set while nothing is being uploaded
    std::atomic<int> publishes_{0};
    std::atomic<int> publishesToFail_{0};
    std::atomic<int> updatesToFail_{0};
    // When set, the publish replies wait for publishOut_: the test looks at the page meanwhile.
    std::atomic<bool> holdPublishes_{false};
    // Once released it stays open: a test may leave holdPublishes_ set, and the publishes of its
    // later sends are answered without waiting.
    ReplyLatch publishOut_;

private:
    std::string zone_;
};

TEST_F(RecordSendingTest, EachKindOfSendUploadsTwoPhotosAndMovesTheStripThroughItsSteps) {
    struct Case {
        const char* name;
        int type;
        bool operation;
        // Each pair is where a step of the strip starts and where it ends; {0.5, 0.5} is a step
        // that does not move the strip.
        Steps steps;
        int uploads;
        bool publishes;
        bool updates;
    };
    const Case cases[] = {
        {"record only", Page::SendRecordOnly, false, {{0, 0.2}, {0.2, 0.5}, {0.5, 0.5}, {0.5, 1.0}}, 2, true, false},
        {"record and operation",
         Page::SendRecordAndOperation,
         true,
         {{0, 0.2}, {0.2, 0.5}, {0.5, 0.5}, {0.5, 0.6}, {0.6, 0.7}, {0.7, 1.0}},
         4,
         true,
         true},
        {"operation only", Page::SendOperationOnly, true, {{0, 0.2}, {0.2, 0.5}, {0.5, 0.9}, {0.9, 1.0}}, 2, false, true},
    };
    // Only the operation-only send loads its record this way, asking for the composed id 500. The
    // answer carries id 900, which shows that the loaded record has replaced the composed one.
    server_->on("GET", "/api/beautify/one/500", FixtureReply::json(envelope(publishedRecord())));
    server_->onRegex("GET", "/api/comment/[0-9]+/list/1",
                     FixtureReply::json(R"({"code":0,"obj":{"listData":[],"hasNext":false}})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the requests and the upload count cleared, the photo numbers start at 1 again in
        // each round.
        server_->clearRequests();
        uploads_ = 0;
        send(composed(2, c.operation), c.type);
        EXPECT_EQ(page->table()->tableHeaderView(), page->mainCell().get()) << "the composed record shows at once";
        EXPECT_FALSE(page->bottomView()->isUserInteractionEnabled());
        ASSERT_TRUE(sendFinished());
        EXPECT_EQ(page->steps, c.steps);
        EXPECT_EQ(server_->requestsTo(kUpload).size(), static_cast<std::size_t>(c.uploads));
        EXPECT_EQ(server_->requestsTo(kPublish).size(), c.publishes ? 1u : 0u);
        EXPECT_EQ(server_->requestsTo(kUpdate).size(), c.updates ? 1u : 0u);
        if (c.publishes) {
            // The whole body is compared. The typed address has become a link and the typed tag is
            // escaped, the date is the record day's local midnight plus 30, 1,699,977,630, and the
            // photos are the server's own answers to uploads 1 and 2, in that order.
            EXPECT_EQ(sentBody(kPublish),
                      (json{{"content", "消肿了 <a href='www.example.com'>www.example.com</a> &lt;b&gt;"},
                            {"beautify", {{"date", kRecordDay + 30}, {"pain", 3}, {"isPrivate", 0}}},
                            {"photoes", pictures({1, 2})}}));
            EXPECT_EQ(page->postBean->servercontent, sentBody(kPublish)["content"].get<std::string>());
        }
        if (c.updates) {
            // The record photos are uploaded first, so the ones before the operation are 3 and 4;
            // without a publish they are 1 and 2.
            json before = c.publishes ? pictures({3, 4}) : pictures({1, 2});
            EXPECT_EQ(sentBody(kUpdate), (json{{"hospital", {{"hospitalId", 11}, {"hospitalName", "协和医院"}}},
                                               {"doctor", {{"doctorId", 9}, {"doctorName", "王医生"}}},
                                               {"price", 5000.0},
                                               {"beforePhotoes", before}}));
        }
        if (c.publishes) {
            EXPECT_TRUE(headShows(kPublishedAid)) << "the server's record replaces the composed one";
            EXPECT_EQ(page->liveDetailHeaderBean->title.value_or(""), "双眼皮") << "an untitled record takes the title";
            EXPECT_EQ(page->liveDetailHeaderBean->userInfo->nickname.value_or(""), "读者");
            EXPECT_TRUE(server_->requestsTo("/api/comment/900/list/1").empty()) << "no floors are asked for";
            EXPECT_EQ(page->liveDetailHeaderBean->createTime.value_or(0), static_cast<long>(kStart))
                << "a record without a time is dated now";
        } else {
            ASSERT_TRUE(runUntil([&] { return headShows(kPublishedAid); }));
            EXPECT_EQ(server_->requestsTo("/api/beautify/one/500").size(), 1u) << "the composed record is loaded";
        }
        if (c.type == Page::SendRecordAndOperation) {
            // Midnight of that day in Shanghai is 16:00 UTC on the day before, eight hours earlier
            // than midnight UTC.
            EXPECT_EQ(page->liveDetailHeaderBean->operationTime.value_or(0), 1'696'089'600) << "2023-10-01 local";
            EXPECT_EQ(page->liveDetailHeaderBean->price.value_or(0), 5000);
        }
        EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());
        EXPECT_TRUE(page->processView->isHidden());
        EXPECT_TRUE(AlertPanel::visiblePanels().empty());
        app().rootViewController->pop2RootViewControllerAnimated(false);
        host().advance(1);
        page.reset();
    }
}

// A failure at each step asks whether to send again; sending again resumes there, and no photo
// the server accepted is uploaded twice.
TEST_F(RecordSendingTest, AFailureAtEachStepAsksToResendAndResumesThere) {
    struct Case {
        const char* name;
        int photos;
        std::set<int> failingUploads;
        int publishFailures;
        int updateFailures;
        std::vector<int> failTypes;  // in order, one per resend question
        Steps resumedSteps;          // the strip's steps from the first resend on
        json photoes;
        json beforePhotoes;
        // Positions among the upload requests, counted from 0, so one less than the upload's
        // number: {1, 2} compares the bytes of uploads 2 and 3.
        std::vector<std::pair<std::size_t, std::size_t>> sameUploads;  // uploads of one photo
    };
    // Uploads go one after another and stop at a failure, which gives the photo numbers. In the
    // case with three photos, upload 1 is accepted, 2 fails and 3 repeats it, 4 fails and 5
    // repeats it: the record keeps 1, 3 and 5, and the photos before the operation are 6 and 7.
    // When upload 3 fails after the publish, the record keeps 1 and 2 and the operation gets 4 and
    // 5.
    const Case cases[] = {
        {"second record photo",
         2,
         {2},
         0,
         0,
         {Page::RecordPhotosStep},
         {{0, 0.5}, {0.5, 0.5}, {0.5, 0.6}, {0.6, 0.7}, {0.7, 1.0}},
         pictures({1, 3}),
         pictures({4, 5}),
         {{1, 2}}},
        {"a record photo twice, three photos",
         3,
         {2, 4},
         0,
         0,
         {Page::RecordPhotosStep, Page::RecordPhotosStep},
         {{0, 0.5}, {0, 0.5}, {0.5, 0.5}, {0.5, 0.6}, {0.6, 0.7}, {0.7, 1.0}},
         pictures({1, 3, 5}),
         pictures({6, 7}),
         {{1, 2}, {3, 4}}},
        {"publishing",
         2,
         {},
         1,
         0,
         {Page::PublishStep},
         {{0, 0.5}, {0.5, 0.5}, {0.5, 0.6}, {0.6, 0.7}, {0.7, 1.0}},
         pictures({1, 2}),
         pictures({3, 4}),
         {}},
        {"first photo before the operation",
         2,
         {3},
         0,
         0,
         {Page::BeforePhotosStep},
         {{0, 0.5}, {0.5, 1.0}},
         pictures({1, 2}),
         pictures({4, 5}),
         {{2, 3}}},
        {"operation update",
         2,
         {},
         0,
         1,
         {Page::OperationUpdateStep},
         {{0, 0.5}, {0.5, 1.0}},
         pictures({1, 2}),
         pictures({3, 4}),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->clearRequests();
        uploads_ = 0;
        failingUploads_ = c.failingUploads;
        publishesToFail_ = c.publishFailures;
        updatesToFail_ = c.updateFailures;
        send(composed(c.photos, true), Page::SendRecordAndOperation);
        std::size_t firstResend = 0;
        for (int failType : c.failTypes) {
            ASSERT_TRUE(waitForAlert(Page::kSendFailAlertTag));
            auto alert = shownAlert(Page::kSendFailAlertTag);
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->message(), "帖子发布失败，是否要重新发布?");
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "重新发布");
            EXPECT_EQ(alert->buttonTitleAtIndex(1), "删除不发了");
            EXPECT_EQ(page->failType(), failType);
            EXPECT_TRUE(page->processView->isHidden()) << "the strip is put away";
            EXPECT_TRUE(page->postBean->isSending);
            // Taken before the answer, so everything from this position on follows the first
            // resend, a second resend included. Zero can mean "not yet set" because the strip has
            // made steps before any failure shows.
            if (firstResend == 0) firstResend = page->steps.size();
            answer(Page::kSendFailAlertTag, 0);
        }
        ASSERT_TRUE(sendFinished());
        EXPECT_EQ(Steps(page->steps.begin() + static_cast<long>(firstResend), page->steps.end()), c.resumedSteps);
        EXPECT_EQ(sentBody(kPublish, server_->requestsTo(kPublish).size() - 1)["photoes"], c.photoes);
        EXPECT_EQ(sentBody(kUpdate, server_->requestsTo(kUpdate).size() - 1)["beforePhotoes"], c.beforePhotoes);
        EXPECT_EQ(server_->requestsTo(kPublish).size(), 1u + c.publishFailures);
        for (auto [first, again] : c.sameUploads) EXPECT_EQ(uploadedBytes(first), uploadedBytes(again));
        EXPECT_TRUE(headShows(kPublishedAid));
        EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());
        app().rootViewController->pop2RootViewControllerAnimated(false);
        host().advance(1);
        page.reset();
    }
}

// The leave question, the day, what is entered and the way back: a suite of its own, so that
// each suite stays short on a busy machine.
class RecordSendingEdgeTest : public RecordSendingTest {};

// What she sends from the record page is under way from the push until its last answer: while
// the strip runs with nothing in flight, through the uploads and the publish, and not while the
// strip fills up. A failure ends it and the resend starts it again; a page that goes ends it.
TEST_F(RecordSendingEdgeTest, WhatSheSendsIsUnderWayFromThePushUntilItsLastAnswer) {
    // The count belongs to the whole process, so the test compares with what was running at the
    // start instead of with zero.
    const std::size_t before = BackgroundTask::running();
    // Pops the page and drops the test's own reference; the weak pointer must then be empty, which
    // proves that no timer, request or callback still holds the page.
    auto leave = [&] {
        app().rootViewController->pop2RootViewControllerAnimated(false);
        host().advance(1);
        std::weak_ptr<Page> gone = page;
        page.reset();
        EXPECT_TRUE(gone.expired());
    };
    holdPublishes_ = true;
    send(composed(2, false), Page::SendRecordOnly);
    EXPECT_EQ(BackgroundTask::running(), before + 1) << "under way while the strip runs";
    ASSERT_TRUE(runUntil([&] { return publishes_ == 1; }));
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    publishOut_.release();
    // The head changes with the publish answer, before the strip has reached its end, so the task
    // can be checked between the two moments.
    ASSERT_TRUE(runUntil([&] { return headShows(kPublishedAid); }));
    EXPECT_EQ(BackgroundTask::running(), before) << "over with the last answer";
    EXPECT_FALSE(page->processView->isHidden()) << "while the strip fills up";
    ASSERT_TRUE(sendFinished());
    leave();

    updatesToFail_ = 1;
    send(composed(2, true), Page::SendRecordAndOperation);
    ASSERT_TRUE(waitForAlert(Page::kSendFailAlertTag));
    EXPECT_EQ(BackgroundTask::running(), before) << "a failure ends it";
    answer(Page::kSendFailAlertTag, 0);
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    ASSERT_TRUE(sendFinished());
    EXPECT_EQ(BackgroundTask::running(), before);
    EXPECT_EQ(server_->requestsTo(kUpdate).size(), 2u);
    leave();

    server_->clearRequests();
    send(composed(2, false), Page::SendRecordOnly);
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    leave();
    EXPECT_EQ(BackgroundTask::running(), before) << "the page went before anything went out";
    // Two seconds take the clock past the point where the uploads would have started, so their
    // absence means that leaving cancelled them.
    host().advance(2);
    EXPECT_TRUE(server_->requestsTo(kUpload).empty()) << "nothing goes out for a page that went";
}

TEST_F(RecordSendingEdgeTest, GivingUpAfterAFailureLeavesWithWhatWasPublished) {
    updatesToFail_ = 1;
    send(composed(2, true), Page::SendRecordAndOperation);
    ASSERT_TRUE(waitForAlert(Page::kSendFailAlertTag));
    answer(Page::kSendFailAlertTag, 1);
    host().advance(1);
    // The test still holds the page after it has left the stack, so its bean can be read here.
    EXPECT_FALSE(page->postBean->isSending);
    EXPECT_EQ(app().rootViewController->viewControllers().size(), 1u) << "back at the root";
    EXPECT_EQ(server_->requestsTo(kPublish).size(), 1u);
    EXPECT_EQ(server_->requestsTo(kUpdate).size(), 1u) << "nothing is sent again or undone";
}

TEST_F(RecordSendingEdgeTest, TheLeaveQuestionWaitsOrLeavesAndLateRepliesChangeNothing) {
    holdPublishes_ = true;
    send(composed(2, false), Page::SendRecordOnly);
    ASSERT_TRUE(runUntil([&] { return publishes_ == 1; }));
    tapBack();
    auto alert = shownAlert(Page::kSendingAlertTag);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "帖子正在发布，离开该页面后，帖子可能会发布失败，真的要离开?");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "继续等待");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "狠心离开");
    EXPECT_TRUE(page->isAlerting());
    answer(Page::kSendingAlertTag, 0);
    EXPECT_FALSE(page->isAlerting());
    publishOut_.release();
    ASSERT_TRUE(sendFinished()) << "waiting lets the send go on";
    EXPECT_EQ(top(), page);

    // Leaving while the photos go up: their answers find no page, and nothing is published.
    publishes_ = 0;
    server_->clearRequests();
    send(composed(2, false), Page::SendRecordOnly);
    std::weak_ptr<Page> gone = page;
    host().advance(1.1);
    tapBack();
    answer(Page::kSendingAlertTag, 1);
    // This has to be read before the reset below, which gives up the test's last hold on the page.
    EXPECT_FALSE(page->postBean->isSending);
    page.reset();
    host().advance(1);
    EXPECT_EQ(app().rootViewController->viewControllers().size(), 1u);
    EXPECT_TRUE(gone.expired());
    // Both photos still reach the server after the page is gone. The test waits for them, for
    // every answer and for three more seconds, so a publish set off by a late reply would have
    // been counted.
    ASSERT_TRUE(runUntil([&] { return server_->requestsTo(kUpload).size() == 2; }));
    ASSERT_TRUE(pumpUntil(apiIdle));
    host().advance(3);
    EXPECT_EQ(publishes_, 0);
}

TEST_F(RecordSendingEdgeTest, ASwipeBackCannotLeaveWhileTheRecordIsSent) {
    auto swipe = [&] {
        input().touchDown({60, 300});
        input().touchMove({80, 300});
        input().touchMove({260, 300});
        input().touchUp({260, 300});
        host().advance(0.6);
        host().settle();
    };
    holdPublishes_ = true;
    // The plain screen lies under the page and is what a swipe back would uncover if it were let
    // through.
    send(composed(2, false), Page::SendRecordOnly, {std::make_shared<ViewController>()});
    host().advance(1);
    ASSERT_TRUE(runUntil([&] { return publishes_ == 1; }));
    swipe();
    EXPECT_EQ(top(), page) << "the page stays while its record is sent";
    publishOut_.release();
    ASSERT_TRUE(sendFinished());
    EXPECT_TRUE(headShows(kPublishedAid)) << "the send ran to its end";
    // The same gesture now leaves the page, which shows that the first swipe was a valid one and
    // was held back only by the sending.
    swipe();
    EXPECT_NE(top(), page) << "once sent, a swipe leaves as before";
}

TEST_F(RecordSendingEdgeTest, AFailureWhileTheLeaveQuestionShowsIsAskedAfterIt) {
    publishesToFail_ = 1;
    holdPublishes_ = true;
    send(composed(2, false), Page::SendRecordOnly);
    ASSERT_TRUE(runUntil([&] { return publishes_ == 1; }));
    tapBack();
    ASSERT_TRUE(shownAlert(Page::kSendingAlertTag));
    publishOut_.release();
    // The failure is recorded although its question cannot show yet. Waiting for failType and not
    // for an alert is what makes the next check meaningful: the failure has arrived and is being
    // kept back.
    ASSERT_TRUE(runUntil([&] { return page->failType() == Page::PublishStep; }));
    EXPECT_FALSE(shownAlert(Page::kSendFailAlertTag)) << "one question at a time";
    answer(Page::kSendingAlertTag, 0);
    ASSERT_TRUE(shownAlert(Page::kSendFailAlertTag)) << "the failure is not lost";
    answer(Page::kSendFailAlertTag, 0);
    ASSERT_TRUE(sendFinished());
    EXPECT_TRUE(headShows(kPublishedAid));
    // Still the two uploads from before the failure: the resend starts at the publish.
    EXPECT_EQ(server_->requestsTo(kUpload).size(), 2u);
}

TEST_F(RecordSendingEdgeTest, AnUnreadableRecordDayStopsBeforeAnythingIsSent) {
    // Three ways for a day to be unreadable: nothing at all, the right shape with a month and day
    // out of range, and words instead of digits.
    for (const char* day : {"", "2023-13-45", "昨天"}) {
        SCOPED_TRACE(day);
        auto bean = composed(2, false);
        bean->recordDate = day;
        send(bean, Page::SendRecordOnly);
        host().advance(1.1);
        EXPECT_FALSE(page->postBean->isSending);
        EXPECT_TRUE(page->processView->isHidden());
        EXPECT_TRUE(host().findViewWithText(Page::kUnreadableDateText));
        // The page ends the send with a text on the screen and not with the resend question that
        // the other failures bring.
        EXPECT_TRUE(AlertPanel::visiblePanels().empty());
        // A request asked for meanwhile has reached the server once every one is answered.
        ASSERT_TRUE(pumpUntil(apiIdle));
        EXPECT_TRUE(server_->requestsTo(kUpload).empty());
        EXPECT_TRUE(server_->requestsTo(kPublish).empty());
        app().rootViewController->pop2RootViewControllerAnimated(false);
        host().advance(2);
        page.reset();
    }
}

// Whatever was entered of the operation goes to the server; nothing entered sends no update.
TEST_F(RecordSendingEdgeTest, TheOperationInformationEnteredIsSent) {
    struct Case {
        const char* name;
        std::function<void(QVSLivePostBean&)> enter;
        std::optional<json> update;
    };
    // The expected bodies show how gaps are filled. A name without a listed entry goes with a null
    // id, a missing price goes as 0 and missing photos as an empty list. A missing hospital name
    // is left out, while a missing doctor name is sent as an empty string.
    const Case cases[] = {
        {"nothing", [](QVSLivePostBean&) {}, std::nullopt},
        {"a doctor without a price",
         [](QVSLivePostBean& b) {
             b.doctorBean = std::make_shared<QVSDoctorBean>();
             b.doctorBean->doctorId = 9;
             b.doctorBean->doctorName = "王医生";
             b.doctorName = "王医生";
         },
         json{{"hospital", {{"hospitalId", nullptr}}},
              {"doctor", {{"doctorId", 9}, {"doctorName", "王医生"}}},
              {"price", 0.0},
              {"beforePhotoes", json::array()}}},
        {"typed names and a price",
         [](QVSLivePostBean& b) {
             b.hospital = "自填医院";
             b.doctorName = "李医生";
             b.price = 12000;
         },
         json{{"hospital", {{"hospitalId", nullptr}, {"hospitalName", "自填医院"}}},
              {"doctor", {{"doctorId", nullptr}, {"doctorName", "李医生"}}},
              {"price", 12000.0},
              {"beforePhotoes", json::array()}}},
        {"a listed hospital without an id, its name typed",
         [](QVSLivePostBean& b) {
             // The bean is there but has neither id nor name, so the id is sent as null and the
             // name comes from the typed text.
             b.hospitalBean = std::make_shared<QVSHospitalBean>();
             b.hospital = "新医院";
         },
         json{{"hospital", {{"hospitalId", nullptr}, {"hospitalName", "新医院"}}},
              {"doctor", {{"doctorId", nullptr}, {"doctorName", ""}}},
              {"price", 0.0},
              {"beforePhotoes", json::array()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->clearRequests();
        auto bean = composed(2, false);
        c.enter(*bean);
        send(bean, Page::SendRecordAndOperation);
        ASSERT_TRUE(sendFinished());
        EXPECT_EQ(server_->requestsTo(kPublish).size(), 1u);
        if (c.update) {
            ASSERT_EQ(server_->requestsTo(kUpdate).size(), 1u);
            EXPECT_EQ(sentBody(kUpdate), *c.update);
            EXPECT_EQ(page->sendPostType, Page::SendRecordAndOperation);
        } else {
            EXPECT_TRUE(server_->requestsTo(kUpdate).empty());
            // Each case asks for a record with its operation; when nothing of the operation was
            // entered, the page itself changes the type to a record alone.
            EXPECT_EQ(page->sendPostType, Page::SendRecordOnly);
        }
        app().rootViewController->pop2RootViewControllerAnimated(false);
        host().advance(1);
        page.reset();
    }
}

TEST_F(RecordSendingEdgeTest, BackAfterASendReturnsToMyDiariesOrTheRoot) {
    server_->onPrefix("GET", "/api/my/beautify/", FixtureReply::json(R"({"code":0,"obj":{"listData":[],"hasNext":false}})"));
    auto mine = std::make_shared<QVSMineLiveViewController>();
    auto composer = std::make_shared<ViewController>();
    send(composed(2, false), Page::SendRecordOnly, {mine, composer});
    ASSERT_TRUE(sendFinished());
    tapBack();
    host().advance(1);
    // The stack was root, my diaries, composer, page. Going back lands on my diaries and takes the
    // composer away too, which leaves the two screens counted below.
    EXPECT_EQ(top(), mine) << "the composer's screens are skipped";
    EXPECT_EQ(app().rootViewController->viewControllers().size(), 2u);

    page.reset();
    app().rootViewController->pop2RootViewControllerAnimated(false);
    host().advance(1);
    // The screen below is a plain one, so there are no diaries to stop at and both it and the page
    // go.
    send(composed(2, false), Page::SendRecordOnly, {std::make_shared<ViewController>()});
    ASSERT_TRUE(sendFinished());
    tapBack();
    host().advance(1);
    EXPECT_EQ(app().rootViewController->viewControllers().size(), 1u) << "without my diaries, the root";
}

}  // namespace
}  // namespace qvs::test
