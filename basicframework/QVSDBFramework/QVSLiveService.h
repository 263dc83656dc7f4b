#pragma once
// The diary list cache: Documents/live/live.json for the type 0.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/QVSDBFramework/QVSBasicService.h"

class QVSJsonListCache;

class QVSLiveService : public QVSBasicService {
public:
    static QVSLiveService& shareInstance();

    bool saveLiveInFile(const std::string& text, int type);
    // The cached list document; null when there is none.
    nlohmann::json getLiveBeansInFile(int type);

    static const QVSJsonListCache& listCache();

private:
    QVSLiveService() = default;
};
