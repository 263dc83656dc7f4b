#include "platform/graphics/Color.h"

#include "platform/graphics/Image.h"

namespace qvs {

Color Color::pattern(std::shared_ptr<const Image> image) {
    Color c(Model::Pattern, {});
    c.pattern_ = std::move(image);
    return c;
}

double Color::red() const {
    return components_.size() >= 2 ? components_[0] : 0;
}

double Color::green() const {
    if (model_ == Model::RGB) return components_[1];
    return components_.size() >= 2 ? components_[0] : 0;
}

double Color::blue() const {
    if (model_ == Model::RGB) return components_[2];
    return components_.size() >= 2 ? components_[0] : 0;
}

double Color::alpha() const {
    return components_.empty() ? 1.0 : components_.back();
}

Color Color::withAlpha(double a) const {
    Color c = *this;
    if (!c.components_.empty()) c.components_.back() = a;
    return c;
}

}  // namespace qvs
