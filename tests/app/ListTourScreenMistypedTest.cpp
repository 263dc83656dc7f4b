// The tour's long list over replies whose values come of the wrong kind: each reads as the
// field's default, as a missing one does, and the list never aborts.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNodataView.h"
#include "app/tour/ListTourScreen.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/lists/TableView.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Serves a table of malformed replies for page 1, one at a time, and checks how many rows the list
// keeps and whether it expects more pages. The fixture points the API address at its own server
// before resetting the network manager. Every case builds a new screen, so rows left by an earlier
// reply cannot satisfy the wait.
class ListTourScreenMistypedTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Settings::shared().set("apiHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
        host = std::make_unique<HeadlessHost>();
    }
    void TearDown() override {
        host.reset();
        UiTest::TearDown();
        // The settings are shared by the whole process, so the address would otherwise stay for
        // later tests.
        Settings::shared().resetForTesting();
    }
    // Gives the wait a second way to end: a reply that yields no rows never lifts the row count
    // above zero.
    static bool showsNodata(ListTourScreen& list) {
        for (const auto& view : list.table().subviews())
            if (std::dynamic_pointer_cast<QVSNodataView>(view)) return true;
        return false;
    }

    TempSandbox sandbox;
    FixtureServer server;
    std::unique_ptr<HeadlessHost> host;
};

TEST_F(ListTourScreenMistypedTest, RepliesOfTheWrongKindsReadAsTheirDefaults) {
    // A well-formed row, for the cases where the fault lies elsewhere in the reply.
    const json row = {{"id", 1}, {"title", "第1行"}, {"lines", 2}};
    // The last two fields are the expected outcome. For hasNext, 1 reads as true, while "0" and
    // [true] read as false. In a listData of one dictionary, 7 and "x", only the dictionary
    // becomes a row. A code that is a list discards the whole reply, its good row and true hasNext
    // included.
    const struct {
        const char* name;
        json reply;
        long rows;
        bool more;
    } cases[] = {
        {"hasNext as a number, fields as texts",
         {{"code", 0}, {"obj", {{"listData", {{{"id", "1"}, {"title", 5}, {"lines", "2"}}}}, {"hasNext", 1}}}}, 1, true},
        {"hasNext as a text", {{"code", 0}, {"obj", {{"listData", {row}}, {"hasNext", "0"}}}}, 1, false},
        {"fields as lists and dictionaries",
         {{"code", 0}, {"obj", {{"listData", {{{"id", {1}}, {"title", json::object()}, {"lines", json::array()}}, 7, "x"}},
                                {"hasNext", json::array({true})}}}},
         1, false},
        {"listData as a dictionary", {{"code", 0}, {"obj", {{"listData", {{"0", row}}}, {"hasNext", true}}}}, 0, true},
        {"obj as a list", {{"code", 0}, {"obj", {row}}}, 0, false},
        {"code as a list", {{"code", {0}}, {"obj", {{"listData", {row}}, {"hasNext", true}}}}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the screen goes up, because showing it starts the request.
        server.on("GET", "/api/sample/rows/1", FixtureReply::json(c.reply.dump()));
        auto list = std::make_shared<ListTourScreen>();
        host->setRootViewController(list);
        host->settle();
        host->advance(0.6);
        // The server answers on its own thread: wait with the clock held.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return list->rowCount() > 0 || showsNodata(*list); }, kHangGuardSeconds,
                                             RunLoop::ManualTime::Holds));
        EXPECT_EQ(list->rowCount(), c.rows);
        EXPECT_EQ(list->morePages(), c.more);
    }
}

}  // namespace
}  // namespace qvs::test
