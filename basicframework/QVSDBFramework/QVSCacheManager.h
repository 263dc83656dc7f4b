#pragma once
// A small key -> object cache in memory with a loose bound, emptied when the system warns of
// low memory, and a persistent twin: the user-defaults domain "<bundle id>.QVSCacheManager",
// shared by every instance. The list screens keep their row heights here. Main thread only.
//
// The bound is loose on purpose: one entry is evicted before an insertion only when the cache
// already holds more than the bound, so it settles at bound + 1 entries. The entry evicted is
// the first key in the dictionary's own order (JSON objects keep keys sorted), not the oldest.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/NotificationCenter.h"

class QVSBean;

class QVSCacheManager {
public:
    static constexpr int kDefaultMaxCount = 10;
    // In the persistent store a request-data text keeps its line breaks as this mark; a mark
    // inside one of its strings is written escaped, so every text reads back as written.
    static constexpr const char* kLineBreakMark = "#&@";

    // Empty, bound 10, observing the low-memory warning.
    QVSCacheManager();
    ~QVSCacheManager();
    QVSCacheManager(const QVSCacheManager&) = delete;
    QVSCacheManager& operator=(const QVSCacheManager&) = delete;

    // Memory cache.
    void setMaxCacheCount(int count);
    int maxCount() const { return maxCount_; }
    // Evicts one entry when above the bound, then stores the object unless it is nothing (null)
    // or the key is empty.
    void saveObjectToCacheWithObject(const nlohmann::json& object, const std::string& key);
    // The cached object; nothing (null) when missing or for an empty key.
    nlohmann::json getObjectFromCacheForKey(const std::string& key) const;
    void clearMemory();
    // The memory dictionary, key -> object.
    const nlohmann::json& cacheDictionary() const { return *cacheDictionary_; }

    // Persistent store (the shared user-defaults domain).
    static std::string domainName();
    void saveLocalObjectInDomain(const nlohmann::json& object, const std::string& key);
    nlohmann::json getLocalObjectInDomain(const std::string& key) const;
    void removeLocalObjectInDomain(const std::string& key);

    void saveNormalObjectToLocalWithObject(const nlohmann::json& object, const std::string& key);
    nlohmann::json getNormalObjectFromLocalForKey(const std::string& key) const;
    // Custom objects are beans, kept as keyed archives: {"class": name, "fields": {...}}.
    void saveCustomObjectToLocalWithObject(const QVSBean* object, const std::string& key);
    std::shared_ptr<QVSBean> getCustomObjectFromLocalForKey(const std::string& key) const;

    void saveNormalObjectToCacheAndLocalWithObject(const nlohmann::json& object, const std::string& key);
    // In memory the bean is held as its archive.
    void saveCustomObjectToCacheAndLocalWithObject(const QVSBean* object, const std::string& key);
    nlohmann::json getNormalObjectFromCacheThenLocalForKey(const std::string& key);
    std::shared_ptr<QVSBean> getCustomObjectFromCacheThenLocalForKey(const std::string& key);

    // Request data: JSON kept as pretty-printed text under the MD5 of the key.
    void saveRequestDataToLocalWithObject(const nlohmann::json& object, const std::string& key);
    void saveRequestDataToCacheWithObject(const nlohmann::json& object, const std::string& key);
    // The stored JSON (a bare value allowed), read as the reply to the key (a request's path)
    // is (QVSServerEnvelope::parseBoundingLists); nothing (null) when missing, unreadable or
    // over the reply's budget.
    nlohmann::json getRequestDataForKey(const std::string& key);

    void removeObjectForKey(const std::string& key);
    // Empties memory, deletes the whole persistent domain and flushes the user defaults.
    void removeAllObject();

    // MD5 of the key's UTF-8 bytes, 32 lower-case hexadecimal digits.
    static std::string keyForMD5(const std::string& key);

    // A bean's keyed archive, and the bean an archive holds (nothing when unreadable).
    static nlohmann::json archive(const QVSBean& bean);
    static std::shared_ptr<QVSBean> unarchive(const nlohmann::json& archive);

private:
    std::unique_ptr<nlohmann::json> cacheDictionary_;
    int maxCount_ = kDefaultMaxCount;
    qvs::NotificationCenter::Token memoryWarning_ = 0;
};
