// A record composed on the headless host from the first step on, against an in-process sample
// server: a new diary opened with its operation day and item, the first record composed with
// album photos, pain and text, the operation information skipped, the record page sending it,
// and the series page then showing it with its photos and its day.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/composer/QVSCreateSecStepController.h"
#include "UI/composer/QVSDayPickerSheet.h"
#include "UI/composer/QVSOperationInfoViewController.h"
#include "UI/composer/QVSPainSelectViewController.h"
#include "UI/composer/QVSPostSelectOneViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/DateExtension.h"
#include "basicframework/StringExtension.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/reference/QVSSelectItemBean.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/host/WheelTurning.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/ItemPickerAnswer.h"
#include "tests/app/SampleServerScreenTest.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Walks the composing screens in one pass, with taps and typing going through an input driver on
// the host's window and simulated time moved on between steps. Each screen is fetched from the top
// of the navigation stack, so a step that led elsewhere stops the test there. The diary's id and
// the composer's bean, taken along the way, tie the later pages to what was composed: the record
// page is watched through the bean, and the series page is opened by the id.
class ComposedRecordOverSampleServerTest : public SampleServerScreenTest {
protected:
    ComposedRecordOverSampleServerTest() : SampleServerScreenTest("composed") {}
    void SetUp() override {
        SampleServerScreenTest::SetUp();
        // The base set-up comes first because the driver is built on the host's window.
        driver = std::make_unique<InputDriver>(host->window());
    }
    void TearDown() override {
        // Released before the base tears down, so the driver does not outlive the window it was
        // built on.
        driver.reset();
        SampleServerScreenTest::TearDown();
    }
    // `local` is in the view's own coordinates; converting to a null view gives window points,
    // which the driver taps.
    void tapIn(View& view, Point local) {
        driver->tap(view.convertPointToView(local, nullptr));
        host->settle();
    }
    // Null when the top screen is of another type, so a check of the result is also a check of
    // which screen was reached.
    template <class Screen> std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }

    std::unique_ptr<InputDriver> driver;
};

TEST_F(ComposedRecordOverSampleServerTest, ARecordComposedFromTheFirstStepShowsOnItsSeries) {
    ASSERT_TRUE(signIn());
    nav->pushViewController(std::make_shared<QVSPostSelectOneViewController>(), false);
    host->settle();
    auto first = top<QVSPostSelectOneViewController>();
    ASSERT_TRUE(first);

    // The operation ten days ago, and one item.
    const Date now = WallClock::now();
    tapIn(*first->tableView(), {160, 20});
    host->advance(0.3);
    // Ten days are taken as 240 hours back from `now`. The same `now` dates the photos below,
    // which fixes the day numbers checked at the end.
    ASSERT_TRUE(turnDateWheelsTo(*driver, *first->dateSheet()->datePicker(), now - std::chrono::hours(24 * 10)));
    ASSERT_TRUE(driver->tap(*first->dateSheet()->topView()->okBtn()));
    host->advance(0.3);
    ASSERT_TRUE(pickDoubleEyelid(*host, *driver, *first)) << "the item picker did not slide up";
    ASSERT_TRUE(driver->tap(*first->nextButton()));
    // The next screen comes only after the server has answered, so this waits on a condition
    // instead of advancing a fixed time.
    ASSERT_TRUE(waitFor([&] { return top<QVSCreateSecStepController>() != nullptr; }));
    host->advance(1);  // the push ends
    auto composer = top<QVSCreateSecStepController>();
    const long gid = composer->bean->gid;
    ASSERT_GT(gid, 0) << "the server made the diary";

    // Two photos of today, as the album hands them back.
    auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    for (const char* name : {"Landscape_1", "Portrait_6"}) {
        auto bean = std::make_shared<QVSPickerImageBean>();
        bean->thumbnail = bean->fullScreenImage = Image::fromFile(testDataPath(std::string("exif-orientation/") + name + ".jpg"));
        bean->createDate = DateExtension::stringWithDateFormat(now, "yyyy-MM-dd HH:mm:ss");
        picks->push_back(bean);
    }
    // The picks are handed straight to the composer's callback; no album screen is opened.
    composer->finishSelectedImages(picks);
    host->settle();
    tapIn(*composer->choiceBox(), {200, 70});
    host->advance(1);
    auto chooser = top<QVSPainSelectViewController>();
    ASSERT_TRUE(chooser);
    // y is 48 * 2 + 24 = 120, the middle of the third row when rows are 48 points high.
    tapIn(*chooser->tableView(), {160, 48 * 2 + 24});
    host->advance(1);
    // The same composer instance must be back on top, not a new one, as the draft lives in it.
    ASSERT_EQ(top<QVSCreateSecStepController>(), composer);
    ASSERT_TRUE(driver->tap(*composer->textView()));
    ASSERT_TRUE(driver->type("拆线了，恢复得不错"));
    ASSERT_TRUE(driver->tap(*composer->sendButton()));
    host->advance(1);
    auto form = top<QVSOperationInfoViewController>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(driver->tap(*form->skipButton()));
    host->settle();
    auto page = top<QVSLiveDetailViewController>();
    ASSERT_TRUE(page);
    auto bean = composer->bean;
    // The title counts the operation day as day 1, so ten days later is day 11.
    EXPECT_EQ(bean->postTitle, "双眼皮第11天");
    // `isSending` alone would not do: it is also false before the send has begun.
    ASSERT_TRUE(waitFor([&] { return page->liveDetailHeaderBean && !bean->isSending; }));
    const long aid = page->liveDetailHeaderBean->aid.value_or(0);
    ASSERT_GT(aid, 0) << "the server's record is on the page";

    // A fresh page given only the diary's id, so what it shows has to be loaded and is not carried
    // over from the composer's bean.
    auto series = std::make_shared<QVSLiveSerieViewController>();
    series->gid = gid;
    nav->pushViewController(series, false);
    host->settle();
    // More than one row is needed because the record is read from row 1.
    ASSERT_TRUE(waitFor([&] { return series->rowCount() > 1; }));
    auto record = series->recordAt(1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->aid.value_or(0), aid);
    ASSERT_TRUE(record->operationAfterUrls);
    EXPECT_EQ(record->operationAfterUrls->size(), 2u);
    // This day counts from 0 at the operation, hence 10 beside the title's 11. The fallback of -1
    // keeps a missing day apart from day 0.
    EXPECT_EQ(record->day.value_or(-1), 10);
    EXPECT_EQ(record->content.value_or(""), "拆线了，恢复得不错");
}

}  // namespace
}  // namespace qvs::test
