// The rich label's markup from other users' posts and comments: parsed, styled and laid out at
// a narrow width, and now and then drawn, with the line limits and break modes the lists use.
// The first byte picks the label's settings; the rest is the markup.
#include <memory>
#include <string>

#include "UI/basicUI/VexRichLabel.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LabelInputEnd.h"
#include "platform/graphics/Canvas.h"

// The label's fonts are open before the first input is timed.
void qvs::fuzz::prepare() { prepareTextEngine(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t settings = data[0];
    std::string markup(qvs::fuzz::text(data + 1, size - 1));

    auto structure = VexRichLabel::extractTextStyle(markup);
    if (!structure)
        __builtin_trap();
    for (const auto& component : structure->components)
        if (!component)
            __builtin_trap();

    // A fresh label for each input, set up before its text arrives as a cell sets up its label:
    // a label kept from the input before would hold that input's text, and libFuzzer takes
    // memory that outlives an input for a leak and scans the whole heap after it.
    auto held = std::make_shared<VexRichLabel>(qvs::Rect{0, 0, 200, 40});
    VexRichLabel& label = *held;
    label.setNumberOfLine(settings & 3);
    label.setLineBreakMode((settings >> 2) & 7);
    label.setTextAlignment((settings >> 5) & 3);
    label.setComponentsAndPlainText(structure);
    // Drawn in the frame it was given (drawing is the slow part: one input in four), then sized
    // to fit, which uses that same layout.
    if ((settings & 0xC0) == 0xC0) {
        qvs::Canvas canvas(qvs::Size{200, 40});
        label.draw(canvas, label.bounds());
    }
    label.sizeToFit();
    (void)label.visibleText();
    (void)VexRichLabel::isAllowedLink(markup);
    (void)VexRichLabel::stripURL(markup);
    qvs::fuzz::endLabelInput();
    return 0;
}
