#pragma once
// Camera photos made in tests and benchmarks: a picture that compresses like a photo, and an
// EXIF block holding only the orientation tag, as a phone camera tags the way it was held.

#include <memory>
#include <string>
#include <string_view>

namespace qvs {
class Bitmap;
}

namespace qvs::test {

// Smooth shading, a bright diagonal band, fine stripes in the lower half and grain: enough
// detail that a filter's blur or ringing shows. The same pixels for the same size.
std::shared_ptr<Bitmap> cameraBitmap(int width, int height);

// The JPEG with an APP1 "Exif" segment whose IFD0 holds orientation `value` (1 to 8).
std::string withExifOrientation(std::string_view jpeg, int value);

}  // namespace qvs::test
