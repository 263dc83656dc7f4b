/*
 * Keeps JSON values in memory and in one user-defaults domain; the combined getters read memory
 * first and fill it from the domain on a miss. Beans pass through archive() on the way in and
 * unarchive() on the way out, so both stores hold plain JSON. Request data becomes text filed
 * under the MD5 of its key, and is parsed again with the key itself when read. A domain write
 * loads the whole dictionary, changes one key and stores it back.
 */
#include "basicframework/QVSDBFramework/QVSCacheManager.h"

#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/DataExtension.h"
#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanConverter.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/UserDefaults.h"

using nlohmann::json;

namespace {

constexpr const char* kClassName = "QVSCacheManager";

// In one pass: replacing in place would move the rest of the text at every mark, a time that
// grows as the square of a kept reply's lines.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // `from` must not be empty: an empty one would be found again at `done`, which would never
    // advance.
    std::size_t at = text.find(from);
    if (at == std::string::npos)
        return;
    std::string replaced;
    replaced.reserve(text.size());
    std::size_t done = 0;
    for (; at != std::string::npos; at = text.find(from, done)) {
        // With "\n" replaced by "#&@", the text "{\n}" gives "{" and the mark here, `done` moves
        // to 2, and the append after the loop adds "}".
        replaced.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    replaced.append(text, done, std::string::npos);
    text = std::move(replaced);
}

// Pretty-printed like the phone's JSON writer; text that is not UTF-8 is replaced, not thrown.
std::string prettyText(const json& object)
{
    return object.dump(2, ' ', false, json::error_handler_t::replace);
}

// The text of a request-data entry. Outside strings JSON text never holds "#&@", so the mark
// can only come from a string; there its "&" is written as the escape "\u0026", which reads
// back as the same string and leaves every "#&@" in the stored text a line break.
std::string requestDataText(const json& object)
{
    std::string text = prettyText(object);
    replaceAll(text, QVSCacheManager::kLineBreakMark, "#\\u0026@");
    return text;
}

json domainDictionary()
{
    // A domain that is missing or is not an object reads as empty, so callers can index and search
    // the result. It is a copy: a change lasts only once setPersistentDomain stores it.
    auto domain = qvs::UserDefaults::standard().persistentDomainForName(QVSCacheManager::domainName());
    return domain && domain->is_object() ? *domain : json::object();
}

}  // namespace

QVSCacheManager::QVSCacheManager() : cacheDictionary_(std::make_unique<json>(json::object()))
{
    // The callback holds a bare `this`, so the token is kept for the destructor to remove; a
    // warning posted later would otherwise reach a destroyed object.
    memoryWarning_ = qvs::NotificationCenter::defaultCenter().addObserver(
        qvs::kApplicationDidReceiveMemoryWarningNotification, [this](const qvs::Notification&) { clearMemory(); }, this);
}

QVSCacheManager::~QVSCacheManager() { qvs::NotificationCenter::defaultCenter().removeObserver(memoryWarning_); }

// A lowered bound drops nothing by itself. A save evicts at most one entry, so saving new keys
// holds a larger cache at its size and does not shrink it.
void QVSCacheManager::setMaxCacheCount(int count) { maxCount_ = count; }

void QVSCacheManager::saveObjectToCacheWithObject(const json& object, const std::string& key)
{
    json& cache = *cacheDictionary_;
    // With a bound of 10, a save that finds 10 entries evicts nothing and leaves 11; the next new
    // key finds 11, drops the first and leaves 11 again. The eviction comes before the checks on
    // object and key, and also when the key is already present.
    if (!cache.empty() && static_cast<long>(cache.size()) > maxCount_)
        cache.erase(cache.begin());
    if (!object.is_null() && !key.empty())
        cache[key] = object;
}

json QVSCacheManager::getObjectFromCacheForKey(const std::string& key) const
{
    if (key.empty())
        return nullptr;
    auto found = cacheDictionary_->find(key);
    return found == cacheDictionary_->end() ? json(nullptr) : *found;
}

// An empty object and not null, because erasing by key throws on a null value.
void QVSCacheManager::clearMemory() { *cacheDictionary_ = json::object(); }

std::string QVSCacheManager::domainName()
{
    return qvs::Bundle::main().infoString("CFBundleIdentifier") + "." + kClassName;
}

void QVSCacheManager::saveLocalObjectInDomain(const json& object, const std::string& key)
{
    // setPersistentDomain replaces the domain as a whole, so the other keys have to be read first
    // and written back with this one.
    json domain = domainDictionary();
    domain[key] = object;
    auto& defaults = qvs::UserDefaults::standard();
    defaults.setPersistentDomain(domain, domainName());
    defaults.synchronize();
}

json QVSCacheManager::getLocalObjectInDomain(const std::string& key) const
{
    json domain = domainDictionary();
    auto found = domain.find(key);
    return found == domain.end() ? json(nullptr) : *found;
}

void QVSCacheManager::removeLocalObjectInDomain(const std::string& key)
{
    json domain = domainDictionary();
    domain.erase(key);
    qvs::UserDefaults::standard().setPersistentDomain(domain, domainName());
}

void QVSCacheManager::saveNormalObjectToLocalWithObject(const json& object, const std::string& key)
{
    if (!object.is_null() && !key.empty())
        saveLocalObjectInDomain(object, key);
}

json QVSCacheManager::getNormalObjectFromLocalForKey(const std::string& key) const
{
    return key.empty() ? json(nullptr) : getLocalObjectInDomain(key);
}

void QVSCacheManager::saveCustomObjectToLocalWithObject(const QVSBean* object, const std::string& key)
{
    if (!object)
        return;
    saveNormalObjectToLocalWithObject(archive(*object), key);
}

std::shared_ptr<QVSBean> QVSCacheManager::getCustomObjectFromLocalForKey(const std::string& key) const
{
    return unarchive(getNormalObjectFromLocalForKey(key));
}

void QVSCacheManager::saveNormalObjectToCacheAndLocalWithObject(const json& object, const std::string& key)
{
    saveObjectToCacheWithObject(object, key);
    saveNormalObjectToLocalWithObject(object, key);
}

void QVSCacheManager::saveCustomObjectToCacheAndLocalWithObject(const QVSBean* object, const std::string& key)
{
    // A null bean leaves both stores as they were; an older value under the key stays.
    if (object)
        saveObjectToCacheWithObject(archive(*object), key);
    saveCustomObjectToLocalWithObject(object, key);
}

json QVSCacheManager::getNormalObjectFromCacheThenLocalForKey(const std::string& key)
{
    json object = getObjectFromCacheForKey(key);
    if (!object.is_null())
        return object;
    object = getNormalObjectFromLocalForKey(key);
    // Filling memory counts as a save, so this read can evict another entry.
    if (!object.is_null())
        saveObjectToCacheWithObject(object, key);
    return object;
}

std::shared_ptr<QVSBean> QVSCacheManager::getCustomObjectFromCacheThenLocalForKey(const std::string& key)
{
    return unarchive(getNormalObjectFromCacheThenLocalForKey(key));
}

void QVSCacheManager::saveRequestDataToLocalWithObject(const json& object, const std::string& key)
{
    if (key.empty())
        return;
    std::string text = requestDataText(object);
    if (text.empty())
        return;
    // The escaping in requestDataText has to come first: done after this step, it would also
    // change the marks that stand for line breaks.
    replaceAll(text, "\n", kLineBreakMark);
    saveNormalObjectToLocalWithObject(text, keyForMD5(key));
}

void QVSCacheManager::saveRequestDataToCacheWithObject(const json& object, const std::string& key)
{
    if (key.empty())
        return;
    // Text in memory keeps its real line breaks; getRequestDataForKey then finds no mark to
    // replace and parses it as it is.
    saveObjectToCacheWithObject(requestDataText(object), keyForMD5(key));
}

json QVSCacheManager::getRequestDataForKey(const std::string& key)
{
    if (key.empty())
        return nullptr;
    // The text may come with line breaks, as saved to memory, or with marks, as read from the
    // domain or copied from there into memory.
    json stored = getNormalObjectFromCacheThenLocalForKey(keyForMD5(key));
    std::string text = qvs::JsonField::stringOf(&stored).value_or("");
    if (text.empty())
        return nullptr;
    replaceAll(text, kLineBreakMark, "\n");
    // A reply kept, read back as the reply to its key was: its lists bounded, within its budget.
    json object = QVSServerEnvelope::parseBoundingLists(text, key);
    return object.is_discarded() ? json(nullptr) : object;
}

void QVSCacheManager::removeObjectForKey(const std::string& key)
{
    // The key is used as given in both stores. Request data is filed under a digest, so removing
    // it takes keyForMD5 of its key.
    cacheDictionary_->erase(key);
    removeLocalObjectInDomain(key);
}

void QVSCacheManager::removeAllObject()
{
    clearMemory();
    auto& defaults = qvs::UserDefaults::standard();
    defaults.removePersistentDomainForName(domainName());
    defaults.synchronize();
}

std::string QVSCacheManager::keyForMD5(const std::string& key)
{
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    return DataExtension::hexString(DataExtension::MD5(bytes), false);
}

json QVSCacheManager::archive(const QVSBean& bean)
{
    return {{"class", bean.beanClass().name()}, {"fields", QVSBeanConverter::convertBean2Dictionary(bean, true)}};
}

std::shared_ptr<QVSBean> QVSCacheManager::unarchive(const json& archive)
{
    auto className = qvs::JsonField::string(&archive, "class");
    // A lookup that missed arrives here as null and ends as no bean.
    if (!className)
        return nullptr;
    const json* fields = qvs::JsonField::member(&archive, "fields");
    return QVSBeanConverter::convertDictonary2Bean(QVSBeanClass::named(*className), fields ? *fields : json::object());
}
