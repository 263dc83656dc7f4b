#pragma once
// A page's HTML made safe for the layout engine: parsed with libxml2's forgiving HTML parser and
// written out again with no scripts, frames, embedded objects or event attributes, no links
// to anything but http, https and in-page anchors, and at most kMaxDepth levels of elements
// (deeper elements give up their tags and keep their text) and kMaxElements elements, so that
// the engine, which recurses over the tree, never meets a hostile depth or size; a page of more
// tags than that is cut before the parser reads them all. Style sheets are
// bounded too (WebPageStyle). Every element's colspan and rowspan is written as the number a
// browser reads from it (tableSpan): the engine reads them unchecked into a table's grid on any
// element it lays out as a cell, in the tables it makes itself around cells that stand alone too.

#include <cstddef>
#include <string>
#include <string_view>

namespace qvs {

struct WebPageMarkup {
    // Bytes of a page read at most; the rest of a larger page is not shown.
    static constexpr std::size_t kMaxPageBytes = 1 << 20;
    static constexpr int kMaxDepth = 48;
    static constexpr std::size_t kMaxElements = 8000;
    // Start tags read at most: the page is cut before the next one, ahead of the parser, which
    // builds a node of every tag however many are written (the elements past kMaxElements keep
    // their text up to there), so that a page of tiny tags costs no more nodes than this.
    static constexpr std::size_t kMaxTagsRead = 2 * kMaxElements;
    // Bytes of text kept; a page with more shows its beginning.
    static constexpr std::size_t kMaxTextBytes = 256 * 1024;

    // The most columns and rows one cell spans, as in browsers.
    static constexpr long kMaxColumnSpan = 1000;
    static constexpr long kMaxRowSpan = 65534;

    // The bounded markup of `html` (any bytes; invalid UTF-8 is replaced).
    static std::string bounded(std::string_view html);

    // The span a browser reads from a cell's `attribute` ("colspan" or "rowspan") of `value`: its
    // leading number, 1 when there is none or it is 0, at most kMaxColumnSpan or kMaxRowSpan.
    static long tableSpan(std::string_view attribute, std::string_view value);
};

}  // namespace qvs
