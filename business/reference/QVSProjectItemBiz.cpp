#include "business/reference/QVSProjectItemBiz.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "basicframework/DictionaryExtension.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "business/reference/QVSKeptCatalogue.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemRequest.h"
#include "business/reference/QVSReferenceSync.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/JsonFileWriting.h"
#include "platform/foundation/LooseRead.h"
#include "platform/foundation/RunLoop.h"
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

// The downloaded copy while it is in use and whole (it parses within its reply's bounds and its
// "code" is 0); null otherwise.
std::shared_ptr<const json> downloadedDocument(const Catalogue& catalogue)
{
    std::string folder = folderPath(catalogue);
    if (qvs::UserDefaults::standard().stringForKey(catalogue.versionKey) != kStoredVersion ||
        !QVSSandbox::isFileExist(folder))
        return nullptr;
    QVSSystemInfo::addSkipBackupAttributeToItemAtPath(folder);
    auto document = QVSKeptCatalogue(catalogue.replyPath).document(folder + "/" + catalogue.file);
    return isAccepted(document.get()) ? document : nullptr;
}

// The document the readers read: the downloaded copy while it is in use and whole, else the
// packaged copy; discarded when neither can be read. Parsed once a copy, on the catalogues'
// reading thread unless a reader comes first (QVSKeptCatalogue).
std::shared_ptr<const json> catalogueDocument(const Catalogue& catalogue)
{
    if (auto downloaded = downloadedDocument(catalogue))
        return downloaded;
    auto packaged = qvs::Bundle::main().pathForResource(catalogue.resource, "json");
    return QVSKeptCatalogue(catalogue.replyPath).document(packaged.value_or(""));
}

// Parses the copy in use off the main thread for the readers to come, then runs `check` on the
// main loop. A downloaded copy that no longer reads (torn, or more than its reply may hold) is
// forgotten first, with its sign: the check would send that sign, the server would answer that
// the copy is current, and the copy would never be replaced.
void readThenCheck(const Catalogue& catalogue, std::function<void()> check)
{
    QVSKeptCatalogue::readLater([catalogue, check = std::move(check)] {
        auto& defaults = qvs::UserDefaults::standard();
        if (defaults.stringForKey(catalogue.versionKey) == kStoredVersion && !downloadedDocument(catalogue)) {
            defaults.removeObjectForKey(catalogue.signKey);
            defaults.removeObjectForKey(catalogue.versionKey);
        }
        catalogueDocument(catalogue);
        qvs::RunLoop::main().post(check);
    });
}

// Keeps the reply as the catalogue's file (as parsed: its lists as bounded), then its sign and
// the version, and parses the new copy for the readers. The text is made and written on the
// catalogues' reading thread, from the reply as parsed, never on the main thread. The new copy
// replaces the old one in a single rename, so a failed write keeps the previous copy and keys.
void store(const Catalogue& catalogue, const json& reply)
{
    // The folder is made now, in the sandbox of now.
    auto folder = QVSJsonListCache(catalogue.folder, {}).folder();
    if (!folder)
        return;
    QVSKeptCatalogue::readLater([catalogue, file = *folder + "/" + catalogue.file,
                                 reply = QVSNetworkEngine::sharedReply(reply)] {
        if (!qvs::writeJsonFileAtomically(file, *reply))
            return;
        QVSSystemInfo::addSkipBackupAttributeToItemAtPath(file);
        auto& defaults = qvs::UserDefaults::standard();
        if (auto sign = QVSKeptSign(DictionaryExtension::objectForKey(*reply, "sign")))
            defaults.setObject(catalogue.signKey, *sign);
        defaults.setString(catalogue.versionKey, kStoredVersion);
        catalogueDocument(catalogue);
    });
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
    readThenCheck(kItems, [] {
        QVSProjectItemRequest().requestProjectItem(nullptr, uncheckedReply([](const json* reply) {
                                                       const json* obj = acceptedObj(reply);
                                                       // Only a list of nodes can be read back.
                                                       if (!obj || !obj->is_array() || obj->empty())
                                                           return;
                                                       store(kItems, *reply);
                                                   }),
                                                   ignoredFailure());
    });
}

void QVSProjectItemBiz::checkDoctorHospitalTitleUpdate()
{
    readThenCheck(kTitles, [] {
        QVSProjectItemRequest().requestDoctorHospitalTitle(
            nullptr, uncheckedReply([](const json* reply) {
                // An "obj" that is no dictionary holds no lists: storing it would empty both.
                if (!isAccepted(reply) || !reply->contains("obj") || !reply->at("obj").is_object())
                    return;
                auto sign = QVSKeptSign(DictionaryExtension::objectForKey(*reply, "sign"));
                auto stored = qvs::UserDefaults::standard().objectForKey(kTitles.signKey);
                if (sign && stored && !stored->is_null() && qvs::looseString(*sign) == qvs::looseString(*stored))
                    return;
                store(kTitles, *reply);
            }),
            ignoredFailure());
    });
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
