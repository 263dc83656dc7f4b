#pragma once
// What the card benchmarks share: the sample server in-process for the whole run (the cards'
// pictures and avatars come from it; it is kept until the process ends, so that no download
// outlives it), a page of 20 cards as one reply's text (the server pages by 10: its first two
// pages together), and a wait that lets the downloads the cards started finish.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::bench {

// The folder of a benchmark's sample data, named after it and the process; emptied.
inline std::filesystem::path benchSampleFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A fresh, quiet sample of `scalePercent` in `folder`.
inline sample::SampleOptions benchSampleOptions(const std::filesystem::path& folder, int scalePercent = 100) {
    sample::SampleOptions options;
    options.dataFile = (folder / "sample.sqlite").string();
    options.fresh = true;
    options.resourcesDir = QVS_SAMPLE_BENCH_RESOURCES_DIR;
    options.sampleScale = scalePercent;
    options.quiet = true;
    return options;
}

inline sample::SampleServer& benchSampleServer(const char* name) {
    static sample::SampleServer* server = [name] {
        auto* started = new sample::SampleServer(benchSampleOptions(benchSampleFolder(name)));
        started->start();
        return started;
    }();
    return *server;
}

// Pages 1 and 2 of `prefix` ("/api/beautify/list/") joined into one reply's text.
inline std::string benchTwentyCardReply(sample::SampleServer& server, const std::string& prefix) {
    httplib::Client client(server.baseURL());
    nlohmann::json page = nlohmann::json::object();
    for (int number : {1, 2}) {
        auto got = client.Get(prefix + std::to_string(number));
        auto body = nlohmann::json::parse(got ? got->body : "{}", nullptr, false);
        if (!body.is_object() || !body["obj"].is_object() || !body["obj"]["listData"].is_array()) continue;
        if (page.empty()) {
            page = body;
            continue;
        }
        for (auto& item : body["obj"]["listData"]) page["obj"]["listData"].push_back(item);
    }
    return page.dump();
}

inline void benchSettleDownloads() { RunLoop::main().runUntil([] { return false; }, 2, RunLoop::ManualTime::Holds); }

}  // namespace qvs::bench
