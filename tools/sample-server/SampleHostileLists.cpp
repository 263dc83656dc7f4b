/*
 * Fills a reply's list up to a byte limit with copies of its own items. itemsToRepeat takes those
 * items out first, and lengthen later appends them to the same obj in turn.
 */
#include "tools/sample-server/SampleHostileLists.h"

#include <regex>

namespace qvs::sample {

std::size_t SampleHostileLists::writtenSize(const nlohmann::json& value) {
    // Invalid UTF-8 is written as a replacement character; the default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
}

bool SampleHostileLists::isLong(const std::string& path) {
    static const std::regex lists(
        R"(/api/comment/[^/]+/list/[^/]+|/api/comment/sub/[^/]+/list/[^/]+|)"
        R"(/api/beautify/list(item|topitem|doctor|hospital)/[^/]+/[^/]+|/api/beautify/listone/[^/]+/[0-9]+)");
    return std::regex_match(path, lists);
}

std::optional<nlohmann::json> SampleHostileLists::itemsToRepeat(const std::string& path, const nlohmann::json& obj) {
    if (!isLong(path) || !obj.is_object()) return std::nullopt;
    auto list = obj.find("listData");
    if (list == obj.end() || !list->is_array() || list->empty()) return std::nullopt;
    return *list;
}

void SampleHostileLists::lengthen(nlohmann::json& obj, const nlohmann::json& items) {
    auto list = obj.find("listData");
    if (list == obj.end() || !list->is_array() || !items.is_array() || items.empty()) return;
    // The whole obj is measured once and each copy's bytes are added to that, since measuring it
    // again for each copy would take quadratic time.
    std::size_t size = writtenSize(obj);
    for (std::size_t next = 0;; ++next) {
        const nlohmann::json& item = items[next % items.size()];
        const std::size_t more = writtenSize(item) + 1;  // and its comma
        // The first copy that would pass the limit ends the filling, even if a shorter item comes
        // next.
        if (size + more > kLongListBytes) return;
        list->push_back(item);
        size += more;
    }
}

}  // namespace qvs::sample
