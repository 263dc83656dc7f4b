#pragma once
// The hostile mode's values of the wrong kind, as a server that answers loosely typed JSON
// would send them: "hasNext" as a number or a text, every other id and count as a text, flags
// as numbers and empty lists as empty dictionaries. Shown texts and "listData" keep their kind,
// so that the screens still have lists to show.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace qvs::sample {

class SampleMistyped {
public:
    // Changes the kinds of a reply's "obj" in place; the same path always changes the same way.
    static void mistype(const std::string& path, nlohmann::json& value);
};

}  // namespace qvs::sample
