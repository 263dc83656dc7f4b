#pragma once
// Loose reads of stored values, as the phone's user defaults answer them: a missing value or
// one of the wrong kind reads as empty, 0 or false; numbers and texts convert the way
// NSNumber and NSString do ("12abc" reads as 12, "yes" and "7" as true, 5 as "5").

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

std::string looseString(const nlohmann::json& value);
long looseInteger(const nlohmann::json& value);
double looseDouble(const nlohmann::json& value);
bool looseBool(const nlohmann::json& value);

}  // namespace qvs
