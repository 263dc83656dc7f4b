#pragma once
// What the hospital and doctor table refreshes share. A reference list is versioned by the
// server's "sign": the request sends the last one applied, and a reply accepted as new
// replaces the whole table in one transaction, then its stored sign. The refresh is silent: a
// refused or unreadable reply, an empty list and every failure leave the table and the sign as
// they were, so that the next refresh, sending the old sign, mends what one failed to write.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/network/QVSNetworkBlocks.h"

// The stored sign of a list, or "" when none is stored.
nlohmann::json QVSStoredSign(std::string_view defaultsKey);

// A reply's "sign" as it is kept in the user defaults: a text or a number, no longer than a
// version's mark could be (QVSMaxSignBytes). Anything else (null, a list, an object, a text of
// megabytes, which the defaults would write and read back whole at every launch) is no sign: the
// next refresh asks for the whole list again.
inline constexpr std::size_t QVSMaxSignBytes = 256;
std::optional<nlohmann::json> QVSKeptSign(const nlohmann::json* sign);

// The success callback of a refresh: when the reply is JSON with "code" 0 and a non-empty
// list under "obj", `replaceTable` gets the list on the global work queue; when it answers
// that the whole table was written, the reply's "sign" (when it has one) is stored under
// `signKey`.
QVSResponseBlock QVSReferenceTableReply(std::function<bool(const nlohmann::json& list)> replaceTable,
                                        const char* signKey);
