/*
 * Keeps settings and an ordered log of events in memory, behind one process-wide instance. Each
 * function that touches this state locks the same mutex, which is not recursive, so none of them
 * may call another while holding it. Getters hand out copies, so a result a caller holds does not
 * change with later calls.
 */
#include "platform/sdk/StatisticsSDK.h"

namespace qvs {

StatisticsSDK& StatisticsSDK::defaultInstance() {
    static StatisticsSDK sdk;
    return sdk;
}

void StatisticsSDK::setExceptionLoggingEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    exceptionLogging_ = enabled;
}

void StatisticsSDK::setChannel(std::string channel) {
    std::lock_guard lock(mutex_);
    channel_ = std::move(channel);
}

void StatisticsSDK::startWithAppKey(std::string appKey) {
    std::lock_guard lock(mutex_);
    // Copied first because the event takes the string by move; in the other order appKey_ would
    // get a moved-from value. Starting again replaces the key and adds another event.
    appKey_ = appKey;
    started_ = true;
    events_.push_back({"start", std::move(appKey)});
}

void StatisticsSDK::beginLogPageView(std::string page) {
    std::lock_guard lock(mutex_);
    events_.push_back({"pageBegin", std::move(page)});
}

void StatisticsSDK::endLogPageView(std::string page) {
    std::lock_guard lock(mutex_);
    events_.push_back({"pageEnd", std::move(page)});
}

bool StatisticsSDK::exceptionLoggingEnabled() const {
    std::lock_guard lock(mutex_);
    return exceptionLogging_;
}

std::string StatisticsSDK::channel() const {
    std::lock_guard lock(mutex_);
    return channel_;
}

std::string StatisticsSDK::appKey() const {
    std::lock_guard lock(mutex_);
    return appKey_;
}

bool StatisticsSDK::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::vector<StatisticsSDK::Event> StatisticsSDK::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void StatisticsSDK::resetForTesting() {
    std::lock_guard lock(mutex_);
    exceptionLogging_ = false;
    channel_.clear();
    appKey_.clear();
    started_ = false;
    events_.clear();
}

}  // namespace qvs
