#pragma once
// The sample API and picture server: one loopback port for both hosts, its data in one SQLite
// file (made with the sample data when missing). Runs on its own threads from start() to
// stop(), so tests and benchmarks can hold one in-process.

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SampleOptions.h"
#include "tools/sample-server/SampleRequestLog.h"

namespace httplib {
class Server;
}

namespace qvs::sample {

class SampleAccounts;
class SampleDatabase;
class SamplePictures;
class SampleRouter;
struct SampleContext;

class SampleServer {
public:
    explicit SampleServer(SampleOptions options);
    ~SampleServer();
    SampleServer(const SampleServer&) = delete;
    SampleServer& operator=(const SampleServer&) = delete;

    // Opens or makes the data, binds the port and starts answering; throws when it cannot.
    void start();
    void stop();

    int port() const { return port_; }
    std::string baseURL() const;
    SampleDatabase& database() { return *db_; }
    // From now on fails `rate` of the replies in the kinds of `kinds` (SampleOptions::faultKinds),
    // the way the options' fault mode does; 0 makes it healthy again. After start().
    void setFaults(double rate, unsigned kinds = ~0u);
    // How many replies each fault kind has struck (index: the kind; 0 counts the healthy ones).
    std::array<unsigned, kSampleFaultKinds + 1> faultCounts() const;
    const SampleOptions& options() const { return options_; }
    // The paths of the requests answered last, oldest first (SampleRequestLog).
    std::vector<std::string> answeredPaths() const;

private:
    SampleOptions options_;
    int port_ = 0;
    std::unique_ptr<SampleDatabase> db_;
    std::unique_ptr<SampleAccounts> accounts_;
    std::unique_ptr<SamplePictures> pictures_;
    std::unique_ptr<SampleContext> context_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<SampleRouter> router_;
    std::unique_ptr<SampleRequestLog> requestLog_ = std::make_unique<SampleRequestLog>();
    std::thread thread_;
};

}  // namespace qvs::sample
