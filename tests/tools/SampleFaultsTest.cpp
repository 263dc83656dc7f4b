// The sample server's fault mode: each kind of failure (and the late and the huge replies)
// reaches a client as such, and the dice repeat a run for the same seed.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SamplePictures.h"

using nlohmann::json;
using qvs::sample::SampleFault;
using qvs::sample::SampleFaults;
using qvs::sample::SampleOptions;

namespace {

// Starts a server that fails each reply in one chosen way and looks at what an HTTP client gets,
// then tries the dice alone, with no server. restartFailing() copies the running server's options,
// sets the rate to 1 and the kinds to the single bit from only(), and replaces the server, so a
// client must be made after it, for the new address. only() maps kind 1 to bit 0, so kind 3 gives
// 1 << 2 = 4; its argument must be a real kind, as None, counted as 0, would shift by -1. The dice
// tests call pick() directly and compare what it draws.
unsigned only(SampleFault fault) { return 1u << (static_cast<int>(fault) - 1); }

class SampleFaultsTest : public qvs::test::SampleServerFixture {
protected:
    // The same data, answering with `fault` every time.
    void restartFailing(SampleFault fault) {
        // A copy, since it must outlive the server it comes from, which is destroyed below.
        auto options = server->options();
        options.fresh = false;
        options.faultRate = 1.0;
        options.faultKinds = only(fault);
        // The Delay case measures against this same 0.3 s, and the Huge cases against the 2 MiB
        // below; change them together.
        options.faultDelaySeconds = 0.3;
        options.faultHugeBytes = 2 * 1024 * 1024;
        // Stops the old server before the new one is made on the same data.
        server.reset();
        server = std::make_unique<qvs::sample::SampleServer>(options);
        server->start();
    }
};

TEST_F(SampleFaultsTest, EachKindReachesTheClientAsThatFailure) {
    // Must stay alive as long as the cases, which keep a bare pointer into it.
    const std::string picture = "/pic/" + qvs::sample::SamplePictures::sampleName(3, 120, 80, 1);
    struct Case {
        SampleFault fault;
        const char* path;
        bool transportFails;  // the connection ends before a whole reply came
        // Not looked at when transportFails is set, as there is no reply to read it from.
        int status;
        bool parses;
        std::size_t atLeast;  // body bytes
    };
    const Case cases[] = {
        {SampleFault::Delay, "/api/beautify/list/1", false, 200, true, 10},
        {SampleFault::ServerError, "/api/beautify/list/1", false, 500, false, 1},
        {SampleFault::HtmlPage, "/api/beautify/list/1", false, 502, false, 20},
        {SampleFault::CutShort, "/api/beautify/list/1", true, 0, false, 0},
        {SampleFault::Empty, "/api/beautify/list/1", false, 200, false, 0},
        {SampleFault::Huge, "/api/beautify/list/1", false, 200, true, 2 * 1024 * 1024},
        // Pictures fail the same way.
        {SampleFault::HtmlPage, "/pic/sample-1.jpg", false, 502, false, 20},
        {SampleFault::Huge, picture.c_str(), false, 200, false, 2 * 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(qvs::sample::sampleFaultName(c.fault)) + " " + c.path);
        restartFailing(c.fault);
        auto client = qvs::test::clientOf(server->baseURL());
        // Steady, so a change of the system's time cannot bend the measured wait.
        const auto start = std::chrono::steady_clock::now();
        auto reply = client->Get(c.path);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (c.transportFails) {
            EXPECT_FALSE(reply) << "a whole reply came: " << (reply ? reply->body : "");
            // There is no reply to look into, so the checks below must not run.
            continue;
        }
        ASSERT_TRUE(reply) << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, c.status);
        // An empty body is not valid JSON, so Empty expects false here as the pages and pictures
        // do.
        EXPECT_EQ(json::accept(reply->body), c.parses) << reply->body.substr(0, 200);
        EXPECT_GE(reply->body.size(), c.atLeast);
        if (c.fault == SampleFault::Empty) EXPECT_TRUE(reply->body.empty());
        if (c.fault == SampleFault::Delay) {
            // A lower bound alone, so a slow machine cannot fail it.
            EXPECT_GE(took, 0.3);
            EXPECT_EQ(json::parse(reply->body).value("code", -1), 0) << "late, but the right reply";
        }
        // Both Huge cases come back with status 200; whether the body parses tells the API reply
        // from the picture.
        if (c.fault == SampleFault::Huge && c.parses) {
            // The right reply, padded inside its envelope.
            const json envelope = json::parse(reply->body);
            EXPECT_EQ(envelope.value("code", -1), 0);
            EXPECT_TRUE(envelope["obj"].contains("listData"));
        } else if (c.fault == SampleFault::Huge) {
            // The picture, padded past its end.
            EXPECT_EQ(reply->get_header_value("Content-Type"), "image/jpeg");
            // FF D8 is the marker that opens a JPEG, so the picture's own bytes still come first.
            EXPECT_EQ(reply->body.substr(0, 2), "\xff\xd8");
        }
    }
}

TEST(SampleFaultDiceTest, TheSameSeedRepeatsARunAndAnotherSeedDoesNot) {
    // Draws 40 fates over 7 paths and groups them by path: paths 0 to 4 get 6 draws, 5 and 6 get
    // 5. The dice are made anew in each call, so no count carries over from the run before.
    auto fates = [](unsigned seed, bool backwards) {
        SampleOptions options;
        options.faultRate = 0.5;
        options.faultSeed = seed;
        SampleFaults faults(options);
        std::vector<std::string> paths;
        for (int i = 0; i < 40; ++i) paths.push_back("/api/path/" + std::to_string(i % 7));
        // Another order of the paths (threads interleaving) gives each path the same fates.
        std::vector<std::vector<SampleFault>> byPath(7);
        for (int i = 0; i < 40; ++i) {
            // Backwards runs from 39 to 0. A path's draws still land in its own list in the order
            // drawn, so the lists match if a fate hangs on the path and its turn, not on the calls
            // to other paths.
            const int at = backwards ? 39 - i : i;
            byPath[at % 7].push_back(faults.pick("GET", paths[at]));
        }
        return byPath;
    };
    const auto first = fates(11, false);
    EXPECT_EQ(fates(11, false), first);
    EXPECT_EQ(fates(11, true), first);
    EXPECT_NE(fates(12, false), first);
    // At rate 0.5 some replies fail and some do not, and more than one kind is drawn.
    std::vector<int> drawn(qvs::sample::kSampleFaultKinds + 1);
    for (const auto& path : first)
        for (SampleFault fault : path) ++drawn[static_cast<int>(fault)];
    // About 20 of the 40 are expected to be None; the bound is loose, and the fixed seed gives the
    // same count in each run.
    EXPECT_GT(drawn[0], 5);
    int kinds = 0;
    // Adds 1 for a kind drawn at least once, however often it came.
    for (int kind = 1; kind <= qvs::sample::kSampleFaultKinds; ++kind) kinds += drawn[kind] > 0;
    EXPECT_GE(kinds, 4);
}

TEST(SampleFaultDiceTest, AHealthyServerAndAnEmptyChoiceOfKindsNeverFail) {
    SampleOptions healthy;
    SampleOptions noKinds;
    noKinds.faultRate = 1;
    // At rate 1 each reply is due to fail, but with no bit set there is no kind to draw, and
    // pick() must give None.
    noKinds.faultKinds = 0;
    for (const SampleOptions& options : {healthy, noKinds}) {
        SampleFaults faults(options);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(faults.pick("POST", "/api/x"), SampleFault::None);
    }
}

}  // namespace
