/*
 * Turns the home tab's two requests into GET calls on the shared network engine. Both hand their
 * blocks straight to the engine, so replies and errors are not examined here.
 */
#include "business/home/QVSHomePageRequest.h"

#include <string>

#include <nlohmann/json.hpp>

#include "basicframework/DictionaryExtension.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/LooseRead.h"

void QVSHomePageRequest::requestHomePage(const nlohmann::json& params, QVSResponseBlock success, QVSErrorBlock fail)
{
    // A missing "page" falls back to 0: {"page": 3} asks for "/api/index/3", while parameters
    // without the key ask for "/api/index/0".
    const nlohmann::json* page = DictionaryExtension::objectForKey(params, "page");
    // The path takes the page as an int.
    int number = page ? static_cast<int>(qvs::looseInteger(*page)) : 0;
    networkManager->shareNetworkEngine().GETJson("/api/index/" + std::to_string(number), nullptr, nullptr,
                                                 std::move(success), std::move(fail));
}

void QVSHomePageRequest::requestAdv(QVSResponseBlock success, QVSErrorBlock fail)
{
    networkManager->shareNetworkEngine().GETJson(kAdvPath, nullptr, nullptr, std::move(success), std::move(fail));
}
