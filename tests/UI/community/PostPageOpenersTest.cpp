// Every list of posts reaches the same post page: by the post it holds, by the post's id from a
// home card, or at one comment from the user's replies.

#include <gtest/gtest.h>

#include "UI/account/QVSMyPagedListController.h"
#include "UI/community/CommunityOpeners.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSMainPageViewController.h"
#include "business/community/QVSDiscussBean.h"

namespace qvs::test {
namespace {

TEST(PostPageOpenersTest, EachRoadOpensThePostPageWithWhatItKnows) {
    QVSDiscussDetailViewController::installOpeners();
    using Page = QVSDiscussDetailViewController;

    auto post = std::make_shared<QVSDiscussBean>();
    post->aid = 78;
    auto byBean = std::dynamic_pointer_cast<Page>(CommunityOpeners::screens().postPage(post));
    ASSERT_TRUE(byBean);
    EXPECT_EQ(byBean->discussBean, post);
    EXPECT_EQ(byBean->detailType, Page::WithBean);

    auto byId = std::dynamic_pointer_cast<Page>(QVSMainPageViewController::openers().postPage(79));
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->detailType, Page::RecordIdOnly);
    EXPECT_EQ(byId->skipaid, 79);
    EXPECT_FALSE(byId->discussBean);

    auto atComment = std::dynamic_pointer_cast<Page>(
        QVSMyPagedListController::openers().postPage(Page::JumpToComment, 80, 5));
    ASSERT_TRUE(atComment);
    EXPECT_EQ(atComment->detailType, Page::JumpToComment);
    EXPECT_EQ(atComment->skipaid, 80);
    EXPECT_EQ(atComment->skipcid, 5);
}

}  // namespace
}  // namespace qvs::test
