/*
 * Keeps each request as a pair of files that share a random id, and reads them back by walking the
 * folder for .json records. A record names its host, so one folder can serve several hosts, and
 * load() filters by it. save(), load() and remove() take the same mutex for their file work, so
 * within one store object none of them sees another's half-done pair. Loading leaves valid entries
 * on disk; they go only through remove().
 */
#include "platform/net/FrozenRequestStore.h"

#include <algorithm>
#include <chrono>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonReading.h"

namespace qvs {

namespace {

constexpr std::size_t kIdLength = 32;

std::string newId() {
    static const char digits[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    // The low four bits of each draw pick one digit: 0x2B leaves 11, which is 'b'.
    for (std::size_t i = 0; i < kIdLength; ++i) id += digits[device() & 0xF];
    return id;
}

// Only names this store made are ever turned into paths.
bool isStoreId(const std::string& id) {
    return id.size() == kIdLength &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

FrozenRequestStore::FrozenRequestStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::string FrozenRequestStore::save(const FrozenRequest& request) {
    std::lock_guard lock(mutex_);
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    // Runs on every save, so a folder that already existed is narrowed to its owner too. Errors
    // here are not reported; an unusable folder shows up as a failed write below.
    std::filesystem::permissions(directory_, std::filesystem::perms::owner_all, error);

    std::string id = newId();
    nlohmann::json headers = nlohmann::json::array();
    for (const auto& [name, value] : request.headers) headers.push_back({name, value});
    nlohmann::json record = {
        {"host", request.host},   {"url", request.url},     {"method", request.method},
        {"headers", headers},     {"timeout", request.timeout},
        {"frozenAt", std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count()},
    };
    // By default dump() throws on text that is not valid UTF-8; here the bad bytes are replaced
    // instead. The body is kept out of the JSON, so its bytes stay exact.
    std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!writeFileAtomically(directory_ / (id + ".body"), request.body, 0600) ||
        !writeFileAtomically(directory_ / (id + ".json"), text, 0600)) {
        // The body may already be on disk when the record fails, and load() finds entries only by
        // their record, so it would never be cleared.
        std::filesystem::remove(directory_ / (id + ".body"), error);
        return {};
    }
    return id;
}

std::vector<FrozenRequest> FrozenRequestStore::load(const std::string& host) const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<long long, FrozenRequest>> found;
    std::error_code error;
    // With the error code, a folder that does not exist yet gives an empty walk rather than an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
        const auto& path = entry.path();
        std::string id = path.stem().string();
        if (path.extension() != ".json" || !isStoreId(id)) continue;
        auto text = readWholeFile(path);
        auto body = readWholeFile(directory_ / (id + ".body"));
        nlohmann::json record = parseJson(text.value_or(""));
        bool valid = body && record.is_object() && record.value("host", nlohmann::json()).is_string() &&
                     record.value("url", nlohmann::json()).is_string() &&
                     record.value("method", nlohmann::json()).is_string() &&
                     record.value("headers", nlohmann::json()).is_array();
        // Checked before the host is compared, so a load for one host also clears broken entries
        // of the others.
        if (!valid) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            std::filesystem::remove(directory_ / (id + ".body"), ignored);
            continue;
        }
        if (record["host"] != host) continue;
        FrozenRequest request;
        request.id = id;
        request.host = host;
        request.url = record["url"].get<std::string>();
        request.method = record["method"].get<std::string>();
        request.body = std::move(*body);
        const auto& timeout = record.value("timeout", nlohmann::json());
        // A missing or non-numeric timeout keeps the struct's default of 60.
        if (timeout.is_number()) request.timeout = timeout.get<double>();
        for (const auto& field : record["headers"])
            if (field.is_array() && field.size() == 2 && field[0].is_string() && field[1].is_string())
                request.headers.add(field[0].get<std::string>(), field[1].get<std::string>());
        const auto& frozenAt = record.value("frozenAt", nlohmann::json());
        // A record without a whole-number time counts as 0 and so sorts before the dated ones.
        found.emplace_back(frozenAt.is_number_integer() ? frozenAt.get<long long>() : 0, std::move(request));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FrozenRequest> requests;
    for (auto& [time, request] : found) requests.push_back(std::move(request));
    return requests;
}

void FrozenRequestStore::remove(const std::string& id) const {
    // Turns away the empty id of a failed save, and text such as "../x" that would lead out of the
    // folder.
    if (!isStoreId(id)) return;
    std::lock_guard lock(mutex_);
    std::error_code error;
    // The body first: a record left without its body is found broken and cleared on the next
    // load, whereas a body without its record would stay for ever.
    std::filesystem::remove(directory_ / (id + ".body"), error);
    std::filesystem::remove(directory_ / (id + ".json"), error);
}

}  // namespace qvs
