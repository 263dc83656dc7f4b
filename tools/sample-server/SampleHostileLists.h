#pragma once
// The hostile mode's long lists: the comment floors, a floor's replies, the diaries under an
// item, a doctor or a hospital and a series' records come with thousands of items, the page's
// own items (their texts hostile as in every reply) followed by plain copies of them until the
// reply is just under the app's 8 MB bound on a reply, as a server that ignores paging would send.

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qvs::sample {

class SampleHostileLists {
public:
    // The reply's "obj" as written at most, in bytes: under the app's 8 MB (8,388,608 bytes)
    // with room for the envelope and the addresses the server writes in.
    static constexpr std::size_t kLongListBytes = 7'900'000;

    // Whether a list of this path comes long.
    static bool isLong(const std::string& path);
    // The page's items as the route wrote them, before the texts are made hostile: what the
    // long list repeats. Nothing for another path or a reply without a list.
    static std::optional<nlohmann::json> itemsToRepeat(const std::string& path, const nlohmann::json& obj);
    // Appends copies of `items` to obj's "listData" while the obj stays within kLongListBytes.
    static void lengthen(nlohmann::json& obj, const nlohmann::json& items);
    // The bytes of a value as a reply writes it.
    static std::size_t writtenSize(const nlohmann::json& value);
};

}  // namespace qvs::sample
