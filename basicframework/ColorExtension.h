#pragma once
// Colours of the app's theme: every screen sets its colours from six-digit hexadecimal texts
// with colorWithHexString(). The rest makes colours from packed numbers, short hexadecimal
// values, colour names, "rgb(...)" and the text of stringFromColor(), and reads a colour's
// components back. Where the phone answered nil these answer an empty optional. Any thread
// may call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Color.h"

namespace ColorExtension {

// Opaque colour from six hexadecimal digits, optionally behind "0x" and/or "#"; blanks around
// are ignored.
std::optional<qvs::Color> colorWithHexString(std::string_view text);
std::optional<qvs::Color> colorWithHexStringBeta(std::string_view text);
// Reads the text like colorWithHexString(); the packed value 0xRRGGBB, 0 when not accepted.
unsigned long RGBWithString(std::string_view text);

// Packed numbers: red in bits 16 to 23, green 8 to 15, blue 0 to 7.
qvs::Color fromHexValue(std::uint32_t hex, double alpha);
qvs::Color colorWithHexNumber(std::int32_t hex, double alpha);
// Alpha 1.0 below 0x1000000, else the top byte.
qvs::Color fromHexValue(std::uint32_t hex);
// One hexadecimal digit each for red (bits 8 to 11), green (4 to 7) and blue (0 to 3).
qvs::Color fromShortHexValue(std::uint32_t hex, double alpha);
qvs::Color fromShortHexValue(std::uint32_t hex);

// A colour name, "#rgb" or "#rrggbb" with an optional alpha word after a blank, "0xrrggbb",
// "0xaarrggbb", or "rgb(r,g,b)".
std::optional<qvs::Color> colorWithString(std::string_view text);
// The text written by stringFromColor(): "{r, g, b, a}".
std::optional<qvs::Color> colorWithString1(std::string_view text);

// Reading a colour.
int colorSpaceModel(const qvs::Color& color);
std::string colorSpaceString(const qvs::Color& color);
bool canProvideRGBComponents(const qvs::Color& color);
double red(const qvs::Color& color);
double green(const qvs::Color& color);
double blue(const qvs::Color& color);
double alpha(const qvs::Color& color);
std::string stringFromColor(const qvs::Color& color);
// "RRGGBB", upper case.
std::string hexStringFromColor(const qvs::Color& color);

}  // namespace ColorExtension
