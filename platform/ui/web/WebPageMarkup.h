#pragma once
// A page's HTML made safe for the layout engine: parsed with libxml2's forgiving HTML parser and
// written out again with no scripts, frames, embedded objects or event attributes, no links
// to anything but http, https and in-page anchors, and at most kMaxDepth levels of elements
// (deeper elements give up their tags and keep their text) and kMaxElements elements, so that
// the engine, which recurses over the tree, never meets a hostile depth or size. Style sheets are
// bounded too (WebPageStyle).

#include <cstddef>
#include <string>
#include <string_view>

namespace qvs {

struct WebPageMarkup {
    // Bytes of a page read at most; the rest of a larger page is not shown.
    static constexpr std::size_t kMaxPageBytes = 1 << 20;
    static constexpr int kMaxDepth = 48;
    static constexpr std::size_t kMaxElements = 8000;
    // Bytes of text kept; a page with more shows its beginning.
    static constexpr std::size_t kMaxTextBytes = 256 * 1024;

    // The bounded markup of `html` (any bytes; invalid UTF-8 is replaced).
    static std::string bounded(std::string_view html);
};

}  // namespace qvs
