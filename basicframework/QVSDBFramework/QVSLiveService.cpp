/*
 * Forwards saves and reads to one cache that is built on first use and knows a file for type 0
 * alone, so any other type saves as false and reads as null.
 */
#include "basicframework/QVSDBFramework/QVSLiveService.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSJsonListCache.h"

QVSLiveService& QVSLiveService::shareInstance()
{
    static QVSLiveService* service = new QVSLiveService;
    return *service;
}

const QVSJsonListCache& QVSLiveService::listCache()
{
    static const QVSJsonListCache cache("live", {{0, "live.json"}});
    return cache;
}

bool QVSLiveService::saveLiveInFile(const std::string& text, int type) { return listCache().save(text, type); }

nlohmann::json QVSLiveService::getLiveBeansInFile(int type) { return listCache().read(type); }
