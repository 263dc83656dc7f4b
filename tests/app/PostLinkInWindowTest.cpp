// A post with a photo and a web address in its text, written in the app's real window as a
// person writes it: "社区", "发帖", "+", one photo from the album, the title and the text typed,
// "发布". The address is a link right after publishing, and again when the post is opened from
// the newest posts; a click on any line of it opens its page, and the server answers that page.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSScrollViewController.h"
#include "UI/basicUI/QVSTopBarSelectView.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/community/QVSDiscussCell.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDiscussSendPostViewController.h"
#include "UI/community/QVSDiscussViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/QVSLiveDetailMainCell.h"
#include "UI/frame/QVSTabbarController.h"
#include "business/community/QVSDiscussBean.h"
#include "platform/ui/controls/HtmlLabel.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/panels/WebView.h"
#include "tests/app/SampleServerWindowTest.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

constexpr char kTitle[] = "复诊";
// The address starts a line of its own: the blank before it ends the line above.
constexpr char kText[] = "术后第三天恢复得不错，医生说详情可以看 http://www.quvessa.cn/m/privacy";
constexpr char kTypedAddress[] = "http://www.quvessa.cn/m/privacy";
constexpr char kPage[] = "/m/privacy";

class PostLinkInWindowTest : public SampleServerWindowTest {
protected:
    PostLinkInWindowTest() : SampleServerWindowTest("postlink") {}

    // Where a click reaches each line the link of the head's text covers, in window points.
    static std::vector<Point> linkPlaces(const QVSDiscussDetailViewController& page) {
        const HtmlLabel& label = *page.mainCell()->contentLabel();
        std::vector<Point> places;
        if (label.links().size() != 1) return places;
        for (const Rect& part : label.frames(label.links()[0]))
            if (part.width() > 0) places.push_back(label.convertPointToView({part.midX(), part.midY()}, nullptr));
        return places;
    }
    // Whether a finger at `place` would reach one of the link's tap views (the label lays them on
    // its next layout pass; a screen sliding in takes no touches).
    static bool reachesLink(const QVSDiscussDetailViewController& page, Point place) {
        const HtmlLabel& label = *page.mainCell()->contentLabel();
        Window* window = label.window();
        if (!window) return false;
        window->layoutTree();
        View* hit = window->hitTest(place, nullptr);
        for (const auto& view : label.linkViews())
            if (hit && (hit == view.get() || hit->isDescendantOfView(view.get()))) return true;
        return false;
    }
    // A click at `place` opens the web page screen; once `shown` holds, back again to `page`.
    // The screen opened, or null after the hang guard.
    std::shared_ptr<QVSWebViewController> openLinkAt(Point place, const std::shared_ptr<QVSDiscussDetailViewController>& page,
                                                     const std::function<bool(QVSWebViewController&)>& shown) {
        if (!pumpUntil([&] { return reachesLink(*page, place); }, kHangGuardSeconds)) return nullptr;
        click(place);
        auto web = waitForTop<QVSWebViewController>();
        if (!web || !pumpUntil([&] { return shown(*web); }, kHangGuardSeconds)) return nullptr;
        click(*web->navigationBar->backBtn());
        if (waitForTop<QVSDiscussDetailViewController>() != page) return nullptr;
        return web;
    }
    // What the page shows of its post, and what the server answered for it, when a wait fails.
    std::string shownPost(const QVSDiscussDetailViewController& page) const {
        std::string out;
        if (const auto& post = page.discussBean) {
            out += "post " + std::to_string(post->aid.value_or(0)) + " with " +
                   std::to_string(post->_bigUrls ? post->_bigUrls->size() : 0) + " photos";
            out += post->_isSending ? ", sending" : "";
        }
        out += "; " + std::to_string(page.mainCell()->photoView()->imgViews().size()) + " pictures shown; bar ";
        out += page.bottomView()->isUserInteractionEnabled() ? "open" : "closed";
        out += "; the server answered for posts:";
        for (const auto& path : server->answeredPaths())
            if (path.starts_with("/api/article")) out += " " + path;
        return out;
    }
    long pageRequests() const {
        const auto paths = server->answeredPaths();
        return std::count(paths.begin(), paths.end(), kPage);
    }
};

TEST_F(PostLinkInWindowTest, ALinkInAPostWithAPhotoOpensItsPage) {
    // "社区", "发帖": the composer.
    click({200, 543});
    ASSERT_TRUE(pumpUntil([&] { return app->mainController->selectedIndex() == 2; }, kHangGuardSeconds));
    auto community = std::dynamic_pointer_cast<QVSDiscussViewController>(app->mainController->controllers[2]);
    ASSERT_TRUE(community);
    ASSERT_TRUE(settled()) << "the community's first lists did not load";
    click(*community->sendButton());
    auto composer = waitForTop<QVSDiscussSendPostViewController>();
    ASSERT_TRUE(composer) << "no composer";

    // One photo from the album, the title, the text, "发布".
    addFirstAlbumPhoto(*composer->addPicButton(), [&] { return composer->bigPics().size() == 1; });
    if (HasFatalFailure()) return;
    click(*composer->titleTextField());
    ASSERT_TRUE(pumpUntil([&] { return composer->titleTextField()->isFirstResponder(); }, kHangGuardSeconds));
    type(kTitle);
    ASSERT_TRUE(pumpUntil([&] { return composer->titleTextField()->text() == kTitle; }, kHangGuardSeconds)) << composer->titleTextField()->text();
    click(*composer->contentTextView());
    ASSERT_TRUE(pumpUntil([&] { return composer->contentTextView()->isFirstResponder(); }, kHangGuardSeconds));
    type(kText);
    ASSERT_TRUE(pumpUntil([&] { return composer->contentTextView()->text() == kText; }, kHangGuardSeconds)) << composer->contentTextView()->text();
    click(*composer->sendButton());

    // Right after publishing the address is a link on its own line, and a click opens it.
    auto page = waitForTop<QVSDiscussDetailViewController>();
    ASSERT_TRUE(page) << "no post page";
    ASSERT_TRUE(pumpUntil([&] { return page->discussBean && page->discussBean->aid.value_or(0) != 0 && !page->discussBean->_isSending; }, kHangGuardSeconds))
        << "the post was not published";
    const long aid = *page->discussBean->aid;
    EXPECT_EQ(stored("SELECT json_array_length(photoes) FROM articles WHERE aid = ?1", static_cast<long long>(aid)), 1)
        << "the post keeps its photo";
    std::vector<Point> places;
    ASSERT_TRUE(pumpUntil([&] { return apiIdle() && !nav().isMoving() && (places = linkPlaces(*page)).size() == 1; }, kHangGuardSeconds))
        << "the address is no link: " << page->mainCell()->contentLabel()->html();
    // The address as typed names the product's own site, which this machine cannot reach: the
    // screen opening for it is what counts here.
    auto web = openLinkAt(places[0], page, [](QVSWebViewController&) { return true; });
    ASSERT_TRUE(web) << "the link opened nothing right after publishing";
    EXPECT_EQ(web->urlString, kTypedAddress);

    // From the newest posts, the post opens with the server's text, whose address is the
    // server's own page: a click on it reaches the server.
    click(*page->navigationBar->backBtn());
    ASSERT_TRUE(pumpUntil([&] { return nav().viewControllers().size() == 1 && !nav().isMoving(); }, kHangGuardSeconds));
    auto& strip = *community->scrollViewController->topBar();
    click(*strip.buttons()[1]);
    auto newest = community->newViewController;
    // The header closed and the rows still: a page that comes later reloads the rows and moves
    // them under the pointer, and a pull while the header moves goes to the pages beneath.
    const auto settled = [&] {
        return apiIdle() && !newest->isRefreshing() && !newest->isRefreshOpening() && !newest->table().isDecelerating() &&
               newest->rowCount() > 0;
    };
    ASSERT_TRUE(pumpUntil(settled, kHangGuardSeconds)) << "the newest posts did not load";
    const auto newestPages = [&] {
        const auto paths = server->answeredPaths();
        return std::count_if(paths.begin(), paths.end(), [](const std::string& path) { return path.starts_with("/api/article/listnewest/"); });
    };
    const long pagesBefore = newestPages();
    drag(newest->table(), {160, 150}, {160, 400});
    ASSERT_TRUE(pumpUntil([&] {
        return newestPages() > pagesBefore && settled() && newest->postAt(0) && newest->postAt(0)->aid.value_or(0) == aid;
    }, kHangGuardSeconds)) << "the pull brought no page with the new post first";
    ASSERT_TRUE(pumpUntil([&] { return atRest(newest->table()); }, kHangGuardSeconds)) << "the list did not come to rest";
    auto* cell = dynamic_cast<QVSDiscussCell*>(newest->table().cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // Where the pages of 社区 stand when the row is clicked, for a failure below.
    const auto& pager = *community->scrollViewController;
    const std::string pagerState = "the pager at " + std::to_string(pager.insetScroller().contentOffset().x) +
                                   " showing tab " + std::to_string(pager.currentSelect()) + "; ";
    click(*cell->titleLabel());
    page = waitForTop<QVSDiscussDetailViewController>();
    ASSERT_TRUE(page) << "the post did not open";
    ASSERT_TRUE(pumpUntil([&] { return page->discussBean && page->bottomView()->isUserInteractionEnabled(); }, kHangGuardSeconds))
        << "the post did not load";
    ASSERT_EQ(page->discussBean->aid.value_or(0), aid) << "another post opened: " << pagerState << shownPost(*page);
    ASSERT_TRUE(pumpUntil([&] { return page->mainCell()->photoView()->imgViews().size() == 1; }, kHangGuardSeconds))
        << "no photo: " << shownPost(*page);
    // Once every reply is in (the floors reload the table under the head) the link stays put.
    ASSERT_TRUE(pumpUntil([&] { return apiIdle() && !nav().isMoving() && !(places = linkPlaces(*page)).empty(); }, kHangGuardSeconds))
        << "the address is no link: " << page->mainCell()->contentLabel()->html();
    for (Point place : places) {
        const long before = pageRequests();
        web = openLinkAt(place, page, [&](QVSWebViewController& shown) {
            return pageRequests() > before && shown.webView() && !shown.webView()->isLoading();
        });
        ASSERT_TRUE(web) << "no page opened from " << place.x << "," << place.y;
        EXPECT_EQ(web->urlString, server->baseURL() + kPage);
        EXPECT_EQ(pageRequests(), before + 1) << "the page request reached the server";
    }
}

}  // namespace
}  // namespace qvs::test
