/*
 * Opens the data, puts the routes on an HTTP server and listens on a thread of its own until
 * stop(). start() works in order of dependence: settings and keys, the database (made anew unless
 * it is filled), pictures, the context, then the router and its routes, and only then the port,
 * whose number completes the URLs in the context. Request threads use these objects through the
 * router, so stop() must end them before the members are destroyed. The request log exists before
 * start() and stays readable after stop().
 */
#include "tools/sample-server/SampleServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <stdexcept>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/sample-server/CommunityRoutes.h"
#include "tools/sample-server/DiaryRoutes.h"
#include "tools/sample-server/HomeRoutes.h"
#include "tools/sample-server/ListRoutes.h"
#include "tools/sample-server/SampleAccounts.h"
#include "tools/sample-server/SampleCall.h"
#include "tools/sample-server/SampleContext.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SamplePictures.h"
#include "tools/sample-server/SampleRefusal.h"
#include "tools/sample-server/SampleRouter.h"
#include "tools/sample-server/UserRoutes.h"

using nlohmann::json;

namespace qvs::sample {

namespace {

// A missing, unreadable or non-object file gives an empty object, so it simply adds no settings.
json readSettings(const std::string& path) {
    std::ifstream in(path);
    if (!in) return json::object();
    json value = json::parse(in, nullptr, false);
    return value.is_object() ? value : json::object();
}

// The app's settings: the package's file, then the overrides (as the app reads them).
json settings(const SampleOptions& options) {
    json merged = readSettings(options.resourcesDir + "/settings.json");
    // Later files win: the options' file, then the one named by QVS_SETTINGS. The variable is
    // tested first because a std::string must not be made from null.
    for (const std::string& file : {options.settingsFile, std::string(std::getenv("QVS_SETTINGS") ? std::getenv("QVS_SETTINGS") : "")}) {
        if (file.empty()) continue;
        // Held by name: a range over items() of a temporary outlives the temporary.
        const json overrides = readSettings(file);
        // Top-level keys are replaced whole: {"a": {"x": 1, "y": 2}} overridden by {"a": {"x": 3}}
        // leaves just "x" in "a".
        for (const auto& [key, value] : overrides.items()) merged[key] = value;
    }
    return merged;
}

// Replies are logged from several server threads; the lock keeps their lines apart.
std::mutex logMutex;

void logLine(const std::string& line) {
    std::lock_guard guard(logMutex);
    std::cerr << "[sample-server] " << line << std::endl;
}

}  // namespace

// Takes XDG_DATA_HOME, else .local/share under HOME, else the temporary folder; a variable set to
// nothing counts as unset. The folder is created because SQLite makes the file but not its folder.
std::string defaultDataFile() {
    std::filesystem::path folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        folder = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".local" / "share";
    else
        folder = std::filesystem::temp_directory_path();
    folder /= "quvessa";
    std::filesystem::create_directories(folder);
    return (folder / "sample-server.sqlite").string();
}

SampleServer::SampleServer(SampleOptions options) : options_(std::move(options)) {}

SampleServer::~SampleServer() { stop(); }

std::string SampleServer::baseURL() const { return "http://" + options_.host + ":" + std::to_string(port_); }

void SampleServer::start() {
    if (options_.dataFile.empty()) options_.dataFile = defaultDataFile();
    if (options_.fresh) {
        // SQLite's write-ahead log and shared-memory files go with the database; remove() does not
        // mind a missing one.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(options_.dataFile + suffix);
    }
    const json keys = settings(options_);
    accounts_ = std::make_unique<SampleAccounts>(keys.value("phoneNumberCipherKey", ""), keys.value("smsDeviceCodeKey", ""));
    db_ = std::make_unique<SampleDatabase>(options_.dataFile);
    if (!SampleDataGenerator::isFilled(*db_)) {
        // Missing, half made or made by a server of another schema: made again from nothing.
        db_.reset();
        // The database object is destroyed before its files are removed, so it no longer holds
        // them open.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(options_.dataFile + suffix);
        db_ = std::make_unique<SampleDatabase>(options_.dataFile);
        if (!options_.quiet) logLine("making the sample data in " + options_.dataFile);
        const long long today = options_.sampleToday > 0 ? options_.sampleToday : sampleNow();
        SampleDataGenerator(*db_, options_.resourcesDir, options_.sampleScale, today).generate();
    }
    pictures_ = std::make_unique<SamplePictures>(*db_);
    std::function<void(const std::string&)> log;
    if (!options_.quiet) log = logLine;
    context_ = std::make_unique<SampleContext>(SampleContext{*db_, *accounts_, *pictures_, options_, "", "", log});

    http_ = std::make_unique<httplib::Server>();
    // Small replies on kept-alive connections must not wait for delayed acknowledgements.
    http_->set_tcp_nodelay(true);
    // A little over the largest picture, so the multipart framing fits; more is refused with 413.
    http_->set_payload_max_length(options_.maxUploadBytes + 64 * 1024);
    // httplib takes the first registered pattern that matches a path, so the order of the installs
    // below decides between overlapping ones.
    router_ = std::make_unique<SampleRouter>(*http_, *context_);
    // The community's fixed paths go before the user paths that share their first segments.
    CommunityRoutes::install(*router_);
    DiaryRoutes::install(*router_);
    UserRoutes::install(*router_);
    HomeRoutes::install(*router_);
    ListRoutes::install(*router_);
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // Errors the router answered already have an envelope, which stays; the rest, such as an
        // unknown path or too large a body, get one here.
        if (!response.body.empty()) return;
        const char* message = response.status == 404   ? "请求的内容不存在"
                              : response.status == 413 ? "内容太大了"
                                                       : "请求失败";
        response.set_content(envelopeText(response.status == 404 ? kNotFound : kBadRequest, nullptr, message),
                             "application/json; charset=utf-8");
    });
    http_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        requestLog_->answered(request.path);
        if (options_.quiet) return;
        // Whether a cookie came along shows which hosts the app trusts with its session.
        logLine(request.method + " " + request.get_header_value("Host") + request.path + " " +
                std::to_string(response.status) + (request.has_header("Cookie") ? " (cookie)" : ""));
    });

    // bind_to_any_port() returns the chosen port or -1; the other branch is brought to the same
    // form, so one test covers both.
    port_ = options_.port > 0 ? (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1)
                              : http_->bind_to_any_port(options_.host);
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    context_->baseURL = baseURL();
    context_->webURL = options_.webHost.empty() ? baseURL() : "http://" + options_.webHost + ":" + std::to_string(port_);
    // listen_after_bind() returns only when the server stops, so it needs its own thread. The URLs
    // are set before it starts, so no request sees them empty.
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    // Requests may come the moment start() returns.
    for (int waited = 0; !http_->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SampleServer::setFaults(double rate, unsigned kinds) {
    if (router_) router_->setFaults(rate, kinds);
}

std::array<unsigned, kSampleFaultKinds + 1> SampleServer::faultCounts() const {
    if (!router_) return {};
    return router_->faults().counts();
}

std::vector<std::string> SampleServer::answeredPaths() const { return requestLog_->paths(); }

// The stalled replies are ended first; otherwise the server's threads would stay busy with them
// and join() would wait. Each step is guarded, so it can be called before start() or twice.
void SampleServer::stop() {
    if (router_) router_->stop();
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace qvs::sample
