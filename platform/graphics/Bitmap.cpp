/*
 * Holds pixels in a cairo image surface, 32 bits each with colour premultiplied by alpha, and
 * converts single pixels and whole bitmaps between formats. create() checks the size, picks the
 * memory and hands the surface to the Bitmap, whose destructor drops that reference. Code that
 * touches pixels directly calls flush() before reading what cairo drew and markDirty() after
 * writing. Formats other than RGBA read as opaque whatever their top byte holds.
 */
#include "platform/graphics/Bitmap.h"

#include <sys/mman.h>

#include <cstddef>

#include <cairo.h>

namespace qvs {

namespace {

struct OwnPages {
    void* base;
    std::size_t size;
};

// Cairo tells user data apart by the key's address; its content does not matter.
cairo_user_data_key_t ownPagesKey;

// Cairo calls this when the surface itself goes, so the pages outlast the Bitmap if someone else
// still holds a reference.
void releaseOwnPages(void* data) {
    auto* pages = static_cast<OwnPages*>(data);
    ::munmap(pages->base, pages->size);
    delete pages;
}

// A zeroed image surface, as cairo_image_surface_create() makes it, on pages of its own that
// go back to the kernel with the surface.
cairo_surface_t* createSurfaceOnOwnPages(cairo_format_t format, int width, int height) {
    const int stride = cairo_format_stride_for_width(format, width);
    // An invalid stride is negative and gives size 0, which takes the plain cairo path below.
    const std::size_t size = stride > 0 ? std::size_t(stride) * std::size_t(height) : 0;
    if (size < std::size_t(Bitmap::kOwnPagesFrom)) return cairo_image_surface_create(format, width, height);
    // Anonymous pages arrive zeroed, which matches what cairo's own allocation gives.
    void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return cairo_image_surface_create(format, width, height);
    auto* pages = new OwnPages{base, size};
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(base), format, width, height, stride);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(s, &ownPagesKey, pages, releaseOwnPages) != CAIRO_STATUS_SUCCESS) {
        // The surface goes before the memory it points at. Its user data was not attached, so the
        // pages are released by hand.
        cairo_surface_destroy(s);
        releaseOwnPages(pages);
        return cairo_image_surface_create(format, width, height);
    }
    return s;
}

}  // namespace

std::shared_ptr<Bitmap> Bitmap::create(int width, int height, PixelFormat format, BitmapPages pages) {
    // The product is taken in long, so the pixel limit is tested on a value that has not wrapped
    // in int.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<long>(width) * height > kMaxPixels) {
        return nullptr;
    }
    // RGB and Gray share one cairo format; a gray pixel is stored with three equal channels.
    cairo_format_t cf = format == PixelFormat::RGBA ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    cairo_surface_t* s = pages == BitmapPages::Own ? createSurfaceOnOwnPages(cf, width, height)
                                                   : cairo_image_surface_create(cf, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    std::shared_ptr<Bitmap> b(new Bitmap());
    b->width_ = width;
    b->height_ = height;
    b->format_ = format;
    b->surface_ = s;
    b->stride_ = cairo_image_surface_get_stride(s);
    b->data_ = cairo_image_surface_get_data(s);
    if (format != PixelFormat::RGBA) {
        // Keep the unused byte at 0xFF so that a pixel reads back opaque.
        for (int y = 0; y < height; ++y) {
            std::uint32_t* r = b->row(y);
            for (int x = 0; x < width; ++x) r[x] = 0xFF000000u;
        }
        // Cairo must be told about pixels written behind its back.
        cairo_surface_mark_dirty(s);
    }
    return b;
}

Bitmap::~Bitmap() {
    if (surface_) cairo_surface_destroy(surface_);
}

void Bitmap::markDirty() {
    cairo_surface_mark_dirty(surface_);
}

void Bitmap::flush() const {
    cairo_surface_flush(surface_);
}

// Premultiplies with rounding, which loses a little at low alpha: 200 at alpha 128 is stored as
// 100, and unpack() gives back 199.
std::uint32_t Bitmap::pack(Rgba8 p) {
    auto pm = [&](std::uint8_t c) { return static_cast<std::uint32_t>((c * p.a + 127) / 255); };
    return (std::uint32_t(p.a) << 24) | (pm(p.r) << 16) | (pm(p.g) << 8) | pm(p.b);
}

Rgba8 Bitmap::unpack(std::uint32_t w) {
    Rgba8 p;
    p.a = static_cast<std::uint8_t>(w >> 24);
    // Zero alpha keeps no colour and would divide by zero below.
    if (p.a == 0) return p;
    auto un = [&](std::uint32_t c) {
        std::uint32_t v = (c * 255 + p.a / 2) / p.a;
        // A colour byte above its alpha would pass 255: 200 at alpha 100 works out at 510.
        return static_cast<std::uint8_t>(v > 255 ? 255 : v);
    };
    p.r = un((w >> 16) & 0xFF);
    p.g = un((w >> 8) & 0xFF);
    p.b = un(w & 0xFF);
    return p;
}

Rgba8 Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    flush();
    std::uint32_t w = row(y)[x];
    // Cairo leaves the top byte of this format undefined, so it is set before unpacking.
    if (format_ != PixelFormat::RGBA) w |= 0xFF000000u;
    return unpack(w);
}

void Bitmap::setPixel(int x, int y, Rgba8 p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Alpha is dropped before packing, so the colour is kept at full strength: red 200 at alpha
    // 128 stores 200 here, while converted() to RGB gives 100.
    if (format_ != PixelFormat::RGBA) p.a = 255;
    if (format_ == PixelFormat::Gray) {
        // The weights add up to 256, so white stays 255 after the shift; adding 128 rounds. Pure
        // red gives 77.
        auto l = static_cast<std::uint8_t>((p.r * 77 + p.g * 150 + p.b * 29 + 128) >> 8);
        p.r = p.g = p.b = l;
    }
    row(y)[x] = pack(p);
}

std::shared_ptr<Bitmap> Bitmap::converted(PixelFormat format) const {
    auto out = create(width_, height_, format);
    if (!out) return nullptr;
    flush();
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* src = row(y);
        std::uint32_t* dst = out->row(y);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t w = src[x];
            if (format_ != PixelFormat::RGBA) w |= 0xFF000000u;
            switch (format) {
            case PixelFormat::RGBA:
                dst[x] = w;
                break;
            case PixelFormat::RGB:
                // Premultiplied colour is the colour over black.
                dst[x] = w | 0xFF000000u;
                break;
            case PixelFormat::Gray: {
                // These channels are premultiplied, so the gray is also over black: white at alpha
                // 128 becomes gray 128.
                std::uint32_t r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
                std::uint32_t l = (r * 77 + g * 150 + b * 29 + 128) >> 8;
                dst[x] = 0xFF000000u | (l << 16) | (l << 8) | l;
                break;
            }
            }
        }
    }
    out->markDirty();
    return out;
}

}  // namespace qvs
