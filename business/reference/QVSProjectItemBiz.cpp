#include "business/reference/QVSProjectItemBiz.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "basicframework/DictionaryExtension.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemRequest.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/LooseRead.h"
#include "platform/foundation/UserDefaults.h"

using nlohmann::json;

namespace {

// Where a catalogue lives: its folder and file in the documents folder, its packaged
// resource (type "json") and its two user-defaults keys.
struct Catalogue {
    const char* folder;
    const char* file;
    const char* resource;
    const char* signKey;
    const char* versionKey;
};

constexpr Catalogue kItems{"projectItem", "projectitem.json", "projectitem", QVSProjectItemSign,
                           QVSProjectItemVersionKey};
constexpr Catalogue kTitles{"doctorhospitaltitle", "doctorhospitaltitle.json", "doctorhospitaltitle",
                            QVSDoctorHospitalTitleSign, QVSDoctorHospitalTitleVersionKey};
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

json parsed(const std::string& text) { return qvs::parseJson(text); }

std::string folderPath(const Catalogue& catalogue) { return QVSSandbox::docPath() + "/" + catalogue.folder; }

// Keeps the whole reply as the catalogue's file, then its sign and the version. The new copy
// replaces the old one in a single rename, so a failed write keeps the previous copy and keys.
void store(const Catalogue& catalogue, const json& reply)
{
    QVSJsonListCache files(catalogue.folder, {{0, catalogue.file}});
    if (!files.save(reply.dump(-1, ' ', false, json::error_handler_t::replace), 0))
        return;
    auto& defaults = qvs::UserDefaults::standard();
    const json* sign = DictionaryExtension::objectForKey(reply, "sign");
    if (sign && !sign->is_null())
        defaults.setObject(catalogue.signKey, *sign);
    defaults.setString(catalogue.versionKey, kStoredVersion);
}

// The text the readers parse: the downloaded copy while it is in use and whole (it parses and
// its "code" is 0), else the packaged copy; "" when neither can be read.
std::string catalogueText(const Catalogue& catalogue)
{
    std::string folder = folderPath(catalogue);
    if (qvs::UserDefaults::standard().stringForKey(catalogue.versionKey) == kStoredVersion &&
        QVSSandbox::isFileExist(folder)) {
        QVSSystemInfo::addSkipBackupAttributeToItemAtPath(folder);
        auto text = qvs::readWholeFile(folder + "/" + catalogue.file);
        if (text) {
            json document = parsed(*text);
            if (isAccepted(&document))
                return *text;
        }
    }
    auto packaged = qvs::Bundle::main().pathForResource(catalogue.resource, "json");
    auto text = packaged ? qvs::readWholeFile(*packaged) : std::nullopt;
    return text.value_or("");
}

// Appends the texts of the non-empty list under `key` in "obj" when "obj" is a dictionary.
void appendTexts(QVSProjectItemBiz::Texts& array, const std::string& text, const char* key)
{
    json document = parsed(text);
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
    return changeProjectItemJson2Array(items, catalogueText(kItems));
}

QVSProjectItemBiz::Texts QVSProjectItemBiz::getDoctorTitles()
{
    Texts titles;
    changeDoctorTitles(titles, catalogueText(kTitles));
    return titles;
}

QVSProjectItemBiz::Texts QVSProjectItemBiz::getHospitalTypes()
{
    Texts types;
    changeHospitalTypes(types, catalogueText(kTitles));
    return types;
}

QVSProjectItemBiz::Items& QVSProjectItemBiz::changeProjectItemJson2Array(Items& array, const std::string& text)
{
    json document = parsed(text);
    const json* obj = acceptedObj(&document);
    if (!obj || !obj->is_array())
        return array;
    for (const auto& node : *obj)
        array.push_back(std::make_shared<QVSProjectItemBean>(&node));
    return array;
}

void QVSProjectItemBiz::changeDoctorTitles(Texts& array, const std::string& text)
{
    appendTexts(array, text, "doctorPosition");
}

void QVSProjectItemBiz::changeHospitalTypes(Texts& array, const std::string& text)
{
    appendTexts(array, text, "hospitalType");
}
