/*
 * Decides per request whether a reply fails, then shapes the failure around the route. pick()
 * draws the fault under the mutex, apply() runs before the route and may replace it, and finish()
 * alters the reply the route left. The same fault value must go through both steps, since CutShort
 * and Huge do nothing in apply() but the slow wait.
 */
#include "tools/sample-server/SampleFaults.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <httplib.h>

#include "tools/sample-server/SampleCall.h"
#include "tools/sample-server/SampleOptions.h"

namespace qvs::sample {

namespace {

// `,"padding":["xxx…","xxx…",…]`: some `bytes` of JSON that a reader skips over.
std::string paddingMember(std::size_t bytes) {
    // The text grows in whole fillers, so it overshoots: 2500 bytes asked gives 12 for the
    // opening, then 1014, 2017 and 3020, and 3021 with the bracket. The reserve covers that
    // excess. The leading comma means it belongs after an existing member.
    static const std::string filler(1000, 'x');
    std::string text = R"(,"padding":[)";
    text.reserve(bytes + 1100);
    bool first = true;
    while (text.size() < bytes) {
        if (!first) text += ',';
        first = false;
        text += '"';
        text += filler;
        text += '"';
    }
    text += ']';
    return text;
}

}  // namespace

std::uint32_t stableHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    // Bytes are taken as unsigned, so Chinese text hashes alike whether char is signed or not; the
    // product wraps modulo 2^32.
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

const char* sampleFaultName(SampleFault fault) {
    switch (fault) {
        case SampleFault::None: return "none";
        case SampleFault::Delay: return "delay";
        case SampleFault::ServerError: return "500";
        case SampleFault::HtmlPage: return "html";
        case SampleFault::CutShort: return "cut";
        case SampleFault::Empty: return "empty";
        case SampleFault::Huge: return "huge";
    }
    return "none";
}

SampleFaults::SampleFaults(const SampleOptions& options)
    : rate_(0),
      seed_(options.faultSeed),
      slowSeconds_(options.slowSeconds),
      delaySeconds_(options.faultDelaySeconds),
      hugeBytes_(options.faultHugeBytes) {
    set(options.faultRate, options.faultKinds);
}

std::array<unsigned, kSampleFaultKinds + 1> SampleFaults::counts() const {
    std::lock_guard guard(mutex_);
    return counts_;
}

void SampleFaults::set(double rate, unsigned kinds) {
    std::lock_guard guard(mutex_);
    rate_ = rate;
    kinds_.clear();
    // Bit 0 stands for kind 1, as None has no bit: kinds = 5 selects Delay and HtmlPage. The
    // per-path counts in asked_ are kept, so a later change of rate does not restart the sequence.
    for (int kind = 1; kind <= kSampleFaultKinds; ++kind)
        if (kinds & (1u << (kind - 1))) kinds_.push_back(static_cast<SampleFault>(kind));
}

SampleFault SampleFaults::pick(const std::string& method, const std::string& path) {
    const std::string key = method + " " + path;
    std::lock_guard guard(mutex_);
    // Returns before asked_ is touched, so requests in a healthy spell do not advance a path's
    // sequence.
    if (rate_ <= 0 || kinds_.empty()) {
        ++counts_[0];
        return SampleFault::None;
    }
    // The first request of a key gets 0, the next 1. Each request seeds its own generator from
    // that number, so requests to other paths cannot shift its draw.
    const unsigned asked = asked_[key]++;
    std::seed_seq seeds{seed_, stableHash(key), asked};
    std::mt19937 dice(seeds);
    std::uniform_real_distribution<double> chance(0, 1);
    SampleFault fault = SampleFault::None;
    if (chance(dice) < rate_) fault = kinds_[dice() % kinds_.size()];
    ++counts_[static_cast<int>(fault)];
    return fault;
}

bool SampleFaults::apply(SampleFault fault, httplib::Response& response) const {
    // The slow mode delays every reply, failures included. No lock is held while sleeping, and the
    // fields read here are not changed by set().
    if (slowSeconds_ > 0) std::this_thread::sleep_for(std::chrono::duration<double>(slowSeconds_));
    switch (fault) {
        case SampleFault::None:
            return false;
        case SampleFault::Delay:
            if (delaySeconds_ > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delaySeconds_));
            return false;
        case SampleFault::ServerError:
            response.status = 500;
            response.set_content("Internal Server Error", "text/plain");
            return true;
        case SampleFault::HtmlPage:
            response.status = 502;
            response.set_content("<html><head><title>502</title></head><body><h1>服务器开小差了</h1></body></html>",
                                 "text/html; charset=utf-8");
            return true;
        case SampleFault::CutShort:
            return false;  // the route runs (a write is stored) and its reply is cut afterwards
        case SampleFault::Empty:
            response.status = 200;
            response.set_content("", kSampleJsonType);
            return true;
        // Padding needs the route's body, so it waits for finish().
        case SampleFault::Huge:
            return false;
    }
    return false;
}

void SampleFaults::finish(SampleFault fault, httplib::Response& response) const {
    if (fault == SampleFault::CutShort) {
        // Promise the whole reply, send half of it, then drop the connection: what the route did
        // stands, but the client never learns of it.
        auto text = std::make_shared<std::string>(std::move(response.body));
        // An empty reply has no half to send, so a small envelope takes its place.
        if (text->empty()) *text = R"({"code":0,"obj":{"list":[],"more":false},"message":""})";
        response.body.clear();
        // Read before the erase, because the content provider sets the type anew and the old
        // header must not remain beside it.
        const std::string type = response.get_header_value("Content-Type");
        response.headers.erase("Content-Type");
        // The provider runs after finish() has returned; the captured shared_ptr keeps the text
        // alive until then. For a 10-byte body the declared length is 10, 5 bytes go out, and
        // returning false ends the transfer.
        response.set_content_provider(text->size(), type.empty() ? kSampleJsonType : type.c_str(),
                                      [text](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset == 0) sink.write(text->data(), text->size() / 2);
                                          return false;
                                      });
        return;
    }
    if (fault != SampleFault::Huge || response.body.empty()) return;
    // A prefix test, so a type with a charset suffix counts too. `{"code":0}` becomes
    // `{"code":0,"padding":[…]}`.
    if (response.get_header_value("Content-Type").starts_with("application/json") && response.body.back() == '}') {
        // Inside the envelope, so that it still parses.
        response.body.insert(response.body.size() - 1, paddingMember(hugeBytes_));
    } else {
        // Past a picture's end, where decoders stop reading.
        response.body.append(hugeBytes_, '\0');
    }
}

}  // namespace qvs::sample
