#pragma once
// Stand-in for the usage-statistics SDK: there is no statistics service here, so the default
// instance only records what it is told, for the app's start-up to be checked.

#include <mutex>
#include <string>
#include <vector>

namespace qvs {

class StatisticsSDK {
public:
    struct Event {
        std::string kind;  // "start", "pageBegin", "pageEnd"
        std::string value;
    };

    static StatisticsSDK& defaultInstance();

    void setExceptionLoggingEnabled(bool enabled);
    void setChannel(std::string channel);
    void startWithAppKey(std::string appKey);
    void beginLogPageView(std::string page);
    void endLogPageView(std::string page);

    bool exceptionLoggingEnabled() const;
    std::string channel() const;
    std::string appKey() const;
    bool started() const;
    std::vector<Event> events() const;
    void resetForTesting();

private:
    mutable std::mutex mutex_;
    bool exceptionLogging_ = false;
    std::string channel_;
    std::string appKey_;
    bool started_ = false;
    std::vector<Event> events_;
};

}  // namespace qvs
