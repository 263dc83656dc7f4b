// A composed record sent from the record page to an in-process sample server: the photos, the
// record and the operation information are stored, and the series page then shows the new
// record under a head carrying what was entered.

#include <gtest/gtest.h>

#include <any>
#include <ctime>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/DateExtension.h"
#include "basicframework/StringExtension.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/lists/TableView.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Pushes a filled-in post bean onto the record page, lets that page send it, then reads the stored
// result back through a fresh series page. The fixture starts the server and clears the shared
// singletons before building the navigation controller on a headless host. The test signs in
// first, then opens a diary whose gid ties the bean, the sent record and the series page together.
// Replies arrive asynchronously, so each step waits on a condition before the next one reads its
// outcome.
constexpr long kSendingItem = 510002;  // 双眼皮

// The series page with its day records readable (row 0 is the head).
class SeriesPageRead : public QVSLiveSerieViewController {
public:
    // Yields null for a row at or past rowCount(), and also for a row holding another type,
    // because the pointer form of any_cast returns null instead of throwing.
    std::shared_ptr<QVSLiveSerieBean> dayRecord(long row) const {
        const auto* record = row < rowCount() ? std::any_cast<std::shared_ptr<QVSLiveSerieBean>>(&_dataSource[row]) : nullptr;
        return record ? *record : nullptr;
    }
};

class RecordSendingOverSampleServerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The process id in the folder name keeps test processes running at the same time out of
        // each other's server data.
        folder_ = std::filesystem::temp_directory_path() / ("qvs-recordsend-" + std::to_string(::getpid()));
        server = startSampleServer(folder_, 5);
        QVSNetworkManager::resetForTesting();
        QVSUserDataCenter::shareInstance().resetForTesting();
        QVSPhotoBiz::shareInstance().resetForTesting();
        host = std::make_unique<HeadlessHost>();
        nav = std::make_shared<QVSNavigationController>(std::make_shared<ViewController>());
        host->setRootViewController(nav);
        host->settle();
    }
    // The singletons are cleared and the host and navigation controller released while the server
    // is still running; the server and its folder go last.
    void TearDown() override {
        QVSPhotoBiz::shareInstance().resetForTesting();
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        QVSUserBiz::shareInstance().resetForTesting();
        QVSUserDataCenter::shareInstance().resetForTesting();
        host.reset();
        nav.reset();
        UiTest::TearDown();
        stopSampleServer(server, folder_);
    }
    // Each of the 400 rounds moves the host clock by 0.1, so animations can end, then gives
    // replies up to 0.05 s with that clock held. A condition that never comes true therefore fails
    // after about 20 s of waiting and 40 s of host time.
    bool waitFor(const std::function<bool()>& done) {
        for (int step = 0; step < 400; ++step) {
            host->advance(0.1);
            if (RunLoop::main().runUntil(done, 0.05, RunLoop::ManualTime::Holds)) return true;
        }
        return false;
    }
    bool signIn() { return signInSampleUser() != 0; }
    // A new diary of hers, its operation 45 days ago; 0 when it could not be opened.
    long openDiary(long operationDay) {
        bool done = false;
        long gid = 0;
        // Both callbacks set done, so a refused request ends the wait early. gid stays 0 on an
        // error, on a null reply or on a reply without that key, which the caller's ASSERT_GT
        // catches.
        QVSLiveBiz::shareInstance().sendLive8Operation(
            {{"date", operationDay}, {"itemIds", {kSendingItem}}},
            [&](long, const json* obj) {
                if (obj) gid = obj->value("gid", 0L);
                done = true;
            },
            [&](long, const QVSNetworkError*) { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 10, RunLoop::ManualTime::Holds);
        return gid;
    }
    static ImagePtr photo(const char* name) {
        return Image::fromFile(testDataPath(std::string("exif-orientation/") + name + ".jpg"));
    }

    TempSandbox sandbox;
    std::unique_ptr<sample::SampleServer> server;
    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<QVSNavigationController> nav;

private:
    std::filesystem::path folder_;
};

TEST_F(RecordSendingOverSampleServerTest, ASentRecordShowsOnItsSeriesPage) {
    ASSERT_TRUE(signIn());
    // Formatting the time as a bare date and parsing it back drops the time of day: 15:30 becomes
    // 00:00 of the same date. The operation day is then counted back from the start of today, 45 *
    // 86400 = 3888000 seconds earlier.
    const long today = static_cast<long>(secondsSince1970(*DateExtension::dateWithString(
        DateExtension::stringWithDateFormat(WallClock::now(), "yyyy-MM-dd"))));
    const long gid = openDiary(today - 45 * 86400);
    ASSERT_GT(gid, 0);

    auto bean = std::make_shared<QVSLivePostBean>();
    bean->gid = gid;
    bean->postTitle = "双眼皮";
    bean->recordDate = DateExtension::stringWithDateFormat(WallClock::now(), "yyyy-MM-dd");
    bean->isToday = true;
    bean->painLevel = 2;
    bean->content = "拆线了，恢复得不错";
    bean->isJustnowSend = true;
    // These two pictures are the record's own, and come back as the two operationAfterUrls checked
    // at the end. The single picture in jusnowOprImg below belongs to the operation and comes back
    // as the one operationBeforeUrls entry.
    bean->jusnowContentPics = std::make_shared<std::vector<ImagePtr>>(
        std::vector<ImagePtr>{photo("Landscape_1"), photo("Portrait_6")});
    bean->hospital = "自填的医院";
    bean->doctorBean = std::make_shared<QVSDoctorBean>();
    bean->doctorBean->doctorName = "王医生";
    bean->doctorName = "王医生";
    bean->price = 6800;
    bean->jusnowOprImg = std::make_shared<std::vector<ImagePtr>>(std::vector<ImagePtr>{photo("Landscape_3")});

    auto page = std::make_shared<QVSLiveDetailViewController>();
    // The page is configured before the push because nothing later in the test triggers the send:
    // showing the page is what starts it. The type chosen here makes the operation information go
    // along with the record.
    page->isSendPost = true;
    page->postBean = bean;
    page->sendPostType = QVSLiveDetailViewController::SendRecordAndOperation;
    nav->pushViewController(page, false);
    host->settle();
    // Both conditions matter: the header bean is dereferenced right below, and isSending must have
    // dropped before the outcome is read.
    ASSERT_TRUE(waitFor([&] { return page->liveDetailHeaderBean && !bean->isSending; }));
    const long aid = page->liveDetailHeaderBean->aid.value_or(0);
    ASSERT_GT(aid, 0) << "the server's record is on the page";
    EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());

    // This page is handed only the gid, not the bean that was filled in above, so the test
    // compares what the page loads for that diary.
    auto series = std::make_shared<SeriesPageRead>();
    series->gid = gid;
    nav->pushViewController(series, false);
    host->settle();
    // More than one row means that at least one day record has followed the head, so row 1 can be
    // read.
    ASSERT_TRUE(waitFor([&] { return series->rowCount() > 1; }));
    auto record = series->dayRecord(1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->aid.value_or(0), aid);
    ASSERT_TRUE(record->operationAfterUrls);
    EXPECT_EQ(record->operationAfterUrls->size(), 2u) << "both photos were stored";
    // The day is the distance from the operation to the record date: both were built from today's
    // date, 45 days apart.
    EXPECT_EQ(record->day.value_or(-1), 45);
    ASSERT_TRUE(series->headerBean);
    EXPECT_EQ(series->headerBean->hospitalName.value_or(""), "自填的医院");
    EXPECT_EQ(series->headerBean->doctorName.value_or(""), "王医生");
    EXPECT_EQ(series->headerBean->price.value_or(0), 6800);
    ASSERT_TRUE(series->headerBean->operationBeforeUrls);
    EXPECT_EQ(series->headerBean->operationBeforeUrls->size(), 1u);
}

}  // namespace
}  // namespace qvs::test
