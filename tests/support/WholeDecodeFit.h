#pragma once
// What a picked photo gave when it was decoded whole and only then fitted inside the screen's
// pixels (upright, scale 1, aspect kept, never enlarged): the size and the picture that the
// reduced decode of the album, the camera and the avatar is held to. Its arithmetic is its own,
// apart from the app's.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace qvs::test {

// `shown` (pixels, orientation applied) fitted inside the screen's pixels, rounded.
Size fittedInsideScreen(Size shown);
// The whole picture drawn upright at that size.
ImagePtr wholeDecodeFitted(const Image& whole);

}  // namespace qvs::test
