#pragma once
// The hostile mode's pictures: some names of the picture host (chosen by their hash, the same
// on every run) answer with a stream that never ends, with a declared size far past anything
// a phone could hold, with a small file that decodes to enormous pixel dimensions, with a
// progressive JPEG that a decoder holds whole (CMYK, 10,954 pixels square) or walks tens of
// thousands of times, with a PNG just within the pixel bound that is slow to decode, with a PNG
// far larger than any view shows it (8000 pixels square), or with a PNG whose rows run on past
// its header (16 x 16 pixels declared, a few MB that inflate to 3.6 GB).
//
// One shape for every picture (the options' hostilePictures) tries one way at a time: "large"
// (every picture the 8000-pixel PNG), "wide" (a 30000 x 4000 PNG of 8 MB) or "varied" (each name
// a huge PNG, a progressive JPEG, an 8000-pixel PNG, interlaced RGBA or not, a baseline JPEG of
// 8000 pixels square or a declared terabyte, and every picture link in every reply a new address,
// so that no picture is found in a cache).

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
struct Response;
}

namespace qvs::sample {

struct SamplePicture;

enum class SampleHostilePicture {
    None, Endless, HugeDeclared, Enormous, HugeProgressive, ManyScans, SlowPng, LargePng, NoisyWidePng,
    PastHeaderPng, InterlacedRgbaPng, LargeJpeg
};

class SampleHostilePictures {
public:
    static constexpr std::uint64_t kDeclaredBytes = std::uint64_t(1) << 40;
    // The enormous picture's sides: 900 million pixels in a file of a few hundred KB.
    static constexpr std::uint32_t kEnormousSide = 30000;
    // The slow PNG: 120 million pixels, the most the app decodes, a second and more of work.
    static constexpr std::uint32_t kSlowPngWidth = 30000, kSlowPngHeight = 4000;
    // The "wide" shape's PNG: the slow PNG's size with this much noise a row, 8 MB in all (as a
    // real picture that size might be), which a decode inflates row by row as a photo's.
    static constexpr std::size_t kNoisyRowBytes = 2000;
    // The large PNG's side: 64 million pixels, within the bound, for a view of a hundred.
    static constexpr std::uint32_t kLargePngSide = 8000;
    // The PNG past its header: the side its header declares, and the bytes of its rows, each
    // megabyte of zeros deflated to about a KB (some 3.6 GB in all).
    static constexpr std::uint32_t kPastHeaderSide = 16;
    static constexpr std::size_t kPastHeaderRowBytes = std::size_t(3500) << 10;

    // The kind of a name in the mixed mode (`shape` empty) or under one shape.
    static SampleHostilePicture kindOf(const std::string& name, const std::string& shape = {});
    // Whether `shape` is one of the shapes above (or empty).
    static bool isShape(const std::string& shape);
    // Fills the reply for a hostile name from the picture it stands for; false for another name.
    static bool serve(const std::string& name, const SamplePicture& picture, httplib::Response& response,
                      const std::string& shape = {});
    // Under the "varied" shape, every picture link in a reply (a text with "/pic/" in it) made an
    // address never sent before.
    static void varyLinks(nlohmann::json& reply, const std::string& shape);
    // A valid PNG (1-bit grey) of kEnormousSide pixels square, made once.
    static const std::string& enormousPng();
    // A valid white PNG of kSlowPngWidth x kSlowPngHeight, made once.
    static const std::string& slowPng();
    // The slow PNG with kNoisyRowBytes of noise a row, made once.
    static const std::string& noisyWidePng();
    // A valid white PNG of kLargePngSide pixels square, made once.
    static const std::string& largePng();
    // The large PNG's size interlaced (Adam7), 8-bit RGBA three quarters opaque, made once: a
    // decode reduces it pass by pass, holding sums for every block until the last pass.
    static const std::string& interlacedRgbaPng();
    // A PNG whose header declares kPastHeaderSide pixels square (8-bit grey) and whose rows,
    // kPastHeaderRowBytes of them, never end, made once.
    static const std::string& pastHeaderPng();
};

}  // namespace qvs::sample
