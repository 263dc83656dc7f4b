#pragma once
// Updating a record from a reply that carries only what changed: a field is overwritten only
// when the reply holds its key with a readable value (null counts as missing).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "business/user/QVSReplyValue.h"

namespace QVSPresentValue {

void readNumber(const nlohmann::json* object, std::string_view key, std::optional<long>& field);
// The text kept as QVSReplyValue::shownText keeps it.
void readText(const nlohmann::json* object, std::string_view key, QVSReplyValue::TextLength length,
              std::optional<std::string>& field);

}  // namespace QVSPresentValue
