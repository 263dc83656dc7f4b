// A refresh that fails leaves the rows of the pages already read on screen; the next page then
// asked for is the one after them, never page 1 or 2 again (whose rows would show twice). The
// home feed, a post list, my diaries and a series page each go through it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/community/QVSMainPageViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "tests/UI/community/CommunityListTestSupport.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

std::string listReply(json list, bool hasNext) {
    return json{{"code", 0}, {"obj", {{"listData", std::move(list)}, {"hasNext", hasNext}}}}.dump();
}

// Rows first..first+count-1 in each list's shape.
std::string homeRows(long first, long count, bool hasNext) {
    json list = json::array();
    for (long n = first; n < first + count; ++n)
        list.push_back({{"type", 1}, {"id", 1000 + n}, {"title", "卡片" + std::to_string(n)},
                        {"article", {{"aid", 1000 + n}, {"title", "帖子"}, {"user", {{"userid", 40}, {"nickname", "作者"}}}}}});
    return listReply(list, hasNext);
}

std::string postRows(long first, long count, bool hasNext) {
    std::vector<long> aids;
    for (long n = first; n < first + count; ++n) aids.push_back(n);
    return communityPage(aids, hasNext);
}

std::string diaryRows(long first, long count, bool hasNext) {
    std::vector<long> aids;
    for (long n = first; n < first + count; ++n) aids.push_back(n);
    return diaryPage(aids, hasNext);
}

std::string serieRows(long first, long count, bool hasNext) {
    json list = json::array();
    for (long n = first; n < first + count; ++n)
        list.push_back({{"aid", 1000 + n}, {"content", "记录"}, {"summery", "第" + std::to_string(n) + "天"},
                        {"beautify", {{"gid", 7}, {"day", n}, {"isPrivate", 0}}}});
    return listReply(list, hasNext);
}

// A list screen and how many records it shows.
struct OpenedList {
    std::shared_ptr<QVSTableViewController> screen;
    std::function<long()> records;
};

template <class List> OpenedList listOf(std::shared_ptr<List> list, long headRows = 0) {
    List* shown = list.get();
    return {list, [shown, headRows] { return shown->rowCount() - headRows; }};
}

struct PagingCase {
    const char* name;
    std::function<OpenedList()> open;
    std::string pagePath;  // with %d for the page
    std::function<std::string(long, long, bool)> rows;
};

class FailedRefreshPagingTest : public CommunityListTest {
protected:
    void SetUp() override {
        CommunityListTest::SetUp();
        server.on("GET", "/api/index/ad", FixtureReply::json(homeRows(50, 0, false)));
        json group = {{"gid", 7}, {"items", {{{"itemId", 510002}, {"itemName", "双眼皮"}}}}, {"operationTime", 1457366400}};
        server.on("GET", "/api/beautify/listone/7/public",
                  FixtureReply::json(json{{"code", 0}, {"obj", {{"group", group}, {"user", {{"userid", 9}}}}}}.dump()));
    }
    static std::string path(const PagingCase& c, int page) {
        std::string p = c.pagePath;
        p.replace(p.find("%d"), 2, std::to_string(page));
        return p;
    }
    long asked(const std::string& p) const {
        long n = 0;
        for (const auto& q : pathsAsked()) n += q == p;
        return n;
    }
    // Flicks one at a time until the path has been asked for (each flick may load a page), then
    // waits for that page's reply to be applied: the list is loading from before the request
    // leaves until its rows are in.
    void loadUntilAsked(QVSTableViewController& list, const std::string& p) {
        for (int i = 0; i < 8 && asked(p) == 0; ++i) {
            flickUp();
            waitFor([&] { return !list.isLoadingMore(); });
        }
        waitFor([&] { return asked(p) > 0 && !list.isLoadingMore(); });
    }
};

TEST_F(FailedRefreshPagingTest, TheNextPageAfterAFailedRefreshFollowsTheRowsShown) {
    const PagingCase cases[] = {
        {"home feed", [] { return listOf(std::make_shared<QVSMainPageViewController>()); }, "/api/index/%d", homeRows},
        {"post list",
         [] {
             auto list = std::make_shared<QVSDisgussTabViewController>();
             list->setType(QVSDisgussTabViewController::UserPosts);
             list->setUserid(9);
             return listOf(list);
         },
         "/api/article/9/%d", postRows},
        {"my diaries", [] { return listOf(std::make_shared<QVSMineLiveViewController>()); }, "/api/my/beautify/%d",
         diaryRows},
        {"series",
         [] {
             auto page = std::make_shared<QVSLiveSerieViewController>();
             page->gid = 7;
             return listOf(page, 1);
         },
         "/api/beautify/listone/7/%d", serieRows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.on("GET", path(c, 1), FixtureReply::json(c.rows(1, 6, true)));
        server.on("GET", path(c, 2), FixtureReply::json(c.rows(7, 6, true)));
        server.on("GET", path(c, 3), FixtureReply::json(c.rows(13, 2, false)));
        OpenedList list = c.open();
        QVSTableViewController& screen = *list.screen;
        show(list.screen);
        host->advance(0.2);
        screen.refreshTable(true);  // the home tab waits for one; the others load on their own
        waitFor([&] { return asked(path(c, 1)) == 1 && !screen.isRefreshing(); });
        ASSERT_EQ(list.records(), 6);
        loadUntilAsked(screen, path(c, 2));
        ASSERT_EQ(list.records(), 12);

        server.on("GET", path(c, 1), FixtureReply::withStatus(500));
        screen.refreshTable(true);
        waitFor([&] { return asked(path(c, 1)) == 2 && !screen.isRefreshing(); });
        EXPECT_EQ(list.records(), 12) << "the old rows stay";

        loadUntilAsked(screen, path(c, 3));
        EXPECT_EQ(asked(path(c, 3)), 1) << "the page after the rows shown";
        EXPECT_EQ(asked(path(c, 1)), 2) << "page 1 only for the refreshes";
        EXPECT_EQ(asked(path(c, 2)), 1) << "page 2 once";
        EXPECT_EQ(list.records(), 14);
        nav->pop2RootViewControllerAnimated(false);
        host->settle();
    }
}

}  // namespace
}  // namespace qvs::test
