#pragma once
// Owner of the API host's request engine. Request classes reach it through QVSBasicRequest's
// `networkManager` and ask for `shareNetworkEngine()`.

#include <memory>
#include <string>

class QVSNetworkEngine;

class QVSNetworkManager {
public:
    static QVSNetworkManager& defaultManager();
    virtual ~QVSNetworkManager();

    virtual QVSNetworkEngine& shareNetworkEngine();

    // "<identifier>@==@<model>@==@<system name and version>@==@", as both engines send it.
    static std::string userAgent();
    // An engine for a host setting, with the User-Agent and the 15-second time-out.
    static std::unique_ptr<QVSNetworkEngine> makeEngine(const std::string& hostSetting);

    // Tests: builds the engines again from the current settings.
    static void resetForTesting();

    std::unique_ptr<QVSNetworkEngine> networkEngine;

protected:
    QVSNetworkManager();
};
