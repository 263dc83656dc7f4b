// A record added to one of the user's diaries in the app's real window, as a person adds it:
// "我的变美记", "添加新记录", a photo from the album, the pain, the text, "发布". Once it is sent,
// a swipe from the left edge leads where the back button leads, to the diaries, past the
// composer: the record is stored once.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/account/QVSMineMainViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/composer/QVSCreateSecStepController.h"
#include "UI/composer/QVSPainSelectViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSendButton.h"
#include "UI/diary/QVSLiveSendEnterCell.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSTabbarController.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/SampleServerWindowTest.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

class RecordSwipeBackInWindowTest : public SampleServerWindowTest {
protected:
    RecordSwipeBackInWindowTest() : SampleServerWindowTest("recordswipe") {}
};

TEST_F(RecordSwipeBackInWindowTest, ASwipeBackAfterASentRecordLeadsToTheDiariesAndSendsNothingAgain) {
    // The mine tab, "我的变美记": her diaries.
    click({280, 543});
    ASSERT_TRUE(pumpUntil([&] { return app->mainController->selectedIndex() == 3; }, kHangGuardSeconds));
    auto mine = std::dynamic_pointer_cast<QVSMineMainViewController>(app->mainController->controllers[3]);
    ASSERT_TRUE(mine);
    ASSERT_TRUE(pumpUntil([&] { return mine->isSignedInLayout(); }, kHangGuardSeconds));
    // Her profile in: its reply reloads the rows under the pointer.
    ASSERT_TRUE(settled());
    clickRow(*mine->view(), {2, 0});
    auto diaries = waitForTop<QVSMineLiveViewController>();
    ASSERT_TRUE(diaries) << "no diaries";
    // Every page in and the header closed: a page still on its way reloads the rows under the pointer.
    ASSERT_TRUE(pumpUntil([&] {
        return apiIdle() && diaries->rowCount() > 0 && !diaries->isRefreshing() && !diaries->isRefreshOpening();
    }, kHangGuardSeconds))
        << stored("SELECT COUNT(*) FROM series WHERE userid = ?1", static_cast<long long>(userid)) << " diaries stored";
    const long gid = diaries->liveAt(0)->gid.value_or(0);
    ASSERT_GT(gid, 0);
    const std::string records = "SELECT COUNT(*) FROM articles WHERE gid = ?1 AND deleted = 0 AND content LIKE '%第二次复查%'";
    ASSERT_EQ(stored(records, static_cast<long long>(gid)), 0);

    // "添加新记录": the composer; a photo from the album, the pain, the text.
    auto* card = dynamic_cast<QVSLiveSendEnterCell*>(firstTable(*diaries->view())->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(card);
    click(*card->leftButton());
    auto composer = waitForTop<QVSCreateSecStepController>();
    ASSERT_TRUE(composer) << "no composer";
    addFirstAlbumPhoto(*composer->addButton(), [&] { return !composer->bigPics().empty(); });
    if (HasFatalFailure()) return;
    click(composer->choiceBox()->convertPointToView({200, 70}, nullptr));
    auto pain = waitForTop<QVSPainSelectViewController>();
    ASSERT_TRUE(pain) << "no pain chooser";
    clickRow(*pain->view(), {0, 1});
    ASSERT_EQ(waitForTop<QVSCreateSecStepController>(), composer);
    click(*composer->textView());
    ASSERT_TRUE(pumpUntil([&] { return composer->textView()->isFirstResponder(); }, kHangGuardSeconds));
    type("第二次复查");
    ASSERT_TRUE(pumpUntil([&] { return composer->textView()->text() == "第二次复查"; }, kHangGuardSeconds));

    // "发布": the record page sends it.
    click(*composer->sendButton());
    auto page = waitForTop<QVSLiveDetailViewController>();
    ASSERT_TRUE(page) << "no record page";
    ASSERT_TRUE(pumpUntil([&] { return page->liveDetailHeaderBean && page->postBean && !page->postBean->isSending; }, kHangGuardSeconds))
        << "the send did not end";
    ASSERT_TRUE(settled());
    ASSERT_EQ(stored(records, static_cast<long long>(gid)), 1);

    // The swipe from the left edge: the diaries, not the composer filled in.
    drag(*page->view(), {4, 300}, {300, 300}, 16);
    ASSERT_TRUE(pumpUntil([&] { return !nav().isMoving() && nav().topViewController() != page; }, kHangGuardSeconds)) << "no swipe";
    ASSERT_TRUE(settled());
    EXPECT_EQ(nav().topViewController(), diaries) << "the swipe leads where the back button leads";
    EXPECT_EQ(nav().viewControllers().size(), 2u) << "the composer's screens are gone";
    composer.reset();
    page.reset();

    // Nothing more is sent: a record sent again is stored once every reply is in. The diaries
    // show the record.
    ASSERT_TRUE(settled());
    EXPECT_EQ(stored(records, static_cast<long long>(gid)), 1) << "stored once";
    EXPECT_TRUE(pumpUntil([&] { return diaries->rowCount() > 0 && diaries->liveAt(0)->gid.value_or(0) == gid; }, kHangGuardSeconds));
}

}  // namespace
}  // namespace qvs::test
