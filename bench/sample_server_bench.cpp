// The sample server on loopback: requests per second for the first page of the diary list and
// for a record page, over one kept-alive connection, so it never limits the app's benchmarks.

#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleServer.h"

namespace {

// Starts one sample server the first time shared() is called and keeps it until the process exits,
// so both benchmarks measure the same instance. requestLoop() takes its address from here and
// times one GET per iteration over a single client. The record benchmark first calls recordPath(),
// which makes a list request of its own before the timing starts.
class SampleServerHolder {
public:
    static SampleServerHolder& shared() {
        static SampleServerHolder holder;
        return holder;
    }
    const std::string& baseURL() const { return baseURL_; }
    // The record of the first card of the diary list.
    std::string recordPath() const {
        httplib::Client client(baseURL_);
        auto reply = client.Get("/api/beautify/list/1");
        // With exceptions off, malformed JSON gives a discarded value, which is_object() rejects.
        // A failed request parses "{}" instead, whose missing keys read as null, so is_array() is
        // false. Either way aid stays 1.
        auto list = nlohmann::json::parse(reply ? reply->body : "{}", nullptr, false);
        long long aid = 1;
        if (list.is_object() && list["obj"]["listData"].is_array() && !list["obj"]["listData"].empty())
            aid = list["obj"]["listData"][0]["article"].value("aid", 1LL);
        return "/api/beautify/one/" + std::to_string(aid);
    }

private:
    SampleServerHolder() {
        // The process id keeps the folders of runs going on at the same time apart.
        folder_ = std::filesystem::temp_directory_path() / ("qvs-sample-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        qvs::sample::SampleOptions options;
        options.dataFile = (folder_ / "sample.sqlite").string();
        options.fresh = true;
        options.resourcesDir = QVS_SAMPLE_BENCH_RESOURCES_DIR;
        options.quiet = true;  // the full sample, as scripts/run serves it
        server_ = std::make_unique<qvs::sample::SampleServer>(options);
        server_->start();
        baseURL_ = server_->baseURL();
    }
    ~SampleServerHolder() {
        // Members outlive the destructor's body, so without this reset the server would still
        // exist while the folder holding its data file is removed.
        server_.reset();
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;
    std::unique_ptr<qvs::sample::SampleServer> server_;
    std::string baseURL_;
};

void requestLoop(benchmark::State& state, const std::string& path) {
    httplib::Client client(SampleServerHolder::shared().baseURL());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto reply = client.Get(path);
        // A transport failure leaves reply empty, so it is tested before the status is read.
        if (!reply || reply->status != 200) {
            state.SkipWithError("the sample server did not answer");
            break;
        }
        bytes += reply->body.size();
    }
    // One iteration is one request, so the items per second reported are requests per second.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void BM_SampleServerDiaryListFirstPage(benchmark::State& state) { requestLoop(state, "/api/beautify/list/1"); }
// Real time counts the wait for the reply, which this thread's CPU time would leave out.
BENCHMARK(BM_SampleServerDiaryListFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SampleServerRecordPage(benchmark::State& state) {
    requestLoop(state, SampleServerHolder::shared().recordPath());
}
BENCHMARK(BM_SampleServerRecordPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
