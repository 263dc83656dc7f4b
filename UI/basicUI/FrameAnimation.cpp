/*
 * Loads numbered pictures and has an image view play them in a loop; setUp comes before play, so
 * that the view has its frames when it starts.
 */
#include "UI/basicUI/FrameAnimation.h"

#include <chrono>
#include <cstdio>

#include "platform/ui/controls/ImageView.h"

namespace FrameAnimation {

std::vector<qvs::ImagePtr> namedFrames(const char* format, int first, int last) {
    std::vector<qvs::ImagePtr> frames;
    // Both ends count: 1 to 3 tries three names, and a last below first gives an empty list.
    for (int i = first; i <= last; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, i);
        if (qvs::ImagePtr image = qvs::Image::named(name)) frames.push_back(std::move(image));
    }
    return frames;
}

void setUp(qvs::ImageView& view, std::vector<qvs::ImagePtr> frames, double cycleSeconds) {
    view.setAnimationImages(std::move(frames));
    view.setAnimationDuration(cycleSeconds);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    view.setAnimationRepeatCount(static_cast<long>(seconds.count()));
}

void play(qvs::ImageView& view, bool on) {
    if (on) {
        view.setHidden(false);
        if (!view.isAnimating()) view.startAnimating();
    } else {
        if (view.isAnimating()) view.stopAnimating();
        // Hides the view even when nothing was running.
        view.setHidden(true);
    }
}

}  // namespace FrameAnimation
