/*
 * Walks a reply's JSON recursively and swaps the kind of chosen members in place. One Turn,
 * started from the path's hash, goes by reference through the whole walk, so which ids and counts
 * turn into text depends only on the path and the order of the members.
 */
#include "tools/sample-server/SampleMistyped.h"

#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleFaults.h"

namespace qvs::sample {

namespace {

bool isId(const std::string& key) {
    return key == "aid" || key == "cid" || key == "gid" || key == "userid" || key.ends_with("Id");
}

bool isCount(const std::string& key) { return key.ends_with("Num") || key == "day" || key == "floor"; }

// Alternates within a reply, so that each reply holds values of both kinds.
struct Turn {
    unsigned next;
    bool take() { return next++ % 2 == 0; }
};

void mistypeValue(nlohmann::json& value, Turn& turn) {
    if (value.is_array()) {
        for (auto& element : value) mistypeValue(element, turn);
        return;
    }
    if (!value.is_object()) return;
    for (auto& [key, member] : value.items()) {
        if (key == "hasNext" && member.is_boolean()) {
            // The flag is read before the assignment replaces it; true becomes 1 or "1".
            const bool more = member.get<bool>();
            member = turn.take() ? nlohmann::json(more ? 1 : 0) : nlohmann::json(more ? "1" : "0");
        } else if ((isId(key) || isCount(key)) && member.is_number_integer()) {
            // An id or count uses up a turn even when it stays a number: from an even start, 5, 6,
            // 7 become "5", 6, "7".
            if (turn.take()) member = std::to_string(member.get<long long>());
        } else if (member.is_boolean()) {
            member = member.get<bool>() ? 1 : 0;
        } else if (member.is_array() && member.empty() && key != "listData") {
            member = nlohmann::json::object();
        } else {
            mistypeValue(member, turn);
        }
    }
}

}  // namespace

void SampleMistyped::mistype(const std::string& path, nlohmann::json& value) {
    Turn turn{stableHash(path) % 2};
    mistypeValue(value, turn);
}

}  // namespace qvs::sample
