/*
 * Shows a title, an image and a background image chosen by the control's state, and lays them out
 * inside the button. Values are kept in one map per property, keyed by state. Setters and state
 * changes end in updateParts(), which copies the current values into the part views and asks for
 * layout; layoutSubviews() then adds, places or removes those views. Part views are made when
 * first needed. A hook shared by all buttons can decide hit testing before the normal rules do.
 */
#include "platform/ui/controls/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Touch.h"

namespace qvs {

namespace {

constexpr double kTitleFontSize = 15;
constexpr Size kEmptySize{30, 34};
constexpr std::size_t kAdjustedCacheSize = 4;

// Darkened: colours at 60 %; faded: alpha at 50 %.
ImagePtr makeAdjusted(const Image& image, bool darken) {
    std::shared_ptr<const Bitmap> source = image.bitmapPtr();
    auto out = Bitmap::create(source->width(), source->height(), PixelFormat::RGBA);
    if (!out) return nullptr;
    source->flush();
    for (int y = 0; y < source->height(); ++y)
        for (int x = 0; x < source->width(); ++x) {
            Rgba8 p = source->pixel(x, y);
            if (darken) {
                // The cast drops the fraction, so 101 becomes 60. Alpha is left as it was.
                p.r = std::uint8_t(p.r * 0.6);
                p.g = std::uint8_t(p.g * 0.6);
                p.b = std::uint8_t(p.b * 0.6);
            } else {
                p.a = std::uint8_t(p.a / 2);
            }
            out->setPixel(x, y, p);
        }
    out->markDirty();
    ImagePtr made = Image::make(out, image.scale(), image.orientation());
    // The cap insets are carried over, so that a stretchable image stretches in the same way once
    // adjusted.
    if (!image.capInsets().isZero()) made = made->withCapInsets(image.capInsets(), image.resizingMode());
    return made;
}

}  // namespace

Button::Button() : Button(ButtonType::Custom, Rect{}) {}
Button::Button(const Rect& frame) : Button(ButtonType::Custom, frame) {}
Button::Button(ButtonType type, const Rect& frame) : Control(frame), type_(type) { setOpaque(false); }
Button::~Button() = default;

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(type); }

// The whole combination of states must match, else Normal's value is used. While highlighted and
// selected together, a value set for Selected alone is not found.
template <class T>
std::optional<T> Button::lookup(const std::map<ControlStates, T>& values, ControlStates state) {
    auto it = values.find(state);
    if (it == values.end()) it = values.find(ControlState::Normal);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

// An empty value removes the entry, so that state falls back to Normal's value again.
template <class T> static void store(std::map<ControlStates, T>& values, std::optional<T> value, ControlStates state) {
    if (value) values[state] = std::move(*value);
    else values.erase(state);
}

void Button::setTitle(std::optional<std::string> title, ControlStates state) {
    store(titles_, std::move(title), state);
    updateParts();
}

std::optional<std::string> Button::titleForState(ControlStates state) const { return lookup(titles_, state); }

void Button::setTitleColor(std::optional<Color> color, ControlStates state) {
    store(titleColors_, std::move(color), state);
    updateParts();
}

std::optional<Color> Button::titleColorForState(ControlStates state) const { return lookup(titleColors_, state); }

void Button::setTitleShadowColor(std::optional<Color> color, ControlStates state) {
    store(titleShadowColors_, std::move(color), state);
    updateParts();
}

std::optional<Color> Button::titleShadowColorForState(ControlStates state) const {
    return lookup(titleShadowColors_, state);
}

void Button::setImage(ImagePtr image, ControlStates state) {
    // A null image is turned into an empty value and so erases the entry. A stored null would hide
    // Normal's image and would count as the state's own image in adjusted().
    store(images_, image ? std::optional<ImagePtr>(std::move(image)) : std::nullopt, state);
    updateParts();
}

ImagePtr Button::imageForState(ControlStates state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImage(ImagePtr image, ControlStates state) {
    store(backgroundImages_, image ? std::optional<ImagePtr>(std::move(image)) : std::nullopt, state);
    updateParts();
}

ImagePtr Button::backgroundImageForState(ControlStates state) const {
    return lookup(backgroundImages_, state).value_or(nullptr);
}

std::string Button::currentTitle() const { return titleForState(state()).value_or(std::string()); }

Color Button::currentTitleColor() const {
    // A colour set for Normal is found here for other states too, so setting one turns off the
    // system look below, its pressed and disabled variants included.
    if (auto color = titleColorForState(state())) return *color;
    if (type_ == ButtonType::Custom) return Color::whiteColor();
    // The system look: the tint, faded while pressed, grey while disabled.
    if (!isEnabled()) return Color::white(0.56);
    Color tint = tintColor();
    return isHighlighted() ? tint.withAlpha(tint.alpha() * 0.2) : tint;
}

std::optional<Color> Button::currentTitleShadowColor() const { return titleShadowColorForState(state()); }

ImagePtr Button::currentImage() const { return imageForState(state()); }

ImagePtr Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

// Makes the label on first use, filled with the current title and colour. It is not yet a subview:
// layoutSubviews() inserts it once it has text.
const std::shared_ptr<Label>& Button::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setFont(Font::systemFont(kTitleFontSize));
        titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
        titleLabel_->setText(currentTitle());
        titleLabel_->setTextColor(currentTitleColor());
    }
    return titleLabel_;
}

// Like titleLabel(), makes the view on first use with the current image, already adjusted for the
// state, and leaves inserting it to layoutSubviews().
const std::shared_ptr<ImageView>& Button::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        imageView_->setImage(adjusted(currentImage(), images_));
    }
    return imageView_;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool on) {
    adjustsImageWhenHighlighted_ = on;
    updateParts();
}

void Button::setAdjustsImageWhenDisabled(bool on) {
    adjustsImageWhenDisabled_ = on;
    updateParts();
}

// Each change of state picks title, colours and images anew, since any of them may have its own
// value for the new state.
void Button::stateDidChange() {
    Control::stateDidChange();
    updateParts();
}

// Returns the image to show for the current state: the given one, or a darkened or faded copy.
// `own` is the map the image came from; an entry there for exactly this state means the caller
// supplied that look, so it is shown unchanged. When both effects apply, darkening wins, as
// makeAdjusted() does one or the other.
ImagePtr Button::adjusted(const ImagePtr& image, const std::map<ControlStates, ImagePtr>& own) const {
    if (!image) return nullptr;
    bool darken = isHighlighted() && adjustsImageWhenHighlighted_ && !own.count(state());
    bool fade = !isEnabled() && adjustsImageWhenDisabled_ && !own.count(state());
    if (!darken && !fade) return image;
    // The effect is part of the key, because one image can have both a darkened and a faded copy.
    auto key = std::make_pair(image.get(), darken);
    for (const auto& [k, v] : adjustedCache_)
        if (k == key && v.first == image) return v.second;
    ImagePtr made = makeAdjusted(*image, darken);
    // If no copy could be made, the plain image is shown rather than none.
    if (!made) return image;
    // The entry also holds the source image, so its address, used as the key, cannot pass to
    // another image while the entry lives.
    adjustedCache_.push_back({key, {image, made}});
    // The oldest entry goes when a fifth is added; being found again does not renew an entry.
    if (adjustedCache_.size() > kAdjustedCacheSize) adjustedCache_.erase(adjustedCache_.begin());
    return made;
}

void Button::updateParts() {
    std::string title = currentTitle();
    // A label that exists is updated even when the title is empty. Otherwise it would keep the old
    // text, and layoutSubviews() would not take it out.
    if (titleLabel_ || !title.empty()) {
        const auto& label = titleLabel();
        label->setText(title);
        label->setTextColor(currentTitleColor());
        label->setShadowColor(currentTitleShadowColor());
    }
    ImagePtr image = currentImage();
    if (imageView_ || image) imageView()->setImage(adjusted(image, images_));
    ImagePtr background = currentBackgroundImage();
    // As with the label, an existing view is also given a null image, which makes the next layout
    // remove it.
    if (backgroundView_ || background) {
        if (!backgroundView_) backgroundView_ = std::make_shared<ImageView>();
        backgroundView_->setImage(adjusted(background, backgroundImages_));
    }
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::imageSize(const Rect& content) const {
    ImagePtr image = currentImage();
    if (!image) return {};
    Size s = image->size();
    // Each side is limited on its own, without keeping proportions: a 30 by 10 image in content 20
    // wide gives 20 by 10.
    return {std::fmin(s.width, std::fmax(0.0, content.width())), std::fmin(s.height, std::fmax(0.0, content.height()))};
}

Size Button::titleSize(double width) const {
    // This const method does not make the label. It measures the text updateParts() last put
    // there, and no label counts as no title.
    if (!titleLabel_ || titleLabel_->text().empty()) return {};
    return titleLabel_->sizeThatFits(Size{width, 0});
}

// Places image and title side by side as one run, image first, before their own insets act. In
// content 100 wide from x 0, an image of 20 and a title of 40 centred put the image at 20 and the
// title at 40; aligned right they are at 40 and 60.
void Button::placeParts(const Rect& content, Rect& image, Rect& title) const {
    Size is = imageSize(content);
    Size ts = titleSize(std::fmax(0.0, content.width() - is.width));
    // The title's insets narrow it here, while applyInsets() later moves it. With content 100,
    // image 20 and insets of 10 on both sides, the title gets at most 60.
    ts.width = std::fmin(ts.width, std::fmax(0.0, content.width() - is.width - titleInsets_.left - titleInsets_.right));
    double x = content.x();
    switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Center: x += (content.width() - is.width - ts.width) / 2; break;
    case ContentHorizontalAlignment::Right: x = content.maxX() - is.width - ts.width; break;
    case ContentHorizontalAlignment::Left: break;
    case ContentHorizontalAlignment::Fill:
        // Without a title the image takes the whole width; with one, the image keeps its size and
        // the title takes the rest.
        if (ts.width == 0) is.width = content.width();
        else ts.width = std::fmax(0.0, content.width() - is.width);
        break;
    }
    // Only the vertical place and the height are settled here; x is a placeholder that is
    // overwritten below.
    auto vertical = [&](Size s) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top: return Rect{0, content.y(), s.width, s.height};
        case ContentVerticalAlignment::Bottom: return Rect{0, content.maxY() - s.height, s.width, s.height};
        case ContentVerticalAlignment::Fill: return Rect{0, content.y(), s.width, content.height()};
        case ContentVerticalAlignment::Center: break;
        }
        return Rect{0, content.y() + (content.height() - s.height) / 2, s.width, s.height};
    };
    image = vertical(is);
    image.origin.x = x;
    title = vertical(ts);
    title.origin.x = x + is.width;
}

// Moves a part by its insets as far as the alignment lets them act: all of an inset on the side
// the part is aligned to, half of each when centred.
static Rect applyInsets(Rect r, const EdgeInsets& in, ContentHorizontalAlignment h, ContentVerticalAlignment v) {
    switch (h) {
    // A left inset of 10 with none on the right moves a centred part by 5. To move it by the full
    // 10, the right inset must be -10.
    case ContentHorizontalAlignment::Center: r.origin.x += (in.left - in.right) / 2; break;
    case ContentHorizontalAlignment::Left: r.origin.x += in.left; break;
    case ContentHorizontalAlignment::Right: r.origin.x -= in.right; break;
    case ContentHorizontalAlignment::Fill:
        r.origin.x += in.left;
        // Only Fill changes the size; insets wider than the part leave a width of 0, not a
        // negative one.
        r.size.width = std::fmax(0.0, r.size.width - in.left - in.right);
        break;
    }
    switch (v) {
    case ContentVerticalAlignment::Center: r.origin.y += (in.top - in.bottom) / 2; break;
    case ContentVerticalAlignment::Top: r.origin.y += in.top; break;
    case ContentVerticalAlignment::Bottom: r.origin.y -= in.bottom; break;
    case ContentVerticalAlignment::Fill:
        r.origin.y += in.top;
        r.size.height = std::fmax(0.0, r.size.height - in.top - in.bottom);
        break;
    }
    return r;
}

// Uses the same placement as titleRectForContentRect(), so the two parts line up. The image's
// insets are applied afterwards and so move the image without moving the title.
Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    Rect image, title;
    placeParts(contentRect, image, title);
    return applyInsets(image, imageInsets_, contentHorizontalAlignment(), contentVerticalAlignment());
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    Rect image, title;
    placeParts(contentRect, image, title);
    return applyInsets(title, titleInsets_, contentHorizontalAlignment(), contentVerticalAlignment());
}

// Ignores the size offered and measures the title without a width limit. An image of 20 by 20, a
// title of 40 by 18 and content insets of 10 all round give 80 by 40. The image and title insets
// do not count.
Size Button::sizeThatFits(Size) const {
    ImagePtr image = currentImage(), background = currentBackgroundImage();
    Size is = image ? image->size() : Size{};
    Size ts = titleSize(0);
    // With nothing to show, the fixed size is returned as it is, without content insets.
    if (!image && !background && ts.width == 0) return kEmptySize;
    Size s{is.width + ts.width + contentInsets_.left + contentInsets_.right,
           std::fmax(is.height, ts.height) + contentInsets_.top + contentInsets_.bottom};
    if (background) {
        // The background sets a minimum on each side: one of 100 by 30 turns 80 by 40 into 100 by
        // 40.
        s.width = std::fmax(s.width, background->size().width);
        s.height = std::fmax(s.height, background->size().height);
    }
    return s;
}

// The parts go above each other at the back of the button, under views the screen added.
static void placeSubview(View& button, const std::shared_ptr<View>& part, long index) {
    // A part already in the button keeps its place in the order; the index matters only when it is
    // inserted.
    if (part->superview() == &button) return;
    button.insertSubview(part, index);
}

void Button::layoutSubviews() {
    Rect b = bounds();
    // Counts only the parts shown, in order from back to front. Without a background the image
    // goes in at 0 and the title at 1, so an image that appears later still lands beneath the
    // title.
    long index = 0;
    if (backgroundView_ && backgroundView_->image()) {
        placeSubview(*this, backgroundView_, index++);
        backgroundView_->setFrame(backgroundRectForBounds(b));
    } else if (backgroundView_) {
        // A part with nothing to show leaves the view tree, but the member keeps it, with its
        // settings, for later use.
        backgroundView_->removeFromSuperview();
    }
    Rect content = contentRectForBounds(b);
    if (imageView_ && imageView_->image()) {
        placeSubview(*this, imageView_, index++);
        imageView_->setFrame(imageRectForContentRect(content));
    } else if (imageView_) {
        imageView_->removeFromSuperview();
    }
    if (titleLabel_ && !titleLabel_->text().empty()) {
        placeSubview(*this, titleLabel_, index++);
        titleLabel_->setFrame(titleRectForContentRect(content));
    } else if (titleLabel_) {
        titleLabel_->removeFromSuperview();
    }
}

}  // namespace qvs

namespace qvs {

namespace {
// The hook lives in a function's static, so it is constructed on first use and is the same one for
// every button.
Button::HitTestHook& hitTestHook() {
    static Button::HitTestHook hook;
    return hook;
}
}  // namespace

// Replaces the hook for all buttons at once; an empty one brings back the normal rules.
void Button::setHitTestHook(HitTestHook hook) { hitTestHook() = std::move(hook); }

View* Button::hitTest(Point point, const Event* event) {
    if (const HitTestHook& hook = hitTestHook()) {
        // An empty optional leaves the decision to the view's own test. One that holds null is a
        // decision too: nothing is hit here.
        if (std::optional<View*> decided = hook(*this, point, event)) return *decided;
    }
    return View::hitTest(point, event);
}

// Lets the hook's enlarged touch area also count while a touch is tracked. The hook can only widen
// the area: null, another view or no decision all fall through to the control's own test. It is
// called with a null event here, so a hook must cope with that.
bool Button::insideForTracking(const Touch& touch) const {
    if (const HitTestHook& hook = hitTestHook()) {
        auto& self = const_cast<Button&>(*this);
        std::optional<View*> decided = hook(self, touch.locationInView(this), nullptr);
        if (decided && *decided == this) return true;
    }
    return Control::insideForTracking(touch);
}

}  // namespace qvs
