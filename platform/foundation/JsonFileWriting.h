#pragma once
// Keeping a JSON value as a file: written as its compact text, invalid UTF-8 replaced, through
// a small buffer, so that a document of megabytes (a list reply kept for the next start) is
// never held a second time as its text.

#include <filesystem>

#include <sys/types.h>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

// Replaces the file with `value`'s text, as writeFileAtomically does; false when it could not.
bool writeJsonFileAtomically(const std::filesystem::path& path, const nlohmann::json& value, mode_t mode = 0644);

}  // namespace qvs
