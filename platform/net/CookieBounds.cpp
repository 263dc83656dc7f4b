/*
 * Filters a reply's Set-Cookie fields one by one into a single bounded text, and holds a stored
 * text to the same line bound before it goes out.
 */
#include "platform/net/CookieBounds.h"

#include "platform/foundation/InputLimits.h"

namespace qvs {

namespace {

bool fitsOne(std::string_view field) {
    std::size_t attributes = field.find(';');
    std::size_t nameAndValue = attributes == std::string_view::npos ? field.size() : attributes;
    // The ';' counts here: "a=b; Path=/" has 3 bytes of name and value and 8 of rest.
    std::size_t rest = field.size() - nameAndValue;
    return nameAndValue <= limits::kMaxCookieBytes && rest <= limits::kMaxCookieAttributeBytes;
}

}  // namespace

std::optional<std::string> CookieBounds::keptFrom(const HttpHeaders& replyHeaders) {
    std::optional<std::string> kept;
    std::size_t count = 0;
    for (const auto& [name, value] : replyHeaders) {
        if (!HttpHeaders::namesEqual(name, "Set-Cookie") || !fitsOne(value)) continue;
        std::size_t length = kept ? kept->size() + 2 + value.size() : value.size();
        // Ends the loop instead of skipping, so a shorter cookie after the one that overflows is
        // not kept either.
        if (count == limits::kMaxCookies || length > limits::kMaxCookieLineBytes) break;
        if (kept) *kept += ", ";
        else kept.emplace();
        *kept += value;
        ++count;
    }
    return kept;
}

bool CookieBounds::fitsRequest(std::string_view cookie) { return cookie.size() <= limits::kMaxCookieLineBytes; }

}  // namespace qvs
