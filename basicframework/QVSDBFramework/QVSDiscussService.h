#pragma once
// The post lists: the post table (QVSDiscussDAO, unused by the app) and the list-cache files
// in Documents/discuss: 0 "discussall.json", 1 "discussnew.json", 2 "discussgood.json",
// 3 "discussmine.json".

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/QVSDBFramework/QVSBasicService.h"
#include "basicframework/QVSDBFramework/QVSDBHelperAstract.h"

class QVSJsonListCache;

class QVSDiscussService : public QVSBasicService {
public:
    static QVSDiscussService& shareInstance();

    bool createDiscussTable();
    std::int64_t addDiscussBean(const QVSBean& post);
    bool deleteDiscussBean(const QVSBean& post);
    QVSBeanList getDiscussBeans(int type);

    bool saveDiscussInFile(const std::string& text, int type);
    // The cached list document; null when there is none.
    nlohmann::json getDiscussBeansInFile(int type);

    static const QVSJsonListCache& listCache();

private:
    QVSDiscussService() = default;
};
