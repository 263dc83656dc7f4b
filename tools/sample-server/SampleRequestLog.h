#pragma once
// The paths of the requests a sample server answered last, oldest first: what a test or a tour
// asks to see that a request reached the server (a page opened from a link). Only the newest
// kKept are held, so a server that runs for days keeps no more than that.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace qvs::sample {

class SampleRequestLog {
public:
    static constexpr std::size_t kKept = 256;

    // Called from the server's threads as each reply goes out.
    void answered(const std::string& path);
    std::vector<std::string> paths() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::string> paths_;
};

}  // namespace qvs::sample
