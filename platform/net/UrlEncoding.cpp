/*
 * Turns JSON parameters into text fields and converts between fields and URL-encoded text.
 * formFields() writes each value with parameterText(), and urlEncodedForm() joins the encoded
 * pairs. parseUrlEncodedForm() goes the other way, splitting before it decodes.
 */
#include "platform/net/UrlEncoding.h"

#include <nlohmann/json.hpp>

namespace qvs {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that bytes from 0x80 up give a digit index of 0 to 15 after the shift: "é" in
    // UTF-8 is C3 A9 and becomes "%C3%A9".
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

std::string percentDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must lie inside the text, so the "%" in "100%" or "%4" is copied as it
        // stands. In "%zz" only the "%" is copied here, and the loop goes on with "z".
        if (c == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += (plusAsSpace && c == '+') ? ' ' : c;
    }
    return out;
}

std::string parameterText(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return value.get_ref<const std::string&>();
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            return {};
        // The replace handler puts U+FFFD for invalid UTF-8 inside containers, where the default
        // handler would throw.
        default:
            // Numbers keep their kind (integer or float); containers become JSON text.
            return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

FormFields formFields(const nlohmann::json& params) {
    FormFields fields;
    if (!params.is_object()) return fields;
    for (const auto& [key, value] : params.items()) fields.emplace_back(key, parameterText(value));
    return fields;
}

std::string urlEncodedForm(const FormFields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        // An empty output means no field was written yet, since even a field with empty key and
        // value adds "=".
        if (!out.empty()) out += '&';
        out += percentEncode(key);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

FormFields parseUrlEncodedForm(std::string_view text) {
    FormFields fields;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        // Separators are found in the still encoded text, so "%26" and "%3D" inside a value do not
        // split it. "a=1&&b" gives a with "1" and b with an empty value; the empty piece is
        // skipped.
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        // Only the first "=" divides the pair: "a=b=c" gives the key "a" and the value "b=c".
        // Repeated keys are kept in order.
        std::size_t eq = pair.find('=');
        std::string_view key = pair.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        fields.emplace_back(percentDecode(key, true), percentDecode(value, true));
    }
    return fields;
}

}  // namespace qvs
