/*
 * Runs a separate check over each kind of stored file and sorts the paths into read, ignored and
 * problems. The JSON and picture checks look in known folders, while databases are searched for
 * under the whole sandbox root and recognised by their content. List caches are judged twice, once
 * on whether the document parses and once on whether the app gets a list out of it, which
 * separates a damaged file from one merely set aside. Findings are only appended to the report, so
 * a bad file does not end the audit.
 */
#include "app/CacheAudit.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSDiscussService.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSLiveService.h"
#include "basicframework/QVSDBFramework/QVSSQLiteConnection.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/diary/QVSLiveBiz.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/ImageCache.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The error_code form makes a missing or unreachable path answer false instead of throwing.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Files below `folder`, none when it is missing.
std::vector<fs::path> filesIn(const fs::path& folder, bool recursive = false) {
    // The paths are gathered before the caller opens any of the files, so whatever a reader
    // creates or removes meanwhile does not disturb the walk.
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    auto add = [&](const fs::directory_entry& entry) {
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    };
    if (recursive) {
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) add(entry);
    } else {
        for (const auto& entry : fs::directory_iterator(folder, ec)) add(entry);
    }
    return files;
}

// A list cache file: written whole or not at all, so it parses; its reader then shows its
// list or sets it aside.
void auditListFile(const fs::path& file, bool parses, bool usable, CacheAuditReport& report) {
    // A list that was never saved is no finding, so it enters none of the three groups.
    if (!isFile(file)) return;
    if (!parses)
        report.problems.push_back(file.string() + ": not a JSON document (torn or corrupt)");
    else if (usable)
        report.read.push_back(file.string());
    else
        report.ignored.push_back(file.string());
}

void auditListCaches(CacheAuditReport& report) {
    QVSJsonListCache::waitForSaves();  // the last replies' copies may still be on their way
    if (auto folder = QVSLiveService::listCache().folder()) {
        // The callback writes to this local by reference, so finishReads() has to complete the
        // read before the flag is used and before it goes out of scope. It stays false when the
        // callback is handed no list.
        bool usable = false;
        QVSLiveBiz::shareInstance().getLiveCacheData(std::make_shared<nlohmann::json>(nlohmann::json::object()),
                                                     [&](long, const auto* lives) { usable = lives != nullptr; });
        QVSJsonListCache::finishReads();  // read off the main thread as in the app
        const fs::path file = fs::path(*folder) / "live.json";
        // The service's own read tells whether the document parses, independently of the callback.
        // A document that is there but gave no list is therefore ignored, and only a null one is a
        // problem.
        auditListFile(file, !QVSLiveService::shareInstance().getLiveBeansInFile(0).is_null(), usable, report);
    }
    if (auto folder = QVSDiscussService::listCache().folder()) {
        // Indexed by the type sent in the request, so the order matters: type 2 is checked against
        // discussgood.json.
        const char* names[] = {"discussall.json", "discussnew.json", "discussgood.json", "discussmine.json"};
        for (int type = 0; type < 4; ++type) {
            bool usable = false;
            auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"type", type}});
            QVSDiscussBiz::shareInstance().requestDiscussCacheData(
                params, [&](long, const auto* posts) { usable = posts != nullptr; });
            QVSJsonListCache::finishReads();
            auditListFile(fs::path(*folder) / names[type],
                          !QVSDiscussService::shareInstance().getDiscussBeansInFile(type).is_null(), usable, report);
        }
    }
}

// The picture cache keeps only what decoded when it came; each is read back as the app reads
// it, within the same bounds.
void auditPictures(CacheAuditReport& report) {
    for (const auto& file : filesIn(qvs::ImageCache::shared().diskFolder())) {
        auto bytes = qvs::readWholeFile(file);
        // A file whose bytes cannot be read ends in the same branch as one that does not decode.
        if (bytes && qvs::ImageCodec::decodeWithin(*bytes, qvs::ImageCodec::kShownPictureBounds, 1,
                                                    qvs::ImageCodec::DecodeBudget::Kept))
            report.read.push_back(file.string());
        else
            report.problems.push_back(file.string() + ": a cached picture that does not decode");
    }
}

// The defaults and their domains are JSON dictionaries written through a rename.
void auditDefaults(CacheAuditReport& report) {
    (void)qvs::UserDefaults::standard().keys();
    for (const auto& file : filesIn(qvs::Sandbox::shared().libraryPreferences())) {
        if (file.extension() != ".json") continue;
        auto value = qvs::parseJson(readAll(file));
        if (!value.is_object()) {
            report.problems.push_back(file.string() + ": not a dictionary (torn or corrupt)");
            continue;
        }
        // The result is dropped, as the verdict rests on the parse above. The call only takes the
        // file through the defaults' own domain reader.
        if (file.stem() != "") (void)qvs::UserDefaults::standard().persistentDomainForName(file.stem().string());
        report.read.push_back(file.string());
    }
}

// A frozen request's record is written last; its body may stand alone (then it is ignored).
void auditFrozenRequests(CacheAuditReport& report) {
    for (const auto& file : filesIn(qvs::Sandbox::shared().libraryCaches() / "FrozenRequests")) {
        // Bodies are told from records by the extension alone; they are not opened, nor matched
        // with a record.
        if (file.extension() != ".json") {
            report.ignored.push_back(file.string());
            continue;
        }
        if (qvs::parseJson(readAll(file)).is_object())
            report.read.push_back(file.string());
        else
            report.problems.push_back(file.string() + ": a frozen request that does not parse");
    }
}

// Goes by the first 16 bytes, not the name, so a database is found whatever its extension. A file
// shorter than that, an empty one included, is not taken for a database.
bool isSQLite(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char head[16] = {};
    in.read(head, sizeof head);
    // Compares the 15 visible characters; the header's sixteenth byte is a zero.
    return in.gcount() == sizeof head && std::string(head, 15) == "SQLite format 3";
}

void auditDatabases(CacheAuditReport& report) {
    // Recursive from the root, so pictures and JSON files pass through here too and are turned
    // away by their first bytes.
    for (const auto& file : filesIn(qvs::Sandbox::shared().root(), true)) {
        if (!isSQLite(file)) continue;
        QVSSQLiteConnection connection(file.string());
        std::string verdict;
        const bool ran = connection.open() &&
                         connection.executeQuery("PRAGMA integrity_check", nullptr,
                                                 [&](const nlohmann::json&, const nlohmann::json& values) {
                                                     // Each row holds one text. A sound database answers
                                                     // with the single row "ok"; several complaints are
                                                     // joined into one string, which then differs from
                                                     // "ok" and is quoted in the problem. No row at all
                                                     // leaves the verdict empty, which also counts as a
                                                     // problem.
                                                     if (values.is_array() && !values.empty() && values[0].is_string())
                                                         verdict += values[0].get<std::string>();
                                                 });
        if (ran && verdict == "ok")
            report.read.push_back(file.string());
        else
            report.problems.push_back(file.string() + ": integrity check " + (ran ? verdict : "cannot run"));
    }
}

}  // namespace

// The list caches go first, and their check begins by waiting for saves still under way. Within
// each group the report keeps the order of these calls.
CacheAuditReport auditCaches() {
    CacheAuditReport report;
    auditListCaches(report);
    auditPictures(report);
    auditDefaults(report);
    auditFrozenRequests(report);
    auditDatabases(report);
    return report;
}
