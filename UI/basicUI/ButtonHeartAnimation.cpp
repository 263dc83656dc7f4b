/*
 * Shows the heart's state through background pictures and the selected flag, and plays a scale
 * beat when that state is set with animation. heartAnimationWithIsToLike switches touches off,
 * sets the new state and adds the beat to the layer; BeatEnd switches touches back on when the
 * beat stops. The state is set before the beat is added, so isLiked gives the new answer while the
 * heart is still moving.
 */
#include "UI/basicUI/ButtonHeartAnimation.h"

#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/controls/Button.h"

using qvs::Button;
namespace ControlState = qvs::ControlState;

namespace {

constexpr char kOwnerKey[] = "QVSHeartAnimationOwner";

// Switches the button's touches back on when the beat stops. The animation holds its delegate
// weakly, so the animation also keeps it as a value; it holds the button weakly.
class BeatEnd : public qvs::AnimationDelegate {
public:
    explicit BeatEnd(std::weak_ptr<qvs::Responder> button) : button_(std::move(button)) {}
    void animationDidStop(const std::shared_ptr<qvs::Animation>&, bool) override {
        // The bool is ignored, so a beat cut short gives the touches back as well; a button that
        // has gone is skipped.
        if (auto button = std::static_pointer_cast<Button>(button_.lock())) button->setUserInteractionEnabled(true);
    }

private:
    std::weak_ptr<qvs::Responder> button_;
};

void setAllBackgrounds(Button& button, const char* picture) {
    qvs::ImagePtr image = qvs::Image::named(picture);
    button.setBackgroundImage(image, ControlState::Normal);
    button.setBackgroundImage(image, ControlState::Highlighted);
    button.setBackgroundImage(image, ControlState::Selected);
    button.setNeedsDisplay();
}

}  // namespace

namespace QVSHeartAnimation {

void setLike(Button& button) {
    setAllBackgrounds(button, kLikedPicture);
    button.setSelected(true);
}

void setUnLike(Button& button) {
    setAllBackgrounds(button, kUnlikedPicture);
    button.setSelected(false);
}

void setUnuse(Button& button) {
    button.setBackgroundImage(qvs::Image::named(kForbiddenPicture), ControlState::Normal);
}

bool isLiked(const Button& button) { return button.isSelected(); }

void likeAnimation(Button& button) { heartAnimationWithIsToLike(button, true); }

void unLikeAnimation(Button& button) { heartAnimationWithIsToLike(button, false); }

void heartAnimationWithIsToLike(Button& button, bool toLike) {
    button.setUserInteractionEnabled(false);
    if (toLike)
        setLike(button);
    else
        setUnLike(button);
    auto beat = qvs::BasicAnimation::make("transform.scale");
    beat->fromValue = 1.0;
    beat->toValue = kBeatScale;
    beat->duration = kBeatDuration;
    // Reversing doubles the run: 0.2 seconds up and 0.2 back, so touches stay off for about 0.4.
    beat->autoreverses = true;
    beat->removedOnCompletion = false;
    // The button must be shared-owned: with an empty weak pointer BeatEnd could not switch its
    // touches on again.
    auto end = std::make_shared<BeatEnd>(button.weak_from_this());
    beat->delegate = end;
    beat->setValue(kOwnerKey, std::shared_ptr<qvs::AnimationDelegate>(end));
    button.layer().addAnimation(beat, kAnimationKey);
}

}  // namespace QVSHeartAnimation
