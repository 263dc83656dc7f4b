/*
 * Turns an address found on a page into an absolute one by cutting the base into scheme, origin
 * and path and joining the reference to the part it needs. The reference is trimmed first, then
 * its possible shapes are tested in turn and the first match returns. Only path references such as
 * "/x" or "x/y" reach removeDots.
 */
#include "platform/ui/web/UrlResolution.h"

#include <cctype>
#include <vector>

namespace qvs {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool hasScheme(std::string_view s) {
    std::size_t colon = s.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    // A character that no scheme may hold puts the colon inside a path or query: "a/b:c" stops at
    // "/" and counts as relative.
    for (std::size_t i = 0; i < colon; ++i) {
        unsigned char c = s[i];
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// "a/./b/../c" → "a/c", keeping a leading "/".
std::string removeDots(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = path.empty() || path[0] != '/' ? 0 : 1;
    bool trailing = false;
    // Runs once more when start equals the size, so that the empty segment after a closing "/" is
    // kept: "/a/" gives "a" and "", joined again as "/a/".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        trailing = seg == "." || seg == "..";
        if (seg == "..") {
            // A ".." above the root is dropped: "/../x" gives "/x".
            if (!parts.empty()) parts.pop_back();
        } else if (seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string out = "/";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    // A path ending in a dot segment names a directory: "/a/b/.." leaves "a" and becomes "/a/".
    if (trailing && out.back() != '/') out += '/';
    return out;
}

}  // namespace

std::string resolveUrl(std::string_view base, std::string_view reference) {
    reference = trim(reference);
    if (hasScheme(reference)) return std::string(reference);
    std::size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string_view::npos) return std::string(reference);
    std::string_view scheme = base.substr(0, schemeEnd);
    std::size_t hostStart = schemeEnd + 3;
    std::size_t pathStart = base.find_first_of("/?#", hostStart);
    if (pathStart == std::string_view::npos) pathStart = base.size();
    std::string_view origin = base.substr(0, pathStart);
    std::string_view rest = base.substr(pathStart);
    std::string_view basePath = rest.substr(0, rest.find_first_of("?#"));
    std::string_view baseNoFragment = base.substr(0, base.find('#'));

    if (reference.empty()) return std::string(baseNoFragment);
    if (reference.substr(0, 2) == "//") return std::string(scheme) + ":" + std::string(reference);
    if (reference[0] == '#') return std::string(baseNoFragment) + std::string(reference);
    if (reference[0] == '?') return std::string(origin) + std::string(basePath.empty() ? "/" : basePath) +
                                   std::string(reference);
    std::size_t tail = reference.find_first_of("?#");
    std::string_view refPath = reference.substr(0, tail);
    std::string_view refTail = tail == std::string_view::npos ? std::string_view() : reference.substr(tail);
    std::string path;
    // refPath has a first character here: an empty reference and those starting with "?" or "#"
    // returned above.
    if (refPath[0] == '/') {
        path = std::string(refPath);
    } else {
        // Keeps the base path through its last "/": "/a/b.html" gives "/a/", so "c.png" becomes
        // "/a/c.png".
        std::string dir(basePath.substr(0, basePath.rfind('/') == std::string_view::npos ? 0 : basePath.rfind('/') + 1));
        if (dir.empty()) dir = "/";
        path = dir + std::string(refPath);
    }
    return std::string(origin) + removeDots(path) + std::string(refTail);
}

}  // namespace qvs
