#pragma once
// Conversions between RGB and HSL, and the merge of a colour's lightness into a chosen hue,
// in single precision. Packed colours here hold red in bits 0 to 7, green 8 to 15, blue 16 to
// 23 and alpha 24 to 31 (the reverse of the theme colours). HSL: hue in degrees 0 to 360,
// saturation and lightness in percent 0 to 100. Class methods only; any thread may call.

#include <cstdint>

class QVSGraphicTool {
public:
    QVSGraphicTool() = delete;

    // Components 0 to 1; each out-pointer may be null.
    static void rgbf2HSL(float r, float g, float b, float* retH, float* retS, float* retL);
    static void rgb2HSL(std::uint32_t rgb, float* retH, float* retS, float* retL);
    // `a` is not used.
    static void hsl2RGBF(float hh, float ss, float ll, std::uint16_t a, float* retR, float* retG, float* retB);
    // The packed colour with alpha `a` (0 to 255) on top.
    static void hsl2RGB(float hh, float ss, float ll, std::uint8_t a, std::uint32_t* retColor);
    static float calPowl(float x);
    // The colour with the given hue and saturation and its own lightness moved by `powl`;
    // unchanged when its lightness is 0 or 100 (black, white). `selectL` is not used.
    static std::uint32_t calMergeColor(std::uint32_t color, float powl, float selectH, float selectS, float selectL);
};
