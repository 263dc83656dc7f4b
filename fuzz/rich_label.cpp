// The rich label's layout of other users' comments and posts: markup whose paragraphs set their
// indent, alignment and line-break mode, laid out at the widths the screens give the label, with
// a text long enough that its paragraphs' line ends are found ahead of Pango. The first two bytes
// pick the label's settings, its widths and how the text is made long; the rest is the markup.
// A hang is a finding (scripts/fuzz gives every input a time limit), as is a line that goes back.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "UI/basicUI/VexRichLabel.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LabelInputEnd.h"
#include "platform/graphics/LineEndsAhead.h"
#include "platform/graphics/TextFrame.h"

namespace {

// In pairs, an input laid out at one or both of a pair: the comment label (252) and the same beside
// a picture (238), a post's text and a list cell's, narrow columns, and one narrower than a character.
constexpr double kWidths[] = {252, 238, 300, 200, 90, 24, 9, 1};
constexpr int kLineLimits[] = {0, 0, 2, 5};
// The label's numbers: word wrap, character wrap, clipping, head, tail and middle truncation.
constexpr int kBreakModes[] = {0, 1, 4, 3, 5, 2, 1, 4};
constexpr double kFontSizes[] = {15, 14, 12, 17};
// What makes a short text long: the input again, or a run of a filler (white space that ends
// lines, a character that does not, letters that make one long word, new paragraphs).
constexpr std::string_view kFillers[] = {"", "\u3000", " ", "术", "a", "\u3000术", "ab ", "\n"};

// Past the length whose line ends are found ahead, with room for a few lines more.
constexpr std::size_t kLongText = qvs::text::kLineEndsAheadFrom + 200;

// The filler goes before the markup's last closing tag, so that it takes that span's style (an
// indented paragraph's "</p>" stays at the end).
std::string lengthened(std::string_view markup, std::string_view filler) {
    std::string out(markup);
    if (out.empty()) return out;
    if (filler.empty()) {
        while (out.size() < kLongText) out += markup;
        return out;
    }
    std::size_t at = out.rfind("</");
    if (at == std::string::npos) at = out.size();
    std::string run;
    while (out.size() + run.size() < kLongText) run += filler;
    out.insert(at, run);
    return out;
}

// Each line takes the text on from where the one before it ended: a line that takes nothing, or
// goes back, would be laid out again and again on a screen that shows them all.
void checkLines(const qvs::TextFrame& frame) {
    std::size_t next = frame.stringRange().location;
    for (const auto& line : frame.lines()) {
        const qvs::TextRange range = line->stringRange();
        if (range.location < next) __builtin_trap();
        next = range.end();
    }
}

}  // namespace

// Freed memory waits in a smaller quarantine than AddressSanitizer's 256 MB: a layout frees some
// megabytes, and the leak check after an input that keeps memory (Pango's caches of new glyphs)
// went over the whole quarantine and gave it back to the system each time, halving the search.
// A use after free within an input is still caught.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

// The label's fonts are open before the first input is timed.
void qvs::fuzz::prepare() { prepareTextEngine(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const std::uint8_t label0 = data[0], label1 = data[1];
    const std::string markup = lengthened(qvs::fuzz::text(data + 2, size - 2), kFillers[(label1 >> 2) & 7]);

    auto held = std::make_shared<VexRichLabel>(qvs::Rect{0, 0, kWidths[label0 & 7], 0});
    VexRichLabel& label = *held;
    label.setFont(qvs::Font::systemFont(kFontSizes[(label0 >> 3) & 3]));
    label.setNumberOfLine(kLineLimits[(label0 >> 5) & 3]);
    label.setLineBreakMode(kBreakModes[((label0 >> 7) & 1) | ((label1 & 3) << 1)]);
    label.setTextAlignment((label1 >> 5) & 3);
    label.setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
    label.sizeToFit();
    if (const auto& frame = label.textFrame()) checkLines(*frame);

    // One input in two again at the other width of its pair, as a cell beside a picture measures
    // the same text (each layout of a long text costs some ten milliseconds under the sanitizers).
    if (label1 & 0x80) {
        label.setFrame(qvs::Rect{0, 0, kWidths[(label0 & 7) ^ 1], 0});
        label.sizeToFit();
        if (const auto& frame = label.textFrame()) checkLines(*frame);
    }
    (void)label.visibleText();
    qvs::fuzz::endLabelInput();
    return 0;
}
