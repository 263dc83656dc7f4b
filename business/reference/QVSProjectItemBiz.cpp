#include "business/reference/QVSProjectItemBiz.h"

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "basicframework/DictionaryExtension.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "business/reference/QVSKeptCatalogue.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemRequest.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/LooseRead.h"
#include "platform/foundation/UserDefaults.h"

using nlohmann::json;

namespace {

// Where a catalogue lives: its folder and file in the documents folder, its packaged
// resource (type "json"), its two user-defaults keys and the path of the reply it keeps.
struct Catalogue {
    const char* folder;
    const char* file;
    const char* resource;
    const char* signKey;
    const char* versionKey;
    const char* replyPath;
};

constexpr Catalogue kItems{"projectItem",       "projectitem.json",
                           "projectitem",       QVSProjectItemSign,
                           QVSProjectItemVersionKey, QVSProjectItemRequest::kProjectItemPath};
constexpr Catalogue kTitles{"doctorhospitaltitle",        "doctorhospitaltitle.json",
                            "doctorhospitaltitle",        QVSDoctorHospitalTitleSign,
                            QVSDoctorHospitalTitleVersionKey, QVSProjectItemRequest::kDoctorHospitalTitlePath};
constexpr char kStoredVersion[] = "1";

// A catalogue reply or file whose "code" reads as 0 (a missing "code" reads as 0, as in every reply).
bool isAccepted(const json* document)
{
    if (!document || !document->is_object())
        return false;
    const json* code = DictionaryExtension::objectForKey(*document, "code");
    return !code || qvs::looseInteger(*code) == 0;
}

// "obj" of an accepted document; nothing for any other.
const json* acceptedObj(const json* document)
{
    return isAccepted(document) ? DictionaryExtension::objectForKey(*document, "obj") : nullptr;
}

// A catalogue's text parsed as its reply is: its lists keep what a screen shows.
json parsed(const Catalogue& catalogue, const std::string& text)
{
    return QVSServerEnvelope::parseBoundingLists(text, catalogue.replyPath);
}

std::string folderPath(const Catalogue& catalogue) { return QVSSandbox::docPath() + "/" + catalogue.folder; }

// The document the readers read: the downloaded copy while it is in use and whole (it parses
// and its "code" is 0), else the packaged copy; discarded when neither can be read. Parsed once
// a copy, on the catalogues' reading thread unless a reader comes first (QVSKeptCatalogue).
std::shared_ptr<const json> catalogueDocument(const Catalogue& catalogue)
{
    const QVSKeptCatalogue kept(catalogue.replyPath);
    std::string folder = folderPath(catalogue);
    if (qvs::UserDefaults::standard().stringForKey(catalogue.versionKey) == kStoredVersion &&
        QVSSandbox::isFileExist(folder)) {
        QVSSystemInfo::addSkipBackupAttributeToItemAtPath(folder);
        auto document = kept.document(folder + "/" + catalogue.file);
        if (isAccepted(document.get()))
            return document;
    }
    auto packaged = qvs::Bundle::main().pathForResource(catalogue.resource, "json");
    return kept.document(packaged.value_or(""));
}

// Parses the catalogue off the main thread for the readers to come.
void readLater(const Catalogue& catalogue)
{
    QVSKeptCatalogue::readLater([catalogue] { catalogueDocument(catalogue); });
}

// Keeps the whole reply as the catalogue's file, then its sign and the version. The new copy
// replaces the old one in a single rename, so a failed write keeps the previous copy and keys.
void store(const Catalogue& catalogue, const json& reply)
{
    QVSJsonListCache files(catalogue.folder, {{0, catalogue.file}}, catalogue.replyPath);
    if (!files.save(reply.dump(-1, ' ', false, json::error_handler_t::replace), 0))
        return;
    auto& defaults = qvs::UserDefaults::standard();
    const json* sign = DictionaryExtension::objectForKey(reply, "sign");
    if (sign && !sign->is_null())
        defaults.setObject(catalogue.signKey, *sign);
    defaults.setString(catalogue.versionKey, kStoredVersion);
    readLater(catalogue);
}

// Appends one node per element of an accepted document's "obj" list.
void appendItems(QVSProjectItemBiz::Items& array, const json& document)
{
    const json* obj = acceptedObj(&document);
    if (!obj || !obj->is_array())
        return;
    for (const auto& node : *obj)
        array.push_back(std::make_shared<QVSProjectItemBean>(&node));
}

// Appends the texts of the non-empty list under `key` in "obj" when "obj" is a dictionary.
void appendTexts(QVSProjectItemBiz::Texts& array, const json& document, const char* key)
{
    const json* obj = acceptedObj(&document);
    if (!obj || !obj->is_object())
        return;
    const json* list = DictionaryExtension::objectForKey(*obj, key);
    if (!list || !list->is_array())
        return;
    for (const auto& entry : *list) {
        if (auto text = qvs::JsonField::stringOf(&entry))
            array.push_back(std::move(*text));
    }
}

}  // namespace

QVSProjectItemBiz& QVSProjectItemBiz::shareInstance()
{
    static QVSProjectItemBiz* instance = new QVSProjectItemBiz;  // lives until the process ends
    return *instance;
}

void QVSProjectItemBiz::checkProjectItemUpdate()
{
    // The copy in use is parsed meanwhile, for the screens that read it.
    readLater(kItems);
    QVSProjectItemRequest().requestProjectItem(nullptr, uncheckedReply([](const json* reply) {
                                                   const json* obj = acceptedObj(reply);
                                                   // Only a list of nodes can be read back.
                                                   if (!obj || !obj->is_array() || obj->empty())
                                                       return;
                                                   store(kItems, *reply);
                                               }),
                                               ignoredFailure());
}

void QVSProjectItemBiz::checkDoctorHospitalTitleUpdate()
{
    readLater(kTitles);
    QVSProjectItemRequest().requestDoctorHospitalTitle(
        nullptr, uncheckedReply([](const json* reply) {
            // An "obj" that is no dictionary holds no lists: storing it would empty both.
            if (!isAccepted(reply) || !reply->contains("obj") || !reply->at("obj").is_object())
                return;
            const json* sign = DictionaryExtension::objectForKey(*reply, "sign");
            auto stored = qvs::UserDefaults::standard().objectForKey(kTitles.signKey);
            if (sign && !sign->is_null() && stored && !stored->is_null() &&
                qvs::looseString(*sign) == qvs::looseString(*stored))
                return;
            store(kTitles, *reply);
        }),
        ignoredFailure());
}

QVSProjectItemBiz::Items QVSProjectItemBiz::getProjectItems()
{
    Items items;
    appendItems(items, *catalogueDocument(kItems));
    return items;
}

QVSProjectItemBiz::Texts QVSProjectItemBiz::getDoctorTitles()
{
    Texts titles;
    appendTexts(titles, *catalogueDocument(kTitles), "doctorPosition");
    return titles;
}

QVSProjectItemBiz::Texts QVSProjectItemBiz::getHospitalTypes()
{
    Texts types;
    appendTexts(types, *catalogueDocument(kTitles), "hospitalType");
    return types;
}

QVSProjectItemBiz::Items& QVSProjectItemBiz::changeProjectItemJson2Array(Items& array, const std::string& text)
{
    appendItems(array, parsed(kItems, text));
    return array;
}

void QVSProjectItemBiz::changeDoctorTitles(Texts& array, const std::string& text)
{
    appendTexts(array, parsed(kTitles, text), "doctorPosition");
}

void QVSProjectItemBiz::changeHospitalTypes(Texts& array, const std::string& text)
{
    appendTexts(array, parsed(kTitles, text), "hospitalType");
}
