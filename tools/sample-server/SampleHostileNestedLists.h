#pragma once
// The hostile mode's nested lists ("--hostile-lists"): every list the app reads, wherever it
// stands in a reply (a record's photos, the photos before the operation, a diary's items, each
// floor's replies in a page of floors, a hospital's doctors, a series' days, the catalogues'
// lists, a reply whose "obj" is itself a list), padded with copies of its own items as the route
// wrote them until the reply is just under the app's 8 MB bound on a reply, as a server that
// ignores every bound would send them. One key pads the lists of that name only, in every reply
// (the long lists of SampleHostileLists give way to them); "all" pads every list of every key.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleHostileLists.h"

namespace qvs::sample {

class SampleHostileNestedLists {
public:
    static constexpr std::size_t kLongListBytes = SampleHostileLists::kLongListBytes;
    // The reply's "obj" when it is a list itself (a diary's related diaries, the catalogues, the
    // liked ids).
    static constexpr char kObjKey[] = "obj";

    // Every list the app reads, by the member it stands under.
    static const std::vector<std::string>& keys();
    // Keys from the command line: names of keys() joined by commas, or "all"; nothing for an
    // unknown name or none.
    static std::optional<std::vector<std::string>> parseKeys(const std::string& text);

    // Takes the lists under `keys` in a reply's "obj" (null when it has none) with their items as
    // the route wrote them, before the texts are made hostile: what the padding repeats.
    SampleHostileNestedLists(const nlohmann::json& obj, const std::vector<std::string>& keys);
    // Whether the mode is on (some keys were given), whether or not the reply has such lists.
    bool isOn() const { return on_; }
    // Appends to each list, round after round, a copy of its next own item, while "obj" as
    // written stays within kLongListBytes.
    void lengthen(nlohmann::json& obj) const;

private:
    struct Target {
        nlohmann::json::json_pointer at;
        std::size_t depth;               // the steps from "obj" to it
        nlohmann::json items;            // as the route wrote them
        std::vector<std::size_t> sizes;  // each as written, and its comma
    };
    void add(const nlohmann::json::json_pointer& at, const nlohmann::json& list, std::size_t depth);
    void collect(const nlohmann::json& value, const nlohmann::json::json_pointer& at, std::size_t depth,
                 const std::vector<std::string>& keys);

    bool on_ = false;
    std::vector<Target> targets_;
};

}  // namespace qvs::sample
