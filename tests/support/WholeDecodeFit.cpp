/*
 * Computes the fitted size in screen pixels and draws the whole picture at it, as a reference for
 * reduced decodes.
 */
#include "tests/support/WholeDecodeFit.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Device.h"

namespace qvs::test {

Size fittedInsideScreen(Size shown) {
    const Device& device = Device::current();
    const double screenWidth = device.screenSize().width * device.screenScale();
    const double screenHeight = device.screenSize().height * device.screenScale();
    // Scaled by the tighter side only when it does not fit already.
    const double byWidth = screenWidth / shown.width, byHeight = screenHeight / shown.height;
    // For a 1000x2000 screen and a 4000x3000 picture the ratios are 0.25 and 0.67, so 0.25 gives
    // 1000x750.
    const double factor = byWidth < 1 || byHeight < 1 ? std::min(byWidth, byHeight) : 1;
    // At least one pixel each way, however thin the picture.
    return {std::max(1.0, std::round(shown.width * factor)), std::max(1.0, std::round(shown.height * factor))};
}

ImagePtr wholeDecodeFitted(const Image& whole) {
    const Size pixels{whole.size().width * whole.scale(), whole.size().height * whole.scale()};
    return whole.drawnUpright(fittedInsideScreen(pixels), 1);
}

}  // namespace qvs::test
