#pragma once
// The pixels behind an image: a Cairo image surface of 32-bit pixels with premultiplied
// alpha (native-endian ARGB). Three layouts, as the phone's bitmaps have them: RGBA with
// alpha, RGB without (the alpha byte is ignored) and 8-bit grey (kept as equal RGB values
// so that Cairo can draw it). A bitmap is written while it is built and then shared,
// read-only, by the images that use it.

#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace qvs {

enum class PixelFormat { RGBA, RGB, Gray };

// Where a bitmap's pixels live. Decoded pictures come and go by the hundred while lists scroll,
// decoded on several threads: from the heap (whose freed blocks the process keeps for reuse)
// they would leave freed holes scattered over the threads' arenas, so they take pages of their
// own, handed back to the kernel when the picture goes. Bitmaps made and dropped over and over
// at one size (the frames drawn) reuse the heap's blocks instead.
enum class BitmapPages { Heap, Own };

// One pixel, not premultiplied.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Bitmap {
public:
    // Largest side and pixel count accepted, so that a corrupt header cannot ask for gigabytes.
    static constexpr int kMaxSide = 30000;
    static constexpr long kMaxPixels = 120'000'000;

    // A bitmap of zeroes (transparent, or black without alpha); nothing for an empty or
    // oversized request or when memory runs out. With BitmapPages::Own, pixels from
    // kOwnPagesFrom bytes up get pages of their own.
    static std::shared_ptr<Bitmap> create(int width, int height, PixelFormat format,
                                          BitmapPages pages = BitmapPages::Heap);
    static constexpr long kOwnPagesFrom = 64 * 1024;

    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    bool hasAlpha() const { return format_ == PixelFormat::RGBA; }
    int stride() const { return stride_; }

    // Rows of native-endian 0xAARRGGBB words, premultiplied.
    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(data_ + static_cast<long>(y) * stride_); }
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(data_ + static_cast<long>(y) * stride_);
    }

    Rgba8 pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba8 p);

    // A copy in another (or the same) layout: grey takes the luminance, RGB drops the alpha
    // as the phone does when it draws into a bitmap without one (composited over black).
    std::shared_ptr<Bitmap> converted(PixelFormat format) const;

    // For drawing. Call markDirty() after writing pixels through row() once Cairo has used the
    // surface.
    cairo_surface_t* surface() const { return surface_; }
    void markDirty();
    // Finishes Cairo's pending drawing before the pixels are read through row().
    void flush() const;

    static std::uint32_t pack(Rgba8 p);
    static Rgba8 unpack(std::uint32_t word);

private:
    Bitmap() = default;

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    PixelFormat format_ = PixelFormat::RGBA;
    unsigned char* data_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
};

}  // namespace qvs
