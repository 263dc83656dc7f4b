/*
 * Builds the request engines for the API and picture hosts and keeps them in two singletons, each
 * made on first use. An engine takes its host from the settings once, when it is built, so a later
 * change of setting reaches only engines built afterwards.
 */
#include "basicframework/network/QVSNetworkManager.h"

#include <nlohmann/json.hpp>

#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkPicManager.h"
#include "platform/foundation/Settings.h"

namespace {
constexpr char kApiHostSetting[] = "apiHost";
constexpr char kPicHostSetting[] = "picHost";
constexpr char kUserAgentSeparator[] = "@==@";
}  // namespace

// With no device identifier the text starts at the first separator: "@==@<model>@==@<system>@==@".
std::string QVSNetworkManager::userAgent() {
    // device identifier, model, system, and nothing after the last separator
    return QVSSystemInfo::deviceUUID().value_or("") + kUserAgentSeparator + QVSSystemInfo::deviceModel() +
           kUserAgentSeparator + QVSSystemInfo::OSVersion() + kUserAgentSeparator;
}

std::unique_ptr<QVSNetworkEngine> QVSNetworkManager::makeEngine(const std::string& hostSetting) {
    auto engine = std::make_unique<QVSNetworkEngine>(qvs::Settings::shared().string(hostSetting), 0, std::string(),
                                                     qvs::HttpHeaders{{"User-Agent", userAgent()}});
    engine->timeout = QVSNetworkEngine::kDefaultTimeout;
    return engine;
}

QVSNetworkManager::QVSNetworkManager() : networkEngine(makeEngine(kApiHostSetting)) {}

QVSNetworkManager::~QVSNetworkManager() = default;

QVSNetworkManager& QVSNetworkManager::defaultManager() {
    static QVSNetworkManager manager;
    return manager;
}

QVSNetworkEngine& QVSNetworkManager::shareNetworkEngine() { return *networkEngine; }

// Destroys the old engines, so a reference obtained earlier from shareNetworkEngine() dangles
// after this.
void QVSNetworkManager::resetForTesting() {
    defaultManager().networkEngine = makeEngine(kApiHostSetting);
    auto& pictures = QVSNetworkPicManager::defaultManager();
    pictures.networkEngine = makeEngine(kApiHostSetting);
    pictures.networkPicEngine = makeEngine(kPicHostSetting);
}

// The base constructor runs first and makes an API engine too, so this manager owns two.
QVSNetworkPicManager::QVSNetworkPicManager() : networkPicEngine(makeEngine(kPicHostSetting)) {}

QVSNetworkPicManager& QVSNetworkPicManager::defaultManager() {
    static QVSNetworkPicManager manager;
    return manager;
}

// Hands out the picture engine; the inherited API one stays reachable through the networkEngine
// field.
QVSNetworkEngine& QVSNetworkPicManager::shareNetworkEngine() { return *networkPicEngine; }
