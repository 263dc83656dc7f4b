/*
 * Pads several lists of one reply at once, sharing a single byte limit among them. The constructor
 * walks the reply and keeps, for each list under a chosen key, its place, depth, items and their
 * written sizes. After the reply has been rewritten, lengthen first works out from those sizes how
 * many copies each list gets, and only then appends them. The kept items are copies, so changes to
 * the reply in between do not reach them.
 */
#include "tools/sample-server/SampleHostileNestedLists.h"

#include <algorithm>
#include <sstream>

namespace qvs::sample {

namespace {

bool named(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

const std::vector<std::string>& SampleHostileNestedLists::keys() {
    static const std::vector<std::string> all = {
        kObjKey,       "listData", "photoes",  "beforePhotoes", "items",  "subComments",  "doctors",
        "days",        "subList",  "beautifyWhere", "wantWhere", "place", "palce", "doctorPosition",
        "hospitalType",
    };
    return all;
}

std::optional<std::vector<std::string>> SampleHostileNestedLists::parseKeys(const std::string& text) {
    if (text == "all") return keys();
    std::vector<std::string> chosen;
    std::stringstream names(text);
    for (std::string name; std::getline(names, name, ',');) {
        // An empty name is unknown too, so a leading or doubled comma rejects the whole text,
        // while one trailing comma passes because getline yields nothing after it.
        if (!named(keys(), name)) return std::nullopt;
        chosen.push_back(name);
    }
    if (chosen.empty()) return std::nullopt;
    return chosen;
}

SampleHostileNestedLists::SampleHostileNestedLists(const nlohmann::json& obj, const std::vector<std::string>& keys)
    : on_(!keys.empty()) {
    if (!on_) return;
    // The walk below finds lists through the member that holds them, so an obj that is itself a
    // list has to be taken here, under the empty pointer.
    if (obj.is_array() && !obj.empty() && named(keys, kObjKey)) add(nlohmann::json::json_pointer(), obj, 0);
    collect(obj, nlohmann::json::json_pointer(), 0, keys);
}

void SampleHostileNestedLists::add(const nlohmann::json::json_pointer& at, const nlohmann::json& list,
                                   std::size_t depth) {
    Target target{at, depth, list, {}};
    // One size for each item, in the same order, so that an index into items also serves for
    // sizes. The 1 is the comma before the copy.
    for (const auto& item : list) target.sizes.push_back(SampleHostileLists::writtenSize(item) + 1);
    targets_.push_back(std::move(target));
}

void SampleHostileNestedLists::collect(const nlohmann::json& value, const nlohmann::json::json_pointer& at,
                                       std::size_t depth, const std::vector<std::string>& keys) {
    if (value.is_array()) {
        // A list directly inside another has no key and is not taken itself, but the objects in it
        // are still searched.
        for (std::size_t i = 0; i < value.size(); ++i) collect(value[i], at / i, depth + 1, keys);
        return;
    }
    if (!value.is_object()) return;
    for (const auto& [key, member] : value.items()) {
        // Empty lists are left out: they have nothing to repeat, and lengthen divides by the
        // number of items.
        if (member.is_array() && !member.empty() && named(keys, key)) add(at / key, member, depth + 1);
        collect(member, at / key, depth + 1, keys);
    }
}

void SampleHostileNestedLists::lengthen(nlohmann::json& obj) const {
    if (targets_.empty()) return;
    // How many copies each list takes: round after round, each list one more copy, while any
    // copy still fits.
    std::size_t size = SampleHostileLists::writtenSize(obj);
    std::vector<std::size_t> copies(targets_.size(), 0);
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t t = 0; t < targets_.size(); ++t) {
            const Target& target = targets_[t];
            const std::size_t more = target.sizes[copies[t] % target.items.size()];
            // A list whose next copy is too large is skipped, not the whole round. With 1,050
            // bytes left and copies of 100 and 1,000 bytes, the first list takes ten and 50 bytes
            // stay unused.
            if (size + more > kLongListBytes) continue;
            size += more;
            ++copies[t];
            grew = true;
        }
    }
    // The lists inside others first: the copies appended to a list move its items, and with
    // them the lists inside them, but none of those is padded after its holder.
    std::vector<std::size_t> order(targets_.size());
    for (std::size_t t = 0; t < order.size(); ++t) order[t] = t;
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return targets_[a].depth > targets_[b].depth; });
    for (std::size_t t : order) {
        const Target& target = targets_[t];
        // The rewrite may have removed the place the pointer names. The bytes counted for such a
        // list are not given to the others, so the reply then ends up shorter.
        if (!obj.contains(target.at)) continue;
        nlohmann::json& list = obj[target.at];
        // A list the hostile rewrite made into something else stays as it is.
        if (!list.is_array()) continue;
        // Takes the items in the same turn as the count above, so the bytes added match those
        // planned.
        for (std::size_t k = 0; k < copies[t]; ++k) list.push_back(target.items[k % target.items.size()]);
    }
}

}  // namespace qvs::sample
