// The long list of the tour over an in-process sample server: flicked from the top to the
// bottom through the real event path, it loads every page on the way, each page once.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include <unistd.h>

#include "app/tour/ListTourScreen.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/lists/TableView.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tools/sample-server/ListRoutes.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::test {
namespace {

// Drives a list screen with drags against a server in the same process, using a clock that moves
// only when told to. Each flick is followed by a wait for the reply if it started a load, and then
// by time for the scrolling to run on. The server starts before the screen's host, and stops after
// the host and driver are gone.
class ListOverSampleServerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("qvs-list-" + std::to_string(::getpid()));
        server = startSampleServer(folder_, 1);
        QVSNetworkManager::resetForTesting();
        host = std::make_unique<HeadlessHost>();
        driver = std::make_unique<InputDriver>(host->window());
    }
    void TearDown() override {
        driver.reset();
        host.reset();
        UiTest::TearDown();
        stopSampleServer(server, folder_);
    }
    // The server answers on its own thread: wait with the clock held.
    static bool waitFor(const std::function<bool()>& done) {
        return RunLoop::main().runUntil(done, kHangGuardSeconds, RunLoop::ManualTime::Holds);
    }

    TempSandbox sandbox;
    std::unique_ptr<sample::SampleServer> server;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;

private:
    std::filesystem::path folder_;
};

TEST_F(ListOverSampleServerTest, AThousandRowsScrollToTheEndLoadingEachPageOnce) {
    auto list = std::make_shared<ListTourScreen>();
    host->setRootViewController(list);
    host->settle();
    host->advance(0.6);
    ASSERT_TRUE(waitFor([&] { return list->rowCount() > 0; }));
    host->advance(1);
    // Exactly one page before the first flick: the list must not load ahead while it rests at the
    // top.
    EXPECT_EQ(list->rowCount(), sample::ListRoutes::kRowsPerPage);
    EXPECT_FALSE(list->isRefreshing());

    TableView& table = list->table();
    // The ceiling ends the loop for a list that never reaches its end; the checks below then fail.
    for (int flick = 0; flick < 600; ++flick) {
        const bool atEnd = table.contentOffset().y >= table.maximumContentOffset().y - 0.5;
        // Being at the bottom is not enough, as a page may still be loading or waiting to be asked
        // for.
        if (atEnd && !list->morePages() && !list->isLoadingMore()) break;
        driver->drag({160, 520}, {160, 120}, 0.15, 6);
        if (list->isLoadingMore()) {
            ASSERT_TRUE(waitFor([&] { return !list->isLoadingMore(); }));
        }
        host->advance(0.5);
    }
    // Lets the last flick come to rest before its offset is compared with the maximum.
    host->advance(3);

    EXPECT_EQ(list->rowCount(), sample::ListRoutes::kRowCount);
    EXPECT_FALSE(list->morePages());
    // Pages count from 1: with 1000 rows at 20 a page this would be 1 to 50. A page asked twice,
    // skipped or out of order breaks the equality.
    std::vector<int> expected(sample::ListRoutes::kRowCount / sample::ListRoutes::kRowsPerPage);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(list->pagesAsked(), expected) << "every page once, in order";
    EXPECT_NEAR(table.contentOffset().y, table.maximumContentOffset().y, 0.5);
    // The end row comes after the data rows, so its zero-based index equals kRowCount.
    EXPECT_EQ(table.numberOfRowsInSection(0), sample::ListRoutes::kRowCount + 1);
    auto last = table.indexPathsForVisibleRows();
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back().row, sample::ListRoutes::kRowCount) << "the end row is on screen";
}

}  // namespace
}  // namespace qvs::test
