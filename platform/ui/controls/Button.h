#pragma once
// A push button: per-state title, title colour, title shadow colour, image and background
// image (normal, highlighted, selected, disabled; a state without its own value shows the
// normal one), content, title and image insets and content alignment. Its parts are private
// subviews made on demand as the phone makes them: the background image view at the back,
// then the image view, then the title label (system font of 15 points, middle truncation).
// The image sits left of the title, the two centred together unless aligned otherwise; each
// inset moves its part the way the alignment lets it (half of it when centred).
// With adjustsImageWhenHighlighted a highlighted button without a highlighted picture shows
// its picture darkened.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/controls/Control.h"

namespace qvs {

class ImageView;
class Label;

// The phone's numbers.
enum class ButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

class Button : public Control {
public:
    // A custom button.
    Button();
    explicit Button(const Rect& frame);
    explicit Button(ButtonType type, const Rect& frame = {});
    ~Button() override;
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return type_; }

    // Nothing (std::nullopt / null) clears the state's own value.
    void setTitle(std::optional<std::string> title, ControlStates state);
    std::optional<std::string> titleForState(ControlStates state) const;
    void setTitleColor(std::optional<Color> color, ControlStates state);
    std::optional<Color> titleColorForState(ControlStates state) const;
    void setTitleShadowColor(std::optional<Color> color, ControlStates state);
    std::optional<Color> titleShadowColorForState(ControlStates state) const;
    void setImage(ImagePtr image, ControlStates state);
    ImagePtr imageForState(ControlStates state) const;
    void setBackgroundImage(ImagePtr image, ControlStates state);
    ImagePtr backgroundImageForState(ControlStates state) const;

    // For the current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    std::optional<Color> currentTitleShadowColor() const;
    ImagePtr currentImage() const;
    ImagePtr currentBackgroundImage() const;

    // Made on first use; in the button once it has a title.
    const std::shared_ptr<Label>& titleLabel();
    // Made on first use; in the button once it has a picture.
    const std::shared_ptr<ImageView>& imageView();

    const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);

    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on);
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on);
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool on) { showsTouchWhenHighlighted_ = on; }
    bool reversesTitleShadowWhenHighlighted() const { return reversesTitleShadowWhenHighlighted_; }
    void setReversesTitleShadowWhenHighlighted(bool on) { reversesTitleShadowWhenHighlighted_ = on; }

    // Geometry of the parts, in the button's coordinates.
    Rect backgroundRectForBounds(const Rect& bounds) const { return bounds; }
    Rect contentRectForBounds(const Rect& bounds) const { return bounds.inset(contentInsets_); }
    Rect titleRectForContentRect(const Rect& contentRect) const;
    Rect imageRectForContentRect(const Rect& contentRect) const;

    // Picture and title side by side plus the content insets; the background picture's size
    // when larger; 30 x 34 for an empty button.
    Size sizeThatFits(Size size) const override;
    bool takesTapsFromSuperviews() const override { return true; }
    void layoutSubviews() override;

    // A process-wide hook that every button's hit test asks first, the way an extension of the
    // button class replaces its hit test (touch areas larger than the bounds). Answering
    // nothing leaves the decision to the view's own test; answering a value (null included)
    // decides. Null hook: no extension.
    using HitTestHook = std::function<std::optional<View*>(Button& button, Point point, const Event* event)>;
    static void setHitTestHook(HitTestHook hook);
    View* hitTest(Point point, const Event* event) override;
    std::string visibleText() const override { return currentTitle(); }

protected:
    void stateDidChange() override;
    // A touch lifted where the hit-test hook takes it for this button also counts as inside,
    // so an enlarged touch area works for the whole tap.
    bool insideForTracking(const Touch& touch) const override;

private:
    template <class T> static std::optional<T> lookup(const std::map<ControlStates, T>& values, ControlStates state);
    Size imageSize(const Rect& content) const;
    // Where the image and title go before their own insets.
    void placeParts(const Rect& content, Rect& image, Rect& title) const;
    Size titleSize(double width) const;
    // The picture as shown in the current state: darkened while highlighted, faded while
    // disabled, where the state has no picture of its own and the button adjusts.
    ImagePtr adjusted(const ImagePtr& image, const std::map<ControlStates, ImagePtr>& own) const;
    void updateParts();

    ButtonType type_ = ButtonType::Custom;
    std::map<ControlStates, std::string> titles_;
    std::map<ControlStates, Color> titleColors_;
    std::map<ControlStates, Color> titleShadowColors_;
    std::map<ControlStates, ImagePtr> images_;
    std::map<ControlStates, ImagePtr> backgroundImages_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
    bool reversesTitleShadowWhenHighlighted_ = false;

    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<ImageView> backgroundView_;
    // Adjusted pictures by (source, darkened), the last few.
    mutable std::vector<std::pair<std::pair<const Image*, bool>, std::pair<ImagePtr, ImagePtr>>> adjustedCache_;
};

}  // namespace qvs
