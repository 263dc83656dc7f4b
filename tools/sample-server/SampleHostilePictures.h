#pragma once
// The hostile mode's pictures: some names of the picture host (chosen by their hash, the same
// on every run) answer with a stream that never ends, with a declared size far past anything
// a phone could hold, with a small file that decodes to enormous pixel dimensions, with a
// progressive JPEG that a decoder holds whole (CMYK, 10,954 pixels square) or walks tens of
// thousands of times, or with a PNG just within the pixel bound that is slow to decode.

#include <cstdint>
#include <string>

namespace httplib {
struct Response;
}

namespace qvs::sample {

struct SamplePicture;

enum class SampleHostilePicture { None, Endless, HugeDeclared, Enormous, HugeProgressive, ManyScans, SlowPng };

class SampleHostilePictures {
public:
    static constexpr std::uint64_t kDeclaredBytes = std::uint64_t(1) << 40;
    // The enormous picture's sides: 900 million pixels in a file of a few hundred KB.
    static constexpr std::uint32_t kEnormousSide = 30000;
    // The slow PNG: 120 million pixels, the most the app decodes, a second and more of work.
    static constexpr std::uint32_t kSlowPngWidth = 30000, kSlowPngHeight = 4000;

    static SampleHostilePicture kindOf(const std::string& name);
    // Fills the reply for a hostile name from the picture it stands for; false for another name.
    static bool serve(const std::string& name, const SamplePicture& picture, httplib::Response& response);
    // A valid PNG (1-bit grey) of kEnormousSide pixels square, made once.
    static const std::string& enormousPng();
    // A valid white PNG of kSlowPngWidth x kSlowPngHeight, made once.
    static const std::string& slowPng();
};

}  // namespace qvs::sample
