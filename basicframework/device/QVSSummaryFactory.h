#pragma once
// Facade over the usage-statistics SDK. The SDK's default instance holds all the state; the
// application delegate starts it once per launch with the application key from the settings.

#include <string>

class QVSSummaryFactory {
public:
    // Created on first use: switches exception logging on and sets the distribution channel.
    static QVSSummaryFactory& defaultFactory();

    void registeWithAppKey(const std::string& appKey);
    void viewStartWithName(const std::string& name);
    void viewEndWithName(const std::string& name);

private:
    QVSSummaryFactory();
};
