#pragma once
// A colour as the phone's colour class holds it: RGBA components from 0 to 1 in device RGB,
// a grey value and alpha in device grey, or a pattern that repeats an image (the tiled
// background pictures of some screens). A value type; a pattern shares its image.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace qvs {

class Image;

class Color {
public:
    // The numbers of the platform's colour space models.
    enum class Model { Unknown = -1, Monochrome = 0, RGB = 1, CMYK = 2, Lab = 3, DeviceN = 4, Indexed = 5, Pattern = 6 };

    // Clear (grey 0, alpha 0).
    Color() : Color(Model::Monochrome, {0, 0}) {}

    static Color rgba(double r, double g, double b, double a = 1.0) { return Color(Model::RGB, {r, g, b, a}); }
    static Color white(double grey, double a = 1.0) { return Color(Model::Monochrome, {grey, a}); }
    static Color pattern(std::shared_ptr<const Image> image);

    // The platform's named colours.
    static Color clearColor() { return white(0, 0); }
    static Color blackColor() { return white(0); }
    static Color darkGrayColor() { return white(1.0 / 3); }
    static Color lightGrayColor() { return white(2.0 / 3); }
    static Color whiteColor() { return white(1); }
    static Color grayColor() { return white(0.5); }
    static Color redColor() { return rgba(1, 0, 0); }
    static Color greenColor() { return rgba(0, 1, 0); }
    static Color blueColor() { return rgba(0, 0, 1); }
    static Color cyanColor() { return rgba(0, 1, 1); }
    static Color yellowColor() { return rgba(1, 1, 0); }
    static Color magentaColor() { return rgba(1, 0, 1); }
    static Color orangeColor() { return rgba(1, 0.5, 0); }
    static Color purpleColor() { return rgba(0.5, 0, 0.5); }
    static Color brownColor() { return rgba(0.6, 0.4, 0.2); }

    // One of the named colours above by its short name ("red", "darkGray", "clear"), case
    // ignored; a fixed table, so markup can name nothing else.
    static std::optional<Color> named(std::string_view name);
    // "#RRGGBB" or "RRGGBB" (also the three-digit forms), spaces around ignored; nothing for
    // anything else.
    static std::optional<Color> fromHex(std::string_view text);

    Model model() const { return model_; }
    // The raw components in the model's order, alpha last; empty for a pattern.
    std::span<const double> components() const { return {components_.data(), count_}; }
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }

    // Components as RGBA whatever the model (grey spreads to all three); a pattern reads as
    // opaque black.
    double red() const;
    double green() const;
    double blue() const;
    double alpha() const;
    Color withAlpha(double a) const;

    bool operator==(const Color& o) const {
        return model_ == o.model_ && count_ == o.count_ && components_ == o.components_ && pattern_ == o.pattern_;
    }

private:
    // At most four components (RGBA), held inline: colours are copied with every text run.
    Color(Model model, std::initializer_list<double> components)
        : model_(model), count_(0) {
        for (double c : components)
            if (count_ < components_.size()) components_[count_++] = c;
    }

    Model model_;
    std::uint8_t count_;
    std::array<double, 4> components_{};
    std::shared_ptr<const Image> pattern_;
};

}  // namespace qvs
