// A post written in the composer and published by the post page against an in-process sample
// server: the form typed through the keyboard, three photos, "发布", the strip from 0 to 0.4 in a
// second before anything goes out, the pictures uploaded, the post published, 0.4 to 1.0; then
// the server holds the post with its pictures in the order chosen.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSProcessView.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDiscussSendPostViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/input/Keyboard.h"
#include "tests/app/SampleServerScreenTest.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Drives the composer and the post page in a headless host whose clock moves only when the test
// moves it, so two kinds of waiting must be kept apart. Advancing the host plays out the strip and
// the screen changes, while waitFor lets the server's thread answer with the clock held. The post
// is followed first through the bean the page holds, then read back with a separate request, so
// the last checks judge what the server stored and not what the page remembers.
class PostComposerOverSampleServerTest : public SampleServerScreenTest {
protected:
    PostComposerOverSampleServerTest() : SampleServerScreenTest("postcompose") {}

    // The server answers on its own thread: the clock holds while waiting.
    static bool waitFor(const std::function<bool()>& done) {
        // Time moved here would also run the strip, and the checks made right after publishing
        // would no longer see it at its start.
        return RunLoop::main().runUntil(done, kHangGuardSeconds, RunLoop::ManualTime::Holds);
    }
    static std::shared_ptr<QVSPickerImageBean> pick(const char* name) {
        auto bean = std::make_shared<QVSPickerImageBean>();
        bean->thumbnail = Image::fromFile(testDataPath(std::string("exif-orientation/") + name + ".jpg"));
        bean->fullScreenImage = bean->thumbnail;
        return bean;
    }
    // Both callbacks set done, so a refused request ends the wait at once and gives null instead
    // of running into the hang guard.
    std::shared_ptr<QVSDiscussBean> postOnServer(long aid) {
        bool done = false;
        std::shared_ptr<QVSDiscussBean> found;
        QVSDiscussBiz::shareInstance().requestDiscussHeadPost(
            {{"aid", aid}, {"type", 0}}, 0,
            [&](long, const std::shared_ptr<QVSDiscussBean>& post) {
                found = post;
                done = true;
            },
            [&](long, const QVSNetworkError*) { done = true; });
        waitFor([&] { return done; });
        return found;
    }
};

TEST_F(PostComposerOverSampleServerTest, AComposedPostIsPublishedWithItsPicturesInOrder) {
    const long userid = signInSampleUser();
    ASSERT_GT(userid, 0);
    auto user = std::make_shared<QVSUserInfoBean>();
    // Only the id is filled in; it is compared with the stored post's author at the end.
    user->userid = userid;
    QVSUserDataCenter::shareInstance().currentUserInfo = user;

    auto composer = std::make_shared<QVSDiscussSendPostViewController>();
    nav->pushViewController(composer, false);
    host->settle();
    // The portrait sits between two landscapes so that the shapes alone tell the order later.
    auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>(
        std::vector<std::shared_ptr<QVSPickerImageBean>>{pick("Landscape_1"), pick("Portrait_1"), pick("Landscape_3")});
    composer->finishSelectedImages(picks);
    host->settle();
    ASSERT_EQ(composer->bigPics().size(), 3u);

    ASSERT_TRUE(driver->tap(*composer->titleTextField()));
    ASSERT_TRUE(driver->type("隆鼻一个月"));
    ASSERT_TRUE(driver->tap(*composer->contentTextView()));
    ASSERT_TRUE(driver->type("消肿比想象中快，详见 http://www.example.com/a"));
    // The stored text expected below ends with the address, so this key press must leave no line
    // break in the post.
    ASSERT_TRUE(driver->type("\n"));
    host->advance(1);
    ASSERT_TRUE(driver->tap(*composer->sendButton()));
    host->settle();

    auto page = std::dynamic_pointer_cast<QVSDiscussDetailViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    // The same bean the page holds, not a copy: the sending flag and the post id are watched
    // through it as publishing goes on.
    auto post = page->discussBean;
    ASSERT_TRUE(post);
    // Half of the strip's first second: the post is marked as sending, but has no id yet. The next
    // half brings the strip to 0.4.
    host->advance(0.5);
    EXPECT_TRUE(post->_isSending);
    EXPECT_FALSE(page->processView->isHidden());
    EXPECT_EQ(post->aid.value_or(0), 0) << "nothing is published before the strip reaches 0.4";
    host->advance(0.5);
    EXPECT_DOUBLE_EQ(page->processView->endValue, 0.4);

    // The uploads and the publishing need the server, not the clock, so this wait leaves the
    // strip's time untouched.
    ASSERT_TRUE(waitFor([&] { return !post->_isSending; }));
    const long aid = post->aid.value_or(0);
    ASSERT_GT(aid, 0) << "the server's post id";
    EXPECT_FALSE(page->bottomView()->isUserInteractionEnabled()) << "until the strip is full";
    EXPECT_TRUE(page->processView->isFinished()) << "the strip grows from 0.4 to the full width";
    // The frame already has its final width although no time has passed since publishing; hiding
    // the strip and opening the bottom bar come only once the clock is advanced.
    EXPECT_DOUBLE_EQ(page->processView->frame().width(), page->processView->orignalWidth());
    EXPECT_FALSE(page->processView->isHidden());
    host->advance(1.1);
    EXPECT_TRUE(page->processView->isHidden()) << "full, then hidden";
    EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());

    auto stored = postOnServer(aid);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title.value_or(""), "隆鼻一个月");
    // Only the address is wrapped in a link; the text before it stays as typed.
    EXPECT_EQ(stored->content.value_or(""),
              "消肿比想象中快，详见 <a href='http://www.example.com/a'>http://www.example.com/a</a>");
    ASSERT_TRUE(stored->_userInfo);
    EXPECT_EQ(stored->_userInfo->userid.value_or(0), userid);
    ASSERT_TRUE(stored->_bigUrlsBean);
    ASSERT_EQ(stored->_bigUrlsBean->size(), 3u) << "every picture reached the server";
    // Wider than high, by position. If the portrait came first, index 0 would give false where
    // true is expected.
    const bool landscape[] = {true, false, true};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& picture = (*stored->_bigUrlsBean)[i];
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width > picture->height, landscape[i]) << i;
    }

    ASSERT_TRUE(driver->tap(*page->navigationBar->backBtn()));
    host->advance(1);
    // One controller left means that neither the post page nor the composer remains on the stack.
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "back past the composer";
}

}  // namespace
}  // namespace qvs::test
