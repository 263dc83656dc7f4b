#include "tools/sample-server/SampleHostilePad.h"

#include <array>

namespace qvs::sample {

namespace {

constexpr const char* kShapes[] = {"all", "catalogues", "lists", "index"};
constexpr const char* kCatalogues[] = {"/api/item/all", "/api/hospital/type/all", "/api/hospital/all",
                                       "/api/doctor/all"};
constexpr char kMember[] = R"(,"pad":)";

// A whole list at each level, from the innermost (kListItems empty objects) out.
const std::array<std::string, SampleHostilePad::kLevels>& wholeLists() {
    static const auto lists = [] {
        std::array<std::string, SampleHostilePad::kLevels> made;
        std::string element = "{}";
        for (std::size_t level = SampleHostilePad::kLevels; level-- > 0;) {
            std::string& list = made[level];
            list = "[";
            for (std::size_t i = 0; i < SampleHostilePad::kListItems; ++i) list += (i ? "," : "") + element;
            list += "]";
            element = list;
        }
        return made;
    }();
    return lists;
}

// A list of `level` (0: the outermost) in at most `bytes` bytes: as many whole elements as fit,
// then one cut short; "" when not even an empty list fits.
std::string listWithin(std::size_t level, std::size_t bytes) {
    if (bytes < 2) return {};
    const std::string& whole = wholeLists()[level];
    if (whole.size() <= bytes) return whole;
    std::string list = "[";
    for (std::size_t i = 0; i < SampleHostilePad::kListItems; ++i) {
        const std::size_t comma = i ? 1 : 0;
        // Room for the comma and the closing bracket.
        if (list.size() + comma + 1 >= bytes) break;
        const std::size_t room = bytes - list.size() - comma - 1;
        std::string element;
        if (level + 1 < SampleHostilePad::kLevels) {
            const std::string& inner = wholeLists()[level + 1];
            element = inner.size() <= room ? inner : listWithin(level + 1, room);
        } else if (room >= 2) {
            element = "{}";
        }
        if (element.empty()) break;
        if (comma) list += ',';
        list += element;
    }
    list += "]";
    return list;
}

}  // namespace

bool SampleHostilePad::isShape(const std::string& shape) {
    for (const char* known : kShapes)
        if (shape == known) return true;
    return false;
}

bool SampleHostilePad::pads(const std::string& shape, const std::string& path, bool firstPage) {
    if (shape == "all") return true;
    if (shape == "catalogues") {
        for (const char* catalogue : kCatalogues)
            if (path == catalogue) return true;
        return false;
    }
    if (shape == "lists") return firstPage && !path.starts_with("/api/index/");
    if (shape == "index") return path.starts_with("/api/index/");
    return false;
}

std::string SampleHostilePad::padText(std::size_t bytes) { return listWithin(0, bytes); }

void SampleHostilePad::pad(std::string& body) {
    const std::size_t close = body.find_last_not_of(" \t\r\n");
    if (close == std::string::npos || body[close] != '}' || body.front() != '{') return;
    const std::size_t kept = close + 1 + sizeof kMember - 1;
    if (kept >= kPaddedReplyBytes) return;
    const std::string pad = padText(kPaddedReplyBytes - kept);
    if (pad.empty()) return;
    // An object with no member yet takes the pad without a comma before it.
    const std::size_t last = body.find_last_not_of(" \t\r\n", close - 1);
    const bool empty = last != std::string::npos && body[last] == '{';
    body.resize(close);
    body += (empty ? kMember + 1 : kMember) + pad + "}";
}

}  // namespace qvs::sample
