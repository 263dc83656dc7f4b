/*
 * Lays out the tags in one pass, carrying the line number and the next free x. Each label is
 * measured first, its chip is sized from it, and the two are placed together; the last line used
 * then decides the view's height.
 */
#include "UI/basicUI/QVSTagView.h"

#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Label.h"

using qvs::Rect;

void QVSTagView::setUpTags(const std::vector<std::string>& tags) {
    long line = 0;
    double x = 0;
    std::optional<qvs::Color> chipColor = ColorExtension::colorWithHexString(kChipColor);
    for (const std::string& tag : tags) {
        if (tag.empty()) continue;
        auto label = std::make_shared<qvs::Label>();
        label->setFont(qvs::Font::systemFont(kFontSize));
        label->setNumberOfLines(1);
        label->setTextColor(qvs::Color::whiteColor());
        label->setText(tag);
        label->sizeToFit();

        auto chip = std::make_shared<qvs::Layer>();
        double chipWidth = label->frame().width() + kHorizontalPadding;
        double chipHeight = label->frame().height() + kVerticalPadding;
        chip->setBackgroundColor(chipColor);
        chip->setCornerRadius(kCornerRadius);
        // An over-wide chip always starts a new line, even when the current one is empty.
        if (x + chipWidth > frame().width()) {
            // In a 300-point view with 100-point chips the second starts at 109.5; the third would
            // end at 319, so it goes to x 0, y 30.5.
            ++line;
            x = 0;
        }
        double y = static_cast<double>(line) * kLineHeight;
        chip->setFrame({x, y, chipWidth, chipHeight});
        // The label is not inside the chip's layer, so it repeats the chip's position plus half
        // the padding, 17 across and 6.5 down.
        label->setFrame({x + kHorizontalPadding / 2, y + kVerticalPadding / 2, label->frame().width(),
                         label->frame().height()});
        layer().addSublayer(chip);
        addSubview(label);
        x += chipWidth + kSpacing;
    }
    // Lines count from 0: two lines give 61, and no tags at all still give one line, 30.5.
    Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), static_cast<double>(line + 1) * kLineHeight});
}
