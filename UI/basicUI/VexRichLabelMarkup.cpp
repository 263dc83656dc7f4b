// The rich label's markup: the parse itself is VexMarkupParser's.
#include "UI/basicUI/VexMarkupParser.h"
#include "UI/basicUI/VexRichLabel.h"
#include "platform/foundation/Utf16.h"

std::string VexRichLabel::stripURL(const std::string& url) {
    // One quote, with the backslash that may escape it, goes from the start; one goes from the
    // end, or from just before a line break that ends the text (where a pattern's "$" matches).
    std::u16string text = qvs::utf16::fromUtf8(url);
    auto isQuote = [](char16_t c) { return c == u'"' || c == u'\''; };
    if (!text.empty() && isQuote(text[0])) text.erase(0, 1);
    else if (text.size() >= 2 && text[0] == u'\\' && isQuote(text[1])) text.erase(0, 2);
    std::size_t end = text.size();
    if (text.ends_with(u"\r\n")) end -= 2;
    else if (!text.empty() && std::u16string_view(u"\n\v\f\r\u0085\u2028\u2029").find(text.back()) != std::u16string_view::npos)
        end -= 1;
    if (end > 0 && isQuote(text[end - 1])) {
        std::size_t from = end - 1;
        if (from > 0 && text[from - 1] == u'\\') --from;
        text.erase(from, end - from);
    }
    return qvs::utf16::toUtf8(text);
}

std::shared_ptr<VexLabelComponentsStructure> VexRichLabel::extractTextStyle(const std::string& markup) {
    return VexMarkupParser(markup).parse();
}
