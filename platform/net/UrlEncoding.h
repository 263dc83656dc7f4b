#pragma once
// Parameters as they travel in a query string, a URL-encoded form or the text parts of a
// multipart form: each value written as text, keys and values percent-encoded as UTF-8.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// Encodes every byte but the unreserved characters A-Z a-z 0-9 - . _ ~ as %XX.
std::string percentEncode(std::string_view text);
// Decodes %XX (malformed escapes stay as they are); with plusAsSpace, "+" becomes a space.
std::string percentDecode(std::string_view text, bool plusAsSpace = false);

// A parameter value as text: a string as it is, an integer in decimal, a float in the
// shortest form that reads back the same, a bool as "1" or "0", null as the empty text,
// an array or object as its JSON text.
std::string parameterText(const nlohmann::json& value);
// The fields of a parameter object in key order; anything but an object gives none.
FormFields formFields(const nlohmann::json& params);
// "key=value" pairs, both percent-encoded, joined by "&".
std::string urlEncodedForm(const FormFields& fields);
// The reverse of urlEncodedForm(), for a query or a form body ("+" is a space).
FormFields parseUrlEncodedForm(std::string_view text);

}  // namespace qvs
