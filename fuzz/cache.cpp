// The files the app keeps and reads back at the next launch: the archived signed-in user, the
// user defaults and the cache manager's persistent domain, the list caches (diary, posts, home
// feed), a bean's keyed archive and the requests kept for sending once the host is back. The
// first byte picks the file; the rest is its content.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSCacheManager.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/home/QVSHomePageBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/FrozenRequestStore.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path& documents() { return qvs::Sandbox::shared().documents(); }

void readUserArchive(std::string_view bytes)
{
    auto& center = QVSUserDataCenter::shareInstance();
    center.resetForTesting();
    qvs::fuzz::writeFile(QVSUserDataCenter::archivePath(), bytes);
    (void)center.getCurrentUser();
    center.resetForTesting();
}

void readDefaults(std::string_view bytes, bool cacheDomain)
{
    auto& defaults = qvs::UserDefaults::standard();
    std::string name =
        cacheDomain ? QVSCacheManager::domainName() : qvs::Bundle::main().infoString("CFBundleIdentifier");
    // The app's own domain file and the cache manager's share one shape: a JSON dictionary.
    auto& folder = qvs::Sandbox::shared().libraryPreferences();
    qvs::fuzz::writeFile(folder / (name + ".json"), bytes);
    defaults.reload();
    if (cacheDomain) {
        static QVSCacheManager* cache = new QVSCacheManager;
        (void)cache->getNormalObjectFromLocalForKey("key");
        (void)cache->getCustomObjectFromLocalForKey("key");
        (void)cache->getRequestDataForKey("key");
        if (auto domain = defaults.persistentDomainForName(name); domain && domain->is_object())
            for (const auto& [key, value] : domain->items()) {
                (void)QVSCacheManager::unarchive(value);
                (void)cache->getCustomObjectFromLocalForKey(key);
            }
        cache->clearMemory();
    } else {
        for (const auto& key : defaults.keys()) {
            (void)defaults.stringForKey(key);
            (void)defaults.integerForKey(key);
        }
    }
}

void readListCaches(std::string_view bytes)
{
    qvs::fuzz::writeFile(documents() / "live" / "live.json", bytes);
    qvs::fuzz::writeFile(documents() / "discuss" / "discussall.json", bytes);
    qvs::fuzz::writeFile(documents() / "homepage" / "homepage.json", bytes);
    auto params = std::make_shared<json>(json{{"page", 1}, {"type", 0}});
    QVSLiveBiz::shareInstance().getLiveCacheData(params, nullptr);
    QVSDiscussBiz::shareInstance().requestDiscussCacheData(params, nullptr);
    QVSHomePageBiz::shareInstance().requestHomePageCache(*params, nullptr);
    QVSJsonListCache::finishReads();  // read off the main thread: before the next input's files
}

void readArchive(std::string_view bytes)
{
    json document = qvs::parseJson(bytes);
    if (document.is_discarded())
        return;
    if (auto bean = QVSCacheManager::unarchive(document))
        (void)QVSCacheManager::archive(*bean);
    // The request-data text kept in memory, line breaks marked, read back.
    static QVSCacheManager* cache = new QVSCacheManager;
    cache->saveObjectToCacheWithObject(std::string(bytes), QVSCacheManager::keyForMD5("request"));
    (void)cache->getRequestDataForKey("request");
    cache->saveRequestDataToCacheWithObject(document, "data");
    (void)cache->getRequestDataForKey("data");
    cache->clearMemory();
}

void readFrozenRequest(std::string_view bytes)
{
    static qvs::FrozenRequestStore store(qvs::fuzz::sandbox() / "frozen");
    qvs::FrozenRequest request;
    request.host = "h";
    request.url = "http://h/api/like/article";
    request.method = "POST";
    request.body = "{}";
    std::string id = store.save(request);
    if (id.empty())
        return;
    qvs::fuzz::writeFile(store.directory() / (id + ".json"), bytes);
    for (const auto& loaded : store.load("h"))
        store.remove(loaded.id);
    store.remove(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    auto bytes = qvs::fuzz::text(data + 1, size - 1);
    switch (data[0] % 6) {
    case 0: readUserArchive(bytes); break;
    case 1: readDefaults(bytes, false); break;
    case 2: readDefaults(bytes, true); break;
    case 3: readListCaches(bytes); break;
    case 4: readArchive(bytes); break;
    default: readFrozenRequest(bytes); break;
    }
    return 0;
}
