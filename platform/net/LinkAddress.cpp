/*
 * Picks the scheme and the host out of a link's text and decides by the scheme whether the link
 * may open. The scheme is read from a cleaned copy of the text and lowered, so isOpenable compares
 * plain lower-case names; the host is cut straight from the text given. No state is kept between
 * calls.
 */
#include "platform/net/LinkAddress.h"

#include <algorithm>
#include <cctype>

namespace qvs {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The address as a URL parser reads it.
std::string parsed(std::string_view address) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xE4 would be negative there and
    // be trimmed as a control.
    auto outer = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!address.empty() && outer(address.back())) address.remove_suffix(1);
    while (!address.empty() && outer(address.front())) address.remove_prefix(1);
    std::string out(address);
    std::erase_if(out, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    return out;
}

}  // namespace

std::optional<std::string> LinkAddress::scheme(std::string_view address) {
    const std::string text = parsed(address);
    // No colon before the path, query or fragment: no scheme, a relative address.
    const std::size_t colon = text.find(':');
    // In /a:b the colon at 2 lies past the slash at 0, so there is no scheme; without any of the
    // three marks npos lets any colon count.
    if (colon == std::string::npos || colon > text.find_first_of("/?#")) return std::nullopt;
    const std::string name = lower(std::string_view(text).substr(0, colon));
    // "www.a.cn:8080/x": a host with dots and a port, not a scheme.
    auto hostChar = [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '.'; };
    const std::string_view rest = std::string_view(text).substr(colon + 1);
    // Clamped so that digits equals the size when nothing else follows; for 8080/x it is 4 and
    // rest[4] is the slash, so a port follows.
    const std::size_t digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
    const bool portFollows =
        digits > 0 && (digits == rest.size() || std::string_view("/?#").find(rest[digits]) != std::string_view::npos);
    if (name.find('.') != std::string::npos && std::ranges::all_of(name, hostChar) && portFollows) return std::nullopt;
    return name;
}

bool LinkAddress::isOpenable(std::string_view address, std::span<const std::string_view> appSchemes) {
    const auto name = scheme(address);
    if (!name || *name == "http" || *name == "https") return true;
    return std::ranges::find(appSchemes, std::string_view(*name)) != appSchemes.end();
}

std::string LinkAddress::host(std::string_view address) {
    const std::size_t start = address.find("://");
    if (start == std::string_view::npos) return {};
    std::string_view authority = address.substr(start + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // An IPv6 literal has colons of its own, so it ends at the bracket: [::1]:80 gives [::1].
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string() : lower(authority.substr(0, close + 1));
    }
    return lower(authority.substr(0, authority.find(':')));
}

}  // namespace qvs
