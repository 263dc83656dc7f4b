#include "basicframework/QVSDBFramework/QVSJsonListCache.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonReading.h"

QVSJsonListCache::QVSJsonListCache(std::string folderName, std::map<int, std::string> files)
    : folderName_(std::move(folderName)), files_(std::move(files))
{
}

std::optional<std::string> QVSJsonListCache::folder() const
{
    std::string path = QVSSandbox::docPath() + "/" + folderName_;
    if (!QVSSandbox::touch(path))
        return std::nullopt;
    QVSSystemInfo::addSkipBackupAttributeToItemAtPath(path);
    return path;
}

std::optional<std::string> QVSJsonListCache::fileFor(int type) const
{
    auto path = folder();
    if (!path)
        return std::nullopt;
    auto file = files_.find(type);
    if (file == files_.end())
        return std::nullopt;
    return *path + "/" + file->second;
}

bool QVSJsonListCache::save(const std::string& text, int type) const
{
    auto target = fileFor(type);
    if (!target || !qvs::writeFileAtomically(*target, text))
        return false;
    QVSSystemInfo::addSkipBackupAttributeToItemAtPath(*target);
    return true;
}

nlohmann::json QVSJsonListCache::read(int type) const
{
    auto file = fileFor(type);
    auto bytes = file ? qvs::readWholeFile(*file) : std::nullopt;
    if (!bytes)
        return nullptr;
    // A document is a dictionary or a list; anything else, or bytes that do not parse, is none.
    nlohmann::json document = qvs::parseJson(*bytes);
    if (document.is_discarded() || !(document.is_object() || document.is_array()))
        return nullptr;
    return document;
}
