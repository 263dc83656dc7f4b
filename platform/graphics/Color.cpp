/*
 * Reads a colour of any model as RGBA and parses colours from names and hex digits. The channel
 * readers go by the component count: four for RGB, two for grey with alpha, none for a pattern,
 * whose channels fall to 0 and alpha to 1.
 */
#include "platform/graphics/Color.h"

#include <cctype>
#include <utility>

#include "platform/graphics/Image.h"

namespace qvs {

Color Color::pattern(std::shared_ptr<const Image> image) {
    Color c(Model::Pattern, {});
    c.pattern_ = std::move(image);
    return c;
}

// Component 0 is red in RGB and the grey value in monochrome, so one test on the count serves
// both.
double Color::red() const {
    return count_ >= 2 ? components_[0] : 0;
}

double Color::green() const {
    if (model_ == Model::RGB) return components_[1];
    return count_ >= 2 ? components_[0] : 0;
}

double Color::blue() const {
    if (model_ == Model::RGB) return components_[2];
    return count_ >= 2 ? components_[0] : 0;
}

double Color::alpha() const {
    return count_ == 0 ? 1.0 : components_[count_ - 1];
}

// A pattern has no component to hold an alpha, so it comes back unchanged.
Color Color::withAlpha(double a) const {
    Color c = *this;
    if (c.count_ > 0) c.components_[c.count_ - 1] = a;
    return c;
}

std::optional<Color> Color::named(std::string_view name) {
    static const std::pair<std::string_view, Color (*)()> table[] = {
        {"black", blackColor},   {"darkGray", darkGrayColor}, {"lightGray", lightGrayColor},
        {"white", whiteColor},   {"gray", grayColor},         {"red", redColor},
        {"green", greenColor},   {"blue", blueColor},         {"cyan", cyanColor},
        {"yellow", yellowColor}, {"magenta", magentaColor},   {"orange", orangeColor},
        {"purple", purpleColor}, {"brown", brownColor},       {"clear", clearColor},
    };
    for (const auto& [key, make] : table) {
        // Equal lengths keep the index below inside both strings and stop "dark" from matching
        // "darkGray".
        if (key.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) return make();
    }
    return std::nullopt;
}

std::optional<Color> Color::fromHex(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Bounds the writes to the six digits below, and leaves three as the only other length the
    // channels meet.
    if (text.size() != 6 && text.size() != 3) return std::nullopt;
    int digits[6];
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = char(std::tolower(static_cast<unsigned char>(text[i])));
        if (c >= '0' && c <= '9') digits[i] = c - '0';
        else if (c >= 'a' && c <= 'f') digits[i] = c - 'a' + 10;
        else return std::nullopt;
    }
    auto channel = [&](std::size_t i) {
        // Times 17 doubles a digit: the 8 in "#f80" gives 136, as hex 88 does, so green is about
        // 0.53.
        return text.size() == 6 ? (digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0 : digits[i] * 17 / 255.0;
    };
    return rgba(channel(0), channel(1), channel(2));
}

}  // namespace qvs
