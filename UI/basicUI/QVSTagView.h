#pragma once
// The tag chips of a record page: grey rounded chips with white text, laid out line by line
// (a chip that would overflow starts a new line), and the view takes the height of its lines.

#include <string>
#include <vector>

#include "platform/ui/view/View.h"

class QVSTagView : public qvs::View {
public:
    static constexpr double kFontSize = 12;
    static constexpr double kHorizontalPadding = 34;  // chip wider than its label
    static constexpr double kVerticalPadding = 13;    // chip higher than its label
    static constexpr double kCornerRadius = 13.5;
    static constexpr double kLineHeight = 30.5;
    static constexpr double kSpacing = 9.5;
    static constexpr char kChipColor[] = "#c8c8c8";

    using qvs::View::View;

    // Adds the chips of the non-empty strings; chips of earlier calls stay.
    void setUpTags(const std::vector<std::string>& tags);
};
