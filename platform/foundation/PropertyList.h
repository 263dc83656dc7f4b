#pragma once
// Reads property lists (XML or binary .plist) of the package, such as the social-platform
// configuration and the province and city list, into JSON values: dictionaries become
// objects, arrays arrays, texts strings, booleans, integers and reals numbers, dates seconds
// since 1970, data base64 text. A missing or corrupt file reads as nothing.

#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

std::optional<nlohmann::json> readPropertyList(const std::filesystem::path& file);
std::optional<nlohmann::json> parsePropertyList(std::string_view bytes);
// As readPropertyList, with dictionaries keeping their keys in the file's order.
std::optional<nlohmann::ordered_json> readOrderedPropertyList(const std::filesystem::path& file);

}  // namespace qvs
