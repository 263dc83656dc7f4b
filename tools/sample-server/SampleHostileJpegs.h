#pragma once
// The hostile mode's JPEGs, made once with libjpeg's encoder: progressive ones reshaped as an
// attacker would, small files that cost a decoder a gigabyte or half a minute, and an honest
// baseline one far larger than any view shows it.

#include <cstdint>
#include <string>

namespace qvs::sample {

class SampleHostileJpegs {
public:
    // The side the huge progressive picture declares: a CMYK picture that size is held as 960 MB
    // of coefficients by a decoder that reads it whole.
    static constexpr std::uint32_t kHugeProgressiveSide = 10954;
    // Scans of the many-scan picture, each a walk over its million pixels.
    static constexpr int kManyScans = 60000;
    // The large baseline picture's side: 64 million pixels, as the large PNG's.
    static constexpr std::uint32_t kLargeBaselineSide = 8000;

    // A progressive CMYK JPEG declaring kHugeProgressiveSide pixels square, under 1 MB (its
    // length is that of an honest picture's least, filled with comments).
    static const std::string& hugeProgressive();
    // A grey progressive JPEG of 1,024 pixels square whose last scan comes kManyScans times,
    // under 1 MB.
    static const std::string& manyScans();
    // A flat colour baseline JPEG of kLargeBaselineSide pixels square (about a MB), which declares
    // its size honestly and is read a row of blocks at a time.
    static const std::string& largeBaseline();
};

}  // namespace qvs::sample
