/*
 * Keeps the paths in a deque under a mutex, dropping the oldest past the limit and handing readers
 * a copy.
 */
#include "tools/sample-server/SampleRequestLog.h"

namespace qvs::sample {

void SampleRequestLog::answered(const std::string& path) {
    std::lock_guard guard(mutex_);
    paths_.push_back(path);
    if (paths_.size() > kKept) paths_.pop_front();
}

std::vector<std::string> SampleRequestLog::paths() const {
    std::lock_guard guard(mutex_);
    return {paths_.begin(), paths_.end()};
}

}  // namespace qvs::sample
