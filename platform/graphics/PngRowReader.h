#pragma once
// A PNG's rows handed on as its data inflates (libpng's progressive reader), each as 8-bit RGBA
// with its place in the picture: an interlaced picture's passes come as they are stored, so that
// no reader needs the whole picture to reduce it. The processor time is checked as the rows come,
// and data that inflates past the last row the header declares refuses the picture: a 16 x 16
// header before gigabytes of rows costs microseconds, not the gigabytes' inflation. Chunks no
// picture needs (texts, colour profiles) are skipped unread, and libpng's own memory is counted
// and bounded.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics/Bitmap.h"

namespace qvs {

struct PngHeader {
    std::uint32_t width = 0, height = 0;
    bool interlaced = false;
    // RGBA with an alpha channel or a transparent colour, Gray for grey without, else RGB.
    PixelFormat format = PixelFormat::RGB;
};

// `count` pixels (8-bit RGBA, not premultiplied) of the picture's row `y`, at x0, x0 + dx, ...
struct PngRow {
    const unsigned char* rgba;
    std::uint32_t y, x0, dx, count;
};

class PngRowReader {
public:
    // Called once the header is read, before any row; a text refuses the picture with it.
    using Begin = std::function<std::string(const PngHeader&)>;
    using Row = std::function<void(const PngRow&)>;

    // What libpng itself may hold for one picture: its rows (two of the widest, 240 KB), the
    // inflater's window and an ancillary chunk it buffers whole (at most its 8 MB bound).
    static constexpr std::size_t kMaxDecoderBytes = std::size_t(16) << 20;

    struct Result {
        std::string error;  // empty once every pixel came
        std::size_t mostDecoderBytes = 0;  // the most libpng held at once
    };
    // Reads every row of `bytes`, stopping past `seconds` of this thread's processor time.
    static Result read(std::string_view bytes, double seconds, const Begin& begin, const Row& row);
};

}  // namespace qvs
