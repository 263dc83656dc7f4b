#pragma once
// How the rich label turns markup attributes into text attributes: colours, the "font" tag's
// attributes and paragraph styles. Markup is written by other users, so colours come only from
// the fixed table of named colours or a six-digit "#rrggbb", and a face that is not installed
// leaves the font as it was.

#include <optional>
#include <string>

#include "UI/basicUI/VexLabelComponent.h"
#include "platform/graphics/TextAttributes.h"

namespace VexLabelStyle {

// The label's alignment numbers (0 left, 1 right, 2 centre, 3 justified, 4 natural).
qvs::TextAlignment alignmentFromNumber(int alignment);
// 0 word wrap, 1 character wrap, 2 clip, 3 head, 4 tail, 5 middle truncation.
qvs::LineBreakMode lineBreakModeFromNumber(int mode);
bool isTruncating(int mode);

// The leading integer of a value, as the platform's string reads it ("20.5" is 20, "x" is 0),
// within int's range.
int intValue(const std::string& value);
// A length markup asks for (an indent, a picture's side) as the label takes it: from 0 up to
// qvs::limits::kMaxMarkupLength, a shorter or longer one as the nearer end; 0 for not a number.
double markupLength(double points);

// "#rrggbb" (after every "#" is dropped and the rest trimmed) or a named colour; nothing for
// anything else.
std::optional<qvs::Color> colorFromValue(const std::string& value);
// The value without its single quotes.
std::string withoutSingleQuotes(std::string value);

// The paragraph style of the label: the label's alignment and character wrap, unless the
// attributes say otherwise ("align", "indent", "linebreakmode", values compared as written; the
// indent a markup length); line spacing 5.
qvs::ParagraphStyle paragraphStyle(int alignment, const VexLabelComponent::Attributes& attributes);

// The "font" tag's attributes over the base font.
qvs::TextAttributes fontAttributes(const VexLabelComponent::Attributes& attributes, const qvs::Font& base);

}  // namespace VexLabelStyle
