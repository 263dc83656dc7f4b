/*
 * Builds HTML pages that are small to send but costly to style or lay out. agreement switches
 * between two of them from call to call, while classRules stands apart and is built from its own
 * two numbers.
 */
#include "tools/sample-server/SampleHostilePages.h"

#include <atomic>
#include <cstddef>
#include <string>

namespace qvs::sample {

std::string SampleHostilePages::deepSelectors(const std::string& text) {
    constexpr int kDepth = 48;
    std::string style;
    for (int compounds : {8, 24}) {
        style += "span";
        // The leftmost part is a span, and the page puts none around its 48 nested divs. A
        // selector can therefore match its 7 or 23 divs at many depths before it fails.
        for (int i = 1; i < compounds; ++i) style += " div";
        style += "{color:red}";
    }
    std::string page = "<html><head><meta charset=\"utf-8\"><title>用户协议</title><style>" + style + "</style></head><body>";
    for (int i = 0; i < kDepth; ++i) page += "<div>";
    page += text;
    for (int i = 0; i < kDepth; ++i) page += "</div>";
    return page + "</body></html>";
}

std::string SampleHostilePages::classRules(int rules, int paragraphs) {
    std::string page = "<html><head><meta charset=\"utf-8\"><title>隐私政策</title><style>";
    for (int i = 0; i < rules; ++i) page += ".c" + std::to_string(i) + "{color:red}";
    page += "</style></head><body>";
    // The step of 11 spreads the paragraphs over the rules: with 100 rules, the tenth paragraph (i
    // = 9) gets c99 and the next c10. rules must not be 0 when there are paragraphs.
    for (int i = 0; i < paragraphs; ++i)
        page += "<p class=\"c" + std::to_string(i * 11 % rules) + "\">第" + std::to_string(i + 1) + "条</p>";
    return page + "</body></html>";
}

std::string SampleHostilePages::inlineTables(int count) {
    std::string page = "<html><head><meta charset=\"utf-8\"><title>用户协议</title><style>i{display:inline-table}</style>"
                       "</head><body>";
    // Each element with its space is 9 bytes, and the 16 covers the closing tags.
    page.reserve(page.size() + std::size_t(count) * 9 + 16);
    for (int i = 0; i < count; ++i) page += "<i>t</i> ";
    return page + "</body></html>";
}

std::string SampleHostilePages::agreement(const std::string& text) {
    static std::atomic<unsigned> asked{0};
    // The counter is shared by all callers, and even counts, the first call included, get the
    // tables, which leave text out.
    return asked++ % 2 == 0 ? inlineTables() : deepSelectors(text);
}

}  // namespace qvs::sample
