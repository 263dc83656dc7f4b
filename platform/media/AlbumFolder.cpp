/*
 * Turns an album folder and its optional manifest into AlbumFile records, and writes manifest
 * entries back. Listing parses the manifest once, describes the files it names, then scans the
 * directory for the rest; a lookup by name goes through the same describe step, so both build a
 * file's record alike. Nothing is cached: each call reads the disk again. Recording an entry
 * reads, changes and rewrites the whole manifest without a lock, so callers that may overlap must
 * serialise it themselves.
 */
#include "platform/media/AlbumFolder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonReading.h"
#include "platform/graphics/ImageCodec.h"

namespace qvs::AlbumFolder {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string lowercase(std::string_view text) {
    std::string out(text);
    // Taken as unsigned char because std::tolower is undefined for negative values, which bytes
    // above 0x7F are where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

struct ManifestEntry {
    std::optional<double> date;
    std::optional<ImageOrientation> orientation;
};

// File name -> entry, and the names in manifest order.
struct Manifest {
    std::vector<std::string> order;
    std::map<std::string, ManifestEntry> entries;
};

// Gives an empty object for a missing, unparsable or non-object manifest, so callers can use find
// and operator[] without checking the kind.
json readManifestJson(const fs::path& folder) {
    auto bytes = readWholeFile(folder / kManifestName);
    if (!bytes) return json::object();
    json parsed = qvs::parseJson(*bytes);
    if (parsed.is_discarded() || !parsed.is_object()) return json::object();
    return parsed;
}

Manifest readManifest(const fs::path& folder) {
    Manifest manifest;
    json parsed = readManifestJson(folder);
    auto assets = parsed.find("assets");
    if (assets == parsed.end() || !assets->is_array()) return manifest;
    for (const json& item : *assets) {
        if (!item.is_object()) continue;
        auto file = item.find("file");
        if (file == item.end() || !file->is_string()) continue;
        std::string name = file->get<std::string>();
        // The name is later joined to the folder, so one with a path separator is dropped. Of
        // entries with the same name the first counts; a second in order would list the file
        // twice.
        if (!isPlainName(name) || manifest.entries.count(name)) continue;
        ManifestEntry entry;
        if (auto date = item.find("date"); date != item.end() && date->is_number()) entry.date = date->get<double>();
        if (auto o = item.find("orientation"); o != item.end() && o->is_number_integer()) {
            long value = o->get<long>();
            // The number is cast straight to the enum, so its range is checked first: 3 is taken,
            // while 8 or -1 leaves the orientation unset, as if the manifest gave none.
            if (value >= 0 && value <= 7) entry.orientation = static_cast<ImageOrientation>(value);
        }
        manifest.order.push_back(name);
        manifest.entries.emplace(std::move(name), entry);
    }
    return manifest;
}

double modificationDate(const fs::path& path) {
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    if (ec) return 0;
    // The epoch of file_clock is left open by the standard, so the time is converted to
    // system_clock before it is counted in seconds since 1970.
    auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration<double>(system.time_since_epoch()).count();
}

// Null for a name without an asset extension or without a regular file behind it; this is how list
// drops manifest entries whose file is gone.
std::optional<AlbumFile> describe(const fs::path& folder, const std::string& name, const Manifest& manifest) {
    auto type = assetTypeOfName(name);
    if (!type) return std::nullopt;
    fs::path path = folder / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    AlbumFile file;
    file.fileName = name;
    file.path = path;
    file.type = *type;
    auto size = fs::file_size(path, ec);
    // On error file_size returns the largest possible value, so ec decides; the file is still
    // listed, with size 0.
    file.byteSize = ec ? 0 : size;
    auto entry = manifest.entries.find(name);
    if (entry != manifest.entries.end()) {
        file.orientation = entry->second.orientation;
        if (entry->second.date) file.date = *entry->second.date;
    }
    // Also reached for an entry without a date: its orientation is kept and only the date comes
    // from the file.
    if (entry == manifest.entries.end() || !entry->second.date) file.date = modificationDate(path);
    return file;
}

}  // namespace

std::optional<AssetType> assetTypeOfName(std::string_view fileName) {
    if (fileName.empty() || fileName.front() == '.') return std::nullopt;
    auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // Only the last extension counts: "a.png.MOV" is a video, and "IMG." has an empty extension
    // and is no asset.
    std::string ext = lowercase(fileName.substr(dot + 1));
    if (ext == "jpg" || ext == "jpeg" || ext == "png") return AssetType::Photo;
    if (ext == "mov" || ext == "mp4" || ext == "m4v") return AssetType::Video;
    return std::nullopt;
}

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // As unsigned char, the bytes of a UTF-8 name lie above 0x20 and pass; as signed ones they
    // would be negative and look like control characters.
    return std::none_of(name.begin(), name.end(), [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20; });
}

std::vector<AlbumFile> list(const fs::path& folder) {
    std::vector<AlbumFile> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    Manifest manifest = readManifest(folder);
    // The names already added, so that the directory scan does not add them a second time.
    std::set<std::string> listed;
    for (const auto& name : manifest.order) {
        if (auto file = describe(folder, name, manifest)) {
            files.push_back(std::move(*file));
            listed.insert(name);
        }
    }
    std::vector<std::string> others;
    // The error_code forms do not throw on a folder that cannot be read; the scan ends with the
    // names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!listed.count(name) && assetTypeOfName(name)) others.push_back(std::move(name));
    }
    // Directory order is unspecified, so the rest is sorted, byte by byte: "B.jpg" comes before
    // "a.jpg".
    std::sort(others.begin(), others.end());
    for (const auto& name : others)
        if (auto file = describe(folder, name, manifest)) files.push_back(std::move(*file));
    return files;
}

std::optional<AlbumFile> file(const fs::path& folder, const std::string& fileName) {
    if (!isPlainName(fileName)) return std::nullopt;
    return describe(folder, fileName, readManifest(folder));
}

bool recordInManifest(const fs::path& folder, const std::string& fileName, double date, ImageOrientation orientation) {
    if (!isPlainName(fileName)) return false;
    json manifest = readManifestJson(folder);
    json assets = json::array();
    if (auto found = manifest.find("assets"); found != manifest.end() && found->is_array()) {
        for (json& item : *found) {
            bool same = item.is_object() && item.contains("file") && item["file"] == fileName;
            // Every earlier entry of this file is left out and the new one appended, so a file
            // recorded again moves to the end of the album order. Items of other shapes and other
            // top-level keys are carried over.
            if (!same) assets.push_back(std::move(item));
        }
    }
    assets.push_back({{"file", fileName}, {"date", date}, {"orientation", static_cast<int>(orientation)}});
    manifest["assets"] = std::move(assets);
    return writeFileAtomically(folder / kManifestName, manifest.dump(2));
}

std::string fileHead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was read. AssetRepresentation::dimensions relies on this: a head shorter than
    // kHeadBytes tells it that the file ended there.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

ImageOrientation fileOrientation(const fs::path& path) {
    return ImageCodec::orientationFromExif(ImageCodec::exifOrientation(fileHead(path)));
}

}  // namespace qvs::AlbumFolder
