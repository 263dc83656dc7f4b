// The rich label's markup: the parse itself is VexMarkupParser's.
#include <list>
#include <mutex>
#include <string_view>
#include <utility>

#include "UI/basicUI/VexMarkupParser.h"
#include "UI/basicUI/VexRichLabel.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/LineBreaks.h"
#include "platform/foundation/Utf16.h"

namespace {

// Long markups parsed lately, most recent first. A list sizes a cell and fills it from the same
// text, and tens of kilobytes of another user's tags take milliseconds to parse even in linear
// time, so a long markup is parsed once; the labels that show a parse do not change it, so they
// share it. Only the first kMaxParsedMarkupBytes are parsed, up to the line ends a label shows.
class ParsedMarkups {
public:
    static constexpr std::size_t kShortest = 4096;           // shorter ones parse in microseconds
    static constexpr std::size_t kMostBytes = std::size_t(4) << 20;  // of markup and parse kept

    std::shared_ptr<VexLabelComponentsStructure> parse(const std::string& whole) {
        std::string_view markup(whole.data(), qvs::utf16::utf8PrefixBytes(whole, qvs::limits::kMaxParsedMarkupBytes));
        // No label shows more lines, and a text of line ends is styled and laid out whole.
        markup = markup.substr(0, qvs::utf16::utf8PrefixOfLines(markup, std::size_t(qvs::limits::kMaxLaidOutLines) + 1));
        const bool cut = markup.size() < whole.size();
        {
            std::lock_guard<std::mutex> guard(mutex_);
            for (auto it = entries_.begin(); it != entries_.end(); ++it) {
                if (it->markup != markup || it->cut != cut) continue;
                entries_.splice(entries_.begin(), entries_, it);
                return it->parsed;
            }
        }
        auto parsed = VexMarkupParser(std::string(markup)).parse();
        if (cut) parsed->plainTextData += "\u2026";
        const std::size_t bytes = markup.size() + heldBytes(*parsed);
        if (bytes > kMostBytes) return parsed;
        std::lock_guard<std::mutex> guard(mutex_);
        entries_.push_front({std::string(markup), cut, parsed, bytes});
        bytes_ += bytes;
        while (bytes_ > kMostBytes) {
            bytes_ -= entries_.back().bytes;
            entries_.pop_back();
        }
        return parsed;
    }

private:
    // A parse holds its plain text and each span's: nested spans each hold a copy of much of the
    // text, so that 70 KB of another user's tags parse into over a megabyte. Each span is an
    // object with its name and attributes besides: 80 KB of "<p indent=X>术</p>" are thousands of
    // them, well over a megabyte more.
    static std::size_t heldBytes(const VexLabelComponentsStructure& parsed) {
        constexpr std::size_t kEntryBytes = 64;  // a map's node and a string's heap block, about
        std::size_t bytes = parsed.plainTextData.size();
        for (const auto& component : parsed.components) {
            bytes += sizeof(VexLabelComponent) + kEntryBytes + component->tagLabel.size();
            if (component->text) bytes += component->text->size();
            for (const auto& [name, value] : component->attributes) bytes += kEntryBytes + name.size() + value.size();
        }
        return bytes;
    }

    struct Entry {
        std::string markup;
        bool cut;
        std::shared_ptr<VexLabelComponentsStructure> parsed;
        std::size_t bytes;
    };
    std::mutex mutex_;
    std::list<Entry> entries_;
    std::size_t bytes_ = 0;
};

}  // namespace

std::string VexRichLabel::stripURL(const std::string& url) {
    // One quote, with the backslash that may escape it, goes from the start; one goes from the
    // end, or from just before a line break that ends the text (where a pattern's "$" matches).
    std::u16string text = qvs::utf16::fromUtf8(url);
    auto isQuote = [](char16_t c) { return c == u'"' || c == u'\''; };
    if (!text.empty() && isQuote(text[0])) text.erase(0, 1);
    else if (text.size() >= 2 && text[0] == u'\\' && isQuote(text[1])) text.erase(0, 2);
    std::size_t end = text.size();
    if (text.ends_with(u"\r\n")) end -= 2;
    else if (!text.empty() && qvs::linebreaks::isForcedBreak(text.back()))
        end -= 1;
    if (end > 0 && isQuote(text[end - 1])) {
        std::size_t from = end - 1;
        if (from > 0 && text[from - 1] == u'\\') --from;
        text.erase(from, end - from);
    }
    return qvs::utf16::toUtf8(text);
}

std::shared_ptr<VexLabelComponentsStructure> VexRichLabel::extractTextStyle(const std::string& markup) {
    if (markup.size() < ParsedMarkups::kShortest) return VexMarkupParser(markup).parse();
    static ParsedMarkups* parsed = new ParsedMarkups();  // outlives labels destroyed at exit
    return parsed->parse(markup);
}
