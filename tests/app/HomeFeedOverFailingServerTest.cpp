// The home feed over the sample server when one refresh fails: the cards of page 1 stay, and
// the next page scrolled to is page 2, so that no card shows twice.

#include <gtest/gtest.h>

#include <memory>

#include "UI/community/QVSMainPageViewController.h"
#include "tests/app/SampleServerScreenTest.h"
#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::test {
namespace {

using sample::SampleFault;

// Loads page 1, has the server fail the following refresh, then drags on, comparing the row count
// at each stage with the one kept from the start. The base fixture supplies the server,
// navigation, host and driver. The fault must be set only after the first load has ended and
// cleared before the scrolling, or the wrong request would fail.
class HomeFeedOverFailingServerTest : public SampleServerScreenTest {
protected:
    HomeFeedOverFailingServerTest() : SampleServerScreenTest("home-feed-failing") {}

    // Ten drags at most, so a feed that stops growing ends the loop and fails the caller's row
    // check. A failed assertion here leaves only this helper.
    void scrollForMore(QVSMainPageViewController& home, long rows) {
        for (int i = 0; i < 10 && home.rowCount() < rows && home.morePages(); ++i) {
            driver->drag({160, 480}, {160, 80}, 0.15, 6);
            host->advance(0.5);
            ASSERT_TRUE(waitFor([&] { return !home.isLoadingMore(); }));
        }
        host->advance(1);
    }
};

TEST_F(HomeFeedOverFailingServerTest, AFailedRefreshLeavesTheNextPageAfterTheCardsShown) {
    auto home = std::make_shared<QVSMainPageViewController>();
    nav->pushViewController(home, false);
    host->settle();
    home->refreshTable(true);
    ASSERT_TRUE(waitFor([&] { return home->rowCount() > 0 && !home->isRefreshing(); }));
    const long firstPage = home->rowCount();
    ASSERT_TRUE(home->morePages()) << "the sample's feed has a second page";

    // The refresh's reply fails.
    server->setFaults(1, 1u << (static_cast<int>(SampleFault::ServerError) - 1));
    home->refreshTable(true);
    ASSERT_TRUE(waitFor([&] { return !home->isRefreshing(); }));
    server->setFaults(0);
    // Without this count, a refresh that succeeded with the same cards would pass too.
    ASSERT_GE(server->faultCounts()[static_cast<int>(SampleFault::ServerError)], 1u);
    EXPECT_EQ(home->rowCount(), firstPage) << "the cards shown stay";

    scrollForMore(*home, firstPage + 1);
    const long all = home->rowCount();
    EXPECT_GT(all, firstPage);
    EXPECT_FALSE(home->morePages()) << "page 2 is the sample's last";
    // Page 1 appended again would turn 10 cards into 20, which this bound refuses.
    EXPECT_LT(all, 2 * firstPage) << "page 1 was not asked again";
}

}  // namespace
}  // namespace qvs::test
