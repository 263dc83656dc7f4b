#pragma once
// The fault mode's dice: which replies fail and how. A reply's fate depends only on the seed,
// the request's method and path and how many times that path was asked before, so a run of
// the same requests fails the same way however the server's threads interleave.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
struct Response;
}

namespace qvs::sample {

struct SampleOptions;

enum class SampleFault {
    None,
    Delay,        // the right reply, late
    ServerError,  // 500 with a plain-text body
    HtmlPage,     // 502 with a proxy's HTML page
    CutShort,     // the route runs, then its reply is cut: the connection closes mid-body
    Empty,        // 200 with no body at all
    Huge,         // the right reply, padded out to a few MB (a JSON key of filler, or bytes past a picture's end)
};
inline constexpr int kSampleFaultKinds = 6;  // the kinds after None

const char* sampleFaultName(SampleFault fault);

// FNV-1a: the same number for the same text on every build, unlike std::hash.
std::uint32_t stableHash(const std::string& text);

class SampleFaults {
public:
    explicit SampleFaults(const SampleOptions& options);

    // The fate of the next request for `method` and `path` (None in a healthy run).
    SampleFault pick(const std::string& method, const std::string& path);
    // Before the route: waits (the slow mode and a Delay), then fills the reply for a failure.
    // True when the reply was replaced and the route must not run.
    bool apply(SampleFault fault, httplib::Response& response) const;
    // After the route: pads a Huge reply, cuts a CutShort one.
    void finish(SampleFault fault, httplib::Response& response) const;
    // The server goes bad or comes back while it runs (tests of what the app keeps meanwhile):
    // from now on `rate` of the replies fail, in the kinds of the bits of `kinds`.
    void set(double rate, unsigned kinds);
    // How many replies each kind has struck so far (index: the kind; 0 counts the healthy ones).
    std::array<unsigned, kSampleFaultKinds + 1> counts() const;

private:
    double rate_;
    unsigned seed_;
    double slowSeconds_;
    double delaySeconds_;
    std::size_t hugeBytes_;
    std::vector<SampleFault> kinds_;
    mutable std::mutex mutex_;  // the rate, the kinds and the counts
    std::map<std::string, unsigned> asked_;
    std::array<unsigned, kSampleFaultKinds + 1> counts_{};
};

}  // namespace qvs::sample
