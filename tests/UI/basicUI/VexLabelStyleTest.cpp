// The numbers of another user's markup as the label takes them: each one that reaches a length,
// a line's room or a drawing is bounded where it is read.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "UI/basicUI/VexLabelImageSizes.h"
#include "UI/basicUI/VexLabelStyle.h"
#include "UI/basicUI/VexRichLabel.h"
#include "platform/foundation/InputLimits.h"

using namespace qvs;

// The number at the front of the value counts and what follows it is ignored: " 30px" gives 30.
// The hexadecimal 0x1p30 is read in full and then held to 320, while nan, a value below zero and
// text without a number give 0.
TEST(VexLabelStyle, AnIndentIsTakenFromNoneUpToTheScreensWidth) {
    const struct {
        const char* value;
        double indent;
    } cases[] = {
        {"7", 7},          {"12.5", 12.5},       {"0", 0},      {"-260", 0},  {"-0.5", 0},
        {"320", 320},      {"321", 320},         {"1e308", 320}, {"inf", 320}, {"-inf", 0},
        {"nan", 0},        {"0x1p30", 320},      {"x", 0},      {"", 0},      {" 30px", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const ParagraphStyle style = VexLabelStyle::paragraphStyle(0, {{"indent", c.value}});
        EXPECT_EQ(style.firstLineHeadIndent, c.indent);
    }
    // Ties the literal 320 of the rows above to the limit they stand for.
    EXPECT_EQ(limits::kMaxMarkupLength, 320);
}

TEST(VexLabelStyle, FontNumbersAreTakenWithinTheirBounds) {
    const struct {
        const char* name;
        const char* value;
        // An empty optional means the attribute stays unset. A stroke past its bound moves to the
        // bound, 1000 to 100, but a kern past its bound is dropped.
        std::optional<double> stroke, kern;
    } cases[] = {
        {"stroke", "-3", -3, std::nullopt},
        {"stroke", "100", 100, std::nullopt},
        {"stroke", "1000", 100, std::nullopt},
        {"stroke", "-99999999999", -100, std::nullopt},
        // Past int's range reads as its end, not as what is left of it in 32 bits (1).
        {"kern", "4294967297", std::nullopt, std::nullopt},
        {"kern", "-48", std::nullopt, -48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        const TextAttributes a = VexLabelStyle::fontAttributes({{c.name, c.value}}, Font::systemFont(14));
        EXPECT_EQ(a.strokeWidth, c.stroke);
        EXPECT_EQ(a.kern, c.kern);
    }
    EXPECT_EQ(VexLabelStyle::intValue(" 20.5"), 20);
    EXPECT_EQ(VexLabelStyle::intValue("99999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(VexLabelStyle::intValue("-99999999999"), -2147483647 - 1);
}

TEST(VexLabelStyle, APicturesSizeInMarkupIsTakenWithinTheScreensWidth) {
    VexLabelImageSizes::shared().resetForTesting();
    // The result is not needed: parsing alone stores each picture's size under its src, in a table
    // shared by all labels, hence the resets around it.
    VexRichLabel::extractTextStyle("<img src='huge' width=99999999999 height=-5><img src='fine' width=20.5 height=10>"
                                   "<img src='nan' width=nan height=0x10>");
    EXPECT_EQ(VexLabelImageSizes::shared().sizeFor("huge"), (Size{320, 0}));
    EXPECT_EQ(VexLabelImageSizes::shared().sizeFor("fine"), (Size{20, 10}));
    // Sizes are read as whole numbers, so 0x10 stops at the x and gives 0.
    EXPECT_EQ(VexLabelImageSizes::shared().sizeFor("nan"), (Size{0, 0}));
    VexLabelImageSizes::shared().resetForTesting();
}
