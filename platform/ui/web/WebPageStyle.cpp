/*
 * Rewrites CSS in one forward scan. bounded() strips comments, then rules() hands each rule to
 * rule() or atRule(), and atRule() calls rules() again for the inside of a @media block. Each
 * takes an index and returns the one where reading goes on, leaving a '}' that is not its own to
 * the caller. The byte and selector counts and full_ last from sheet to sheet, so a page needs one
 * object for all its sheets, given in order.
 */
#include "platform/ui/web/WebPageStyle.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/InputLimits.h"

namespace qvs {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view styleTrimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The index just past the string that opens at `at`: its closing quote, a line break or the end.
std::size_t stringEnd(std::string_view text, std::size_t at) {
    // A backslash skips the next character, so an escaped quote does not end the string. That skip
    // may pass the end of the text, hence the min below.
    char quote = text[at];
    std::size_t i = at + 1;
    while (i < text.size() && text[i] != quote && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
    return std::min(text.size(), i + 1);
}

// The index of the first of `stops` at or after `at` outside strings, or the text's size.
std::size_t findOutsideStrings(std::string_view text, std::size_t at, std::string_view stops) {
    while (at < text.size()) {
        char c = text[at];
        if (c == '"' || c == '\'') {
            // stringEnd() returns an index past `at`, so the scan moves on even when the string is
            // unclosed.
            at = stringEnd(text, at);
            continue;
        }
        if (stops.find(c) != std::string_view::npos) return at;
        ++at;
    }
    return text.size();
}

// The index of the '}' that closes the block opened at `open` (nested blocks and strings
// skipped), or the text's size.
std::size_t blockClose(std::string_view text, std::size_t open) {
    // `open` must be at a '{', or the unsigned depth would wrap. In "a{b{c}d}" with `open` 1,
    // depth goes 1, 2, 1, 0 and the result is 7.
    std::size_t depth = 0;
    for (std::size_t i = open; (i = findOutsideStrings(text, i, "{}")) < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        else if (--depth == 0) return i;
    }
    return text.size();
}

// Each comment becomes a space; strings stay whole, so that a "/*" inside one starts nothing.
std::string withoutComments(std::string_view css) {
    std::string out;
    out.reserve(css.size());
    for (std::size_t i = 0; i < css.size();) {
        if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
            std::size_t end = css.find("*/", i + 2);
            // An unclosed comment takes the rest of the sheet.
            i = end == std::string_view::npos ? css.size() : end + 2;
            // The space keeps the words on either side of the comment apart.
            out += ' ';
        } else if (css[i] == '"' || css[i] == '\'') {
            std::size_t end = stringEnd(css, i);
            out.append(css.substr(i, end - i));
            i = end;
        } else {
            out += css[i++];
        }
    }
    return out;
}

// Combinators however the engine splits the selector: every run of spaces, '>', '+' and '~'
// counts, wherever it stands.
int combinators(std::string_view selector) {
    // "ul > li a" counts 2: " > " is one run, the later space another.
    int count = 0;
    bool inRun = false;
    for (char c : selector) {
        bool separator = isSpace(c) || c == '>' || c == '+' || c == '~';
        if (separator && !inRun) ++count;
        inRun = separator;
    }
    return count;
}

bool startsWithMedia(std::string_view prelude) {
    constexpr std::string_view media = "@media";
    // There must be a character after the word for the last check to read, so a bare "@media" is
    // refused.
    if (prelude.size() <= media.size()) return false;
    for (std::size_t i = 0; i < media.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(prelude[i])) != media[i]) return false;
    return isSpace(prelude[media.size()]) || prelude[media.size()] == '(';
}

}  // namespace

std::string WebPageStyle::bounded(std::string_view css) {
    std::string text = withoutComments(css);
    std::string out;
    for (std::size_t at = 0; at < text.size() && !full_;) {
        at = rules(text, at, true, out);
        if (at < text.size()) ++at;  // a stray '}'
    }
    return out;
}

std::size_t WebPageStyle::rules(std::string_view text, std::size_t at, bool mediaAllowed, std::string& out) {
    for (;;) {
        while (at < text.size() && isSpace(text[at])) ++at;
        // The '}' is not consumed: it ends the @media block for atRule(), or is stepped over by
        // bounded().
        if (at >= text.size() || text[at] == '}' || full_) return at;
        at = text[at] == '@' ? atRule(text, at, mediaAllowed, out) : rule(text, at, out);
    }
}

std::size_t WebPageStyle::atRule(std::string_view text, std::size_t at, bool mediaAllowed, std::string& out) {
    std::size_t stop = findOutsideStrings(text, at, "{;}");
    if (stop == text.size() || text[stop] == '}') return stop;
    if (text[stop] == ';') return stop + 1;  // @import, @charset: nothing is fetched
    std::size_t close = blockClose(text, stop);
    std::string_view prelude = styleTrimmed(text.substr(at, stop - at));
    // The whole block is skipped, nested blocks included. Inside @media, mediaAllowed is false,
    // which limits the recursion to one level.
    if (!mediaAllowed || !startsWithMedia(prelude) || prelude.find_first_of("\"'<") != std::string_view::npos)
        return std::min(text.size(), close + 1);
    std::string inner;
    close = rules(text, stop + 1, false, inner);
    // The rules inside were counted by keep() as they were gathered, so only the prelude is added
    // here. If a limit was reached among them, keep() refuses the prelude and the whole block is
    // dropped.
    if (!inner.empty() && keep(prelude, out)) {
        out += '{';
        out += inner;
        out += '}';
    }
    return std::min(text.size(), close + 1);
}

std::size_t WebPageStyle::rule(std::string_view text, std::size_t at, std::string& out) {
    std::size_t open = findOutsideStrings(text, at, "{}");
    if (open == text.size() || text[open] == '}') return open;
    std::size_t close = blockClose(text, open);
    std::size_t next = std::min(text.size(), close + 1);
    // Without a closing brace, close is the text's size and the declarations run to the end.
    std::string_view declarations = text.substr(open + 1, close - open - 1);
    if (declarations.size() > kMaxDeclarationBytes || declarations.find_first_of("{}<") != std::string_view::npos)
        return next;
    std::string kept;
    std::string_view prelude = text.substr(at, open - at);
    // Selectors are judged one by one, so a refused one leaves its neighbours in the rule. After
    // the last, comma is the prelude's size and `from` passes it, ending the loop.
    for (std::size_t from = 0; from <= prelude.size() && !full_;) {
        std::size_t comma = findOutsideStrings(prelude, from, ",");
        std::string_view selector = styleTrimmed(prelude.substr(from, comma - from));
        from = comma + 1;
        if (selector.empty() || selector.size() > kMaxSelectorBytes ||
            combinators(selector) > limits::kMaxSelectorCombinators ||
            selector.find_first_of("<{}") != std::string_view::npos)
            continue;
        // The engine's own split does not mind quotes: a comma inside one makes another selector.
        std::size_t count = 1 + std::count(selector.begin(), selector.end(), ',');
        if (selectors_ + count > limits::kMaxPageStyleSelectors) {
            // keep() refuses everything from here on, so the selectors already gathered for this
            // rule are dropped with it.
            full_ = true;
            break;
        }
        selectors_ += count;
        if (!kept.empty()) kept += ',';
        kept += selector;
    }
    if (kept.empty()) return next;
    kept += '{';
    kept += declarations;
    kept += '}';
    keep(kept, out);
    return next;
}

// Takes a piece whole or not at all. The first refusal is final: a later, smaller piece that would
// still fit is refused too.
bool WebPageStyle::keep(std::string_view piece, std::string& out) {
    if (full_ || bytes_ + piece.size() > limits::kMaxPageStyleBytes) {
        full_ = true;
        return false;
    }
    bytes_ += piece.size();
    out += piece;
    return true;
}

}  // namespace qvs
