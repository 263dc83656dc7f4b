#pragma once
// Turns an HTML fragment (a record's text, a picture's description) into styled text with
// libxml2's HTML parser, which recovers from broken markup and never touches the network.
// Understood: p, div and the other blocks as line breaks, br, span, a href, b/strong, i/em, u,
// font color/size/face, img (a picture run of its width and height). Scripts, styles and the
// like are dropped with their content and nothing in them is run; attributes other than those
// named are ignored, event handlers included. Only http and https addresses become links; any
// other link shows as plain text. Invalid UTF-8 is mended first; any input, however broken,
// deep or long, gives what could be read.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TextRange.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace qvs {

struct HtmlRenderOptions {
    double defaultFontSize = 15;
    Color defaultTextColor = Color::blackColor();
    std::string defaultFontFamily;  // empty: the system font
    // Links are underlined in this colour, or in the text's colour when empty.
    std::optional<Color> linkColor;
    // Besides http and https addresses, links whose address begins with one of these
    // (compared without case, something must follow), such as an app's own scheme.
    std::vector<std::string> extraLinkPrefixes;
};

struct HtmlLink {
    TextRange range;
    std::string url;
};

struct HtmlPicture {
    TextRange range;
    std::string source;  // the src as written
    Size size;
};

struct RenderedHtml {
    AttributedString text;
    std::vector<HtmlLink> links;
    std::vector<HtmlPicture> pictures;
};

class HtmlRenderer {
public:
    static RenderedHtml render(std::string_view html, const HtmlRenderOptions& options = {});
    // The markup as the HTML readers parse it: valid UTF-8 (bad bytes replaced), no NUL bytes.
    static std::string cleaned(std::string_view html);
};

}  // namespace qvs
