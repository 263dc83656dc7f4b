/*
 * Passes page views and the launch key on to the shared statistics SDK instance. The one factory
 * sets the channel in its constructor, and the other methods need that object, so the channel is
 * in place before the SDK is started through here.
 */
#include "basicframework/device/QVSSummaryFactory.h"

#include "platform/foundation/Settings.h"
#include "platform/sdk/StatisticsSDK.h"

namespace {
// The channel our builds report under; a setting so that another distribution can change it.
constexpr char kChannelSetting[] = "statisticsChannel";
}  // namespace

QVSSummaryFactory& QVSSummaryFactory::defaultFactory() {
    static QVSSummaryFactory factory;
    return factory;
}

QVSSummaryFactory::QVSSummaryFactory() {
    auto& sdk = qvs::StatisticsSDK::defaultInstance();
    sdk.setExceptionLoggingEnabled(true);
    // Read once, when the factory is made; a later change of the setting is not picked up here.
    sdk.setChannel(qvs::Settings::shared().string(kChannelSetting));
}

void QVSSummaryFactory::registeWithAppKey(const std::string& appKey) {
    qvs::StatisticsSDK::defaultInstance().startWithAppKey(appKey);
}

void QVSSummaryFactory::viewStartWithName(const std::string& name) {
    qvs::StatisticsSDK::defaultInstance().beginLogPageView(name);
}

void QVSSummaryFactory::viewEndWithName(const std::string& name) {
    qvs::StatisticsSDK::defaultInstance().endLogPageView(name);
}
