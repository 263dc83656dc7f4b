#pragma once
// What a link's address opens with, read once for every place that shows or follows links
// (rich text, record text, web pages, the web view): the address as a URL parser reads it
// (C0 controls and spaces around it dropped, tabs and line breaks inside it dropped, the scheme
// without regard to case). Links come from other users' texts and from pages, so only the
// web's schemes, addresses without a scheme and the schemes a caller names may open.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qvs {

class LinkAddress {
public:
    // The scheme `address` opens with, in lower case; nothing for an address without one (a
    // relative address, or a dotted host with a port as in "www.a.cn:8080/x"). Any other text
    // before a colon is a scheme, however it is written (none at all too: ":x" is refused).
    static std::optional<std::string> scheme(std::string_view address);
    // Whether a link to `address` may open: http, https, no scheme, or one of `appSchemes`
    // (lower case, without the colon).
    static bool isOpenable(std::string_view address, std::span<const std::string_view> appSchemes = {});
    // The host of an absolute address ("http://User@Www.A.cn:80/x" -> "www.a.cn"), in lower
    // case, without port or user; empty when it has none.
    static std::string host(std::string_view address);
};

}  // namespace qvs
