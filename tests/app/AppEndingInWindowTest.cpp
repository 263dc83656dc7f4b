// A like made in the app's real window and then the app ended as a desktop user ends it: the
// window's close box, or SIGTERM. Likes wait in a batch for the screen to go or the app to enter
// the background; ending the app passes through the background, so the batch is sent and the
// loop runs on until the server has it. A post published just before the window is closed is
// under way from the tap, though nothing goes out before its progress strip has run a second:
// the loop runs on until the server has stored it.

#include <gtest/gtest.h>

#include <signal.h>

#include <functional>
#include <string>

#include "UI/community/QVSDiscussSendPostViewController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/view/Application.h"
#include "tests/app/NewestInWindowTest.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

class AppEndingInWindowTest : public NewestInWindowTest {
protected:
    AppEndingInWindowTest() : NewestInWindowTest("ending") {}

    // Likes a post of 最新 she does not like yet, ends the app by `end` and waits for the loop
    // to end.
    void likeThenEnd(const std::function<void()>& end) {
        ASSERT_TRUE(openNewest()) << "最新 did not load";
        long long aid = 0;
        for (long row = 0; row < newest().rowCount() && !aid; ++row) {
            auto post = newest().postAt(row);
            if (post && post->aid && likes(userid, *post->aid) == 0 && cellOf(*post->aid)) aid = *post->aid;
        }
        ASSERT_GT(aid, 0) << "no post on screen that she does not like";
        QVSDiscussCell* cell = heartInReach(aid);
        ASSERT_TRUE(cell);
        click(*cell->bottom()->likeButton());
        ASSERT_TRUE(pumpUntil([&] { return heartShown(aid); }, kHangGuardSeconds));
        // A like sent at once has been stored once every reply is in.
        ASSERT_TRUE(pumpUntil(apiIdle, kHangGuardSeconds));
        EXPECT_EQ(likes(userid, aid), 0) << "the like waits in its batch";

        end();
        ASSERT_TRUE(pumpHoldingTheClockForReplies([&] { return !host.pumpOnce(); })) << "the app did not end";
        EXPECT_TRUE(Application::shared().isTerminating());
        EXPECT_EQ(likes(userid, aid), 1) << "the server holds the like";
    }
};

TEST_F(AppEndingInWindowTest, ALikeReachesTheServerWhenTheWindowIsClosed) {
    likeThenEnd([&] { x->askToClose(host.nativeWindowId()); });
}

TEST_F(AppEndingInWindowTest, ALikeReachesTheServerWhenTheAppGetsSigterm) {
    likeThenEnd([] { ::raise(SIGTERM); });
}

TEST_F(AppEndingInWindowTest, APostPublishedThenTheWindowClosedAtOnceIsStored) {
    auto composer = std::make_shared<QVSDiscussSendPostViewController>();
    nav().pushViewController(composer, true);
    ASSERT_TRUE(waitForTop<QVSDiscussSendPostViewController>()) << "the composer did not open";
    TextField& title = *composer->titleTextField();
    click(title);
    ASSERT_TRUE(pumpUntil([&] { return title.isFirstResponder(); }, kHangGuardSeconds));
    type("关窗前");
    ASSERT_TRUE(pumpUntil([&] { return title.text() == "关窗前"; }, kHangGuardSeconds)) << title.text();
    TextView& body = *composer->contentTextView();
    click(body);
    ASSERT_TRUE(pumpUntil([&] { return body.isFirstResponder(); }, kHangGuardSeconds));
    type("发了就关");
    ASSERT_TRUE(pumpUntil([&] { return body.text() == "发了就关"; }, kHangGuardSeconds)) << body.text();

    click(*composer->sendButton());
    x->askToClose(host.nativeWindowId());
    ASSERT_TRUE(pumpHoldingTheClockForReplies([&] { return !host.pumpOnce(); })) << "the app did not end";
    EXPECT_TRUE(Application::shared().isTerminating());
    EXPECT_EQ(stored("SELECT COUNT(*) FROM articles WHERE userid = ?1 AND title = ?2 AND content = ?3",
                     static_cast<long long>(userid), std::string("关窗前"), std::string("发了就关")),
              1)
        << "the server did not store the post";
}

}  // namespace
}  // namespace qvs::test
