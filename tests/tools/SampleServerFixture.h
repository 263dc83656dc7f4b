#pragma once
// A sample server in the test process: a small sample made fresh in a temporary folder, a
// fixed SMS code, and the app's engines pointed at it. restart() brings the server back on the
// same data file (on a new port), the way a restarted server would be found.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/RunLoopPump.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::test {

// A client of a server on this machine. It waits for a reply as long as the tests' hang guard:
// httplib's own 5 s is less than a crowded machine takes to build a page or a deep reply.
inline std::unique_ptr<httplib::Client> clientOf(const std::string& baseURL) {
    auto client = std::make_unique<httplib::Client>(baseURL);
    const auto guard = std::chrono::seconds(static_cast<long>(kHangGuardSeconds));
    client->set_read_timeout(guard);
    client->set_write_timeout(guard);
    return client;
}

class SampleServerFixture : public ::testing::Test {
protected:
    static constexpr const char* kSmsCode = "246810";

    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("qvs-sample-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        startServer(true);
    }

    void TearDown() override {
        server.reset();
        std::filesystem::remove_all(folder_);
    }

    void startServer(bool fresh) {
        sample::SampleOptions options;
        options.dataFile = (folder_ / "sample.sqlite").string();
        options.fresh = fresh;
        options.smsCode = kSmsCode;
        options.resourcesDir = QVS_SAMPLE_TEST_RESOURCES_DIR;
        options.sampleScale = 5;
        options.quiet = true;
        options.maxUploadBytes = 512 * 1024;
        adjustOptions(options);
        server = std::make_unique<sample::SampleServer>(options);
        server->start();
        serverStarted();
    }

    void restart() {
        server.reset();
        startServer(false);
    }

    // Before every start: a test's own options (the day a sample is dated from).
    virtual void adjustOptions(sample::SampleOptions&) {}

    // After every start: point the clients at the new address.
    virtual void serverStarted() {}

    std::unique_ptr<sample::SampleServer> server;

private:
    std::filesystem::path folder_;
};

}  // namespace qvs::test
