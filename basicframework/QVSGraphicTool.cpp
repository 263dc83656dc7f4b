/*
 * Converts colours between RGB and HSL and shifts a colour's lightness under a new hue and
 * saturation. The packed forms wrap the float ones: rgb2HSL unpacks and then calls rgbf2HSL, while
 * hsl2RGB calls hsl2RGBF and then packs. calMergeColor goes both ways and keeps only the lightness
 * and alpha of the old colour.
 */
#include "basicframework/QVSGraphicTool.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kEpsilon = 1e-5f;

float hueToComponent(float p, float q, float t) {
    // One turn is enough: a hue of 0 to 1 moved by a third gives -1/3 to 4/3.
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (6 * t < 1) return p + (q - p) * 6 * t;
    if (2 * t < 1) return q;
    if (3 * t < 2) return p + (q - p) * (2.0f / 3.0f - t) * 6;
    return p;
}

}  // namespace

void QVSGraphicTool::rgbf2HSL(float r, float g, float b, float* retH, float* retS, float* retL) {
    float max = std::max({r, g, b});
    float min = std::min({r, g, b});
    float delta = max - min;

    float h = 0;
    if (delta > kEpsilon) {
        if (max == r) {
            h = 60 * (g - b) / delta;
            // With blue above green the angle is negative: (1, 0, 0.5) gives -30, stored as 330.
            if (h < 0) h += 360;
        } else if (max == g) {
            h = 60 * (b - r) / delta + 120;
        } else {
            h = 60 * (r - g) / delta + 240;
        }
    }
    h = std::clamp(h, 0.0f, 360.0f);

    float l = (max + min) / 2;
    float s = 0;
    // The tests keep the divisors off zero: max + min is 0 for black, 2 - max - min for white.
    if (l > kEpsilon && delta > kEpsilon) s = l <= 0.5f ? delta / (max + min) : delta / (2 - max - min);

    if (retH) *retH = h;
    if (retS) *retS = std::clamp(s * 100, 0.0f, 100.0f);
    if (retL) *retL = std::clamp(l * 100, 0.0f, 100.0f);
}

void QVSGraphicTool::rgb2HSL(std::uint32_t rgb, float* retH, float* retS, float* retL) {
    rgbf2HSL((rgb & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, ((rgb >> 16) & 0xFF) / 255.0f, retH, retS, retL);
}

void QVSGraphicTool::hsl2RGBF(float hh, float ss, float ll, std::uint16_t, float* retR, float* retG, float* retB) {
    float l = ll / 100, s = ss / 100;
    float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float p = 2 * l - q;
    float h = hh / 360;
    if (retR) *retR = hueToComponent(p, q, h + 1.0f / 3.0f);
    if (retG) *retG = hueToComponent(p, q, h);
    if (retB) *retB = hueToComponent(p, q, h - 1.0f / 3.0f);
}

void QVSGraphicTool::hsl2RGB(float hh, float ss, float ll, std::uint8_t a, std::uint32_t* retColor) {
    float r = 0, g = 0, b = 0;
    hsl2RGBF(hh, ss, ll, a, &r, &g, &b);
    auto byte = [](float v) {
        float scaled = v * 255;
        // The negated test also sends NaN to 0; casting NaN to an integer is undefined.
        if (!(scaled > 0)) return std::uint32_t(0);
        if (scaled >= 255) return std::uint32_t(255);
        return static_cast<std::uint32_t>(scaled);
    };
    if (retColor) *retColor = (std::uint32_t(a) << 24) | (byte(b) << 16) | (byte(g) << 8) | byte(r);
}

float QVSGraphicTool::calPowl(float x) {
    // Split at 50 because pow of a negative base with a fractional exponent is NaN.
    if (x > 50) return std::pow(x - 50, 0.88f);
    return -std::pow(50 - x, 0.88f);
}

std::uint32_t QVSGraphicTool::calMergeColor(std::uint32_t color, float powl, float selectH, float selectS, float) {
    float l = 0;
    rgb2HSL(color, nullptr, nullptr, &l);
    if (l <= 0 || l >= 100) return color;
    std::uint32_t merged = 0;
    // l + powl may leave 0 to 100; hsl2RGB still clamps each channel to a byte.
    hsl2RGB(selectH, selectS, l + powl, static_cast<std::uint8_t>(color >> 24), &merged);
    return merged;
}
