/*
 * Serves pictures by name and takes uploads in. picture() checks the name, looks in a small cache,
 * then splits off a thumbnail width and either draws the picture from the numbers in its name or
 * reads it from the database, scaling it when a width was asked for. store() accepts a JPEG or PNG
 * by its header and returns the name that picture() later resolves. The cache and its order list
 * share one mutex, and database access takes the database's own lock; neither is held while pixels
 * are drawn or scaled.
 */
#include "tools/sample-server/SamplePictures.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <cairo.h>
#include <jpeglib.h>

#include "tools/sample-server/SampleAccounts.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::sample {

namespace {

// Counted in pictures, not bytes, with each thumbnail width an entry of its own.
constexpr std::size_t kCacheEntries = 256;
// The longest side accepted, checked against the header before a surface of that size is
// allocated.
constexpr int kMaxSide = 8000;
constexpr int kMinThumb = 16;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// RGB24 has no alpha: each pixel is a 32-bit word with red, green and blue in its low 24 bits. The
// deleter releases the surface on every return path.
Surface makeSurface(int width, int height) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
}

// Minimal EXIF block with one tag: the orientation.
std::string exifOrientation(int orientation) {
    // The numbers are big-endian, as the "MM" mark says. A SHORT fills only the first two of the
    // value field's four bytes, so the orientation sits in the second and two zeros follow.
    // Offsets count from "MM", not from the identifier.
    const unsigned char block[] = {'E', 'x', 'i', 'f', 0, 0,  // identifier
                                   'M', 'M', 0, 42, 0, 0, 0, 8,  // big-endian TIFF header, first IFD at 8
                                   0, 1,                        // one entry
                                   0x01, 0x12, 0, 3, 0, 0, 0, 1,  // orientation, SHORT, count 1
                                   0, static_cast<unsigned char>(orientation), 0, 0,
                                   0, 0, 0, 0};  // no next IFD
    return std::string(reinterpret_cast<const char*>(block), sizeof block);
}

std::string encodeJpeg(cairo_surface_t* surface, int orientation, int quality = 85) {
    // Pending drawing has to reach the memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Starting from null and zero makes libjpeg allocate and grow the buffer itself. The caller
    // then owns it: it is copied into the string after jpeg_finish_compress, when the size is
    // final, and released with free.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The marker has to come after jpeg_start_compress and before the first line of pixels.
    // Orientation 1 is the normal one and needs no marker.
    if (orientation > 1) {
        std::string exif = exifOrientation(orientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        // Rows lie stride bytes apart, which may be more than width * 4. The shifts read a pixel
        // as one native word, so the channel order holds on either endianness.
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + info.next_scanline * stride);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<unsigned char>(pixels[x] >> 16);
            row[x * 3 + 1] = static_cast<unsigned char>(pixels[x] >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(pixels[x]);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    std::free(out);
    return bytes;
}

// base has to stay the first member: libjpeg hands back a pointer to it, and jpegFailed casts that
// pointer to the whole struct.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, so this jumps back to the setjmp in decodeJpeg.
void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Decodes a JPEG into an RGB surface no wider than `maxWidth` (0: full size); its size alone
// when `headerOnly`.
struct Decoded {
    Surface surface{nullptr, &cairo_surface_destroy};
    int width = 0;
    int height = 0;
};

bool decodeJpeg(const std::string& bytes, bool headerOnly, int maxWidth, Decoded& decoded) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFailed;
    errors.base.output_message = [](j_common_ptr) {};
    jpeg_create_decompress(&info);
    // setjmp returns 0 at first and 1 when jpegFailed jumps here, so broken data ends as false
    // instead of libjpeg's default, which exits the process.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // These keep the full size from the header, even when the surface below is decoded smaller.
    decoded.width = static_cast<int>(info.image_width);
    decoded.height = static_cast<int>(info.image_height);
    if (headerOnly || decoded.width <= 0 || decoded.height <= 0 || decoded.width > kMaxSide ||
        decoded.height > kMaxSide) {
        jpeg_destroy_decompress(&info);
        return headerOnly && decoded.width > 0 && decoded.height > 0 && decoded.width <= kMaxSide &&
               decoded.height <= kMaxSide;
    }
    info.out_color_space = JCS_RGB;
    if (maxWidth > 0) {
        // Halves the decoding size while the result stays at least maxWidth wide, which saves work
        // and leaves the exact size to scaledJpeg. From a denominator of 1, a 2000 wide picture
        // wanted at 260 passes 1000 and 500 and stops, as 250 would be too narrow; it is decoded
        // at 500.
        while (info.scale_denom < 8 && static_cast<int>(info.image_width / (info.scale_denom * 2)) >= maxWidth)
            info.scale_denom *= 2;
    }
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    Surface surface = makeSurface(width, height);
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (info.output_scanline < info.output_height) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(data + info.output_scanline * stride);
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < width; ++x)
            pixels[x] = (std::uint32_t{row[x * 3]} << 16) | (std::uint32_t{row[x * 3 + 1]} << 8) | row[x * 3 + 2];
    }
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface.get());
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    decoded.surface = std::move(surface);
    return true;
}

// The size in a PNG's header; 0 when it has none.
bool pngSize(const std::string& bytes, int& width, int& height) {
    static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the signature (8) and the whole IHDR chunk (25), so the reads at 16 and 20 stay
    // inside the string.
    if (bytes.size() < 33 || std::memcmp(bytes.data(), signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto u32 = [&](std::size_t at) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    };
    // The cap keeps a huge unsigned size from turning negative as an int; it still fails the
    // kMaxSide test.
    width = static_cast<int>(std::min<std::uint32_t>(u32(16), 1u << 30));
    height = static_cast<int>(std::min<std::uint32_t>(u32(20), 1u << 30));
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// cairo returns a surface in an error state rather than null when decoding fails, so callers have
// to check its status.
Surface decodePng(const std::string& bytes) {
    struct Reader {
        const std::string* bytes;
        std::size_t at = 0;
    } reader{&bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            // cairo needs exactly the length it asks for, so a cut file is an error and not a
            // short read.
            if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    return Surface(surface, &cairo_surface_destroy);
}

// The picture scaled to `width` (never up), as a JPEG.
std::string scaledJpeg(cairo_surface_t* source, int width) {
    const int sourceWidth = cairo_image_surface_get_width(source);
    const int sourceHeight = cairo_image_surface_get_height(source);
    width = std::clamp(width, 1, sourceWidth);
    const int height = std::max(1, static_cast<int>(std::lround(double(sourceHeight) * width / sourceWidth)));
    Surface target = makeSurface(width, height);
    cairo_t* cr = cairo_create(target.get());
    // The target has no alpha, so transparent parts of a PNG come out white rather than black.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The scale has to be set before the source, because cairo fixes the source's place by the
    // transformation in force at that moment.
    cairo_scale(cr, double(width) / sourceWidth, double(height) / sourceHeight);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return encodeJpeg(target.get(), 1);
}

// "name.260" → ("name", 260); "name" → ("name", 0).
std::pair<std::string, int> splitThumb(const std::string& stem) {
    auto dot = stem.rfind('.');
    if (dot == std::string::npos) return {stem, 0};
    const std::string width = stem.substr(dot + 1);
    // Anything but one to four digits after the last dot belongs to the name itself. A small width
    // is raised: "name.7" gives ("name", 16).
    if (width.empty() || width.size() > 4 || width.find_first_not_of("0123456789") != std::string::npos)
        return {stem, 0};
    return {stem.substr(0, dot), std::max(kMinThumb, std::atoi(width.c_str()))};
}

}  // namespace

SamplePictures::SamplePictures(SampleDatabase& db) : db_(db) {}

// generated() parses this same pattern, so the two have to change together. For example, seed 7 at
// 600 by 800 with orientation 6 is "g7_600x800_o6.jpg".
std::string SamplePictures::sampleName(unsigned seed, int width, int height, int orientation) {
    return "g" + std::to_string(seed) + "_" + std::to_string(width) + "x" + std::to_string(height) + "_o" +
           std::to_string(orientation) + ".jpg";
}

// The width and height are those seen after turning: 600 by 800 with orientation 6 is drawn as 800
// by 600 pixels and marked to be turned. Colours and shapes come from the seed alone, with no
// clock or shared random state, so nothing has to be stored.
std::string SamplePictures::drawJpeg(unsigned seed, int width, int height, int orientation) {
    // Orientations 5 to 8 turn the picture a quarter: its stored pixels are the other way round.
    const bool turned = orientation >= 5 && orientation <= 8;
    const int rawWidth = turned ? height : width, rawHeight = turned ? width : height;
    Surface surface = makeSurface(rawWidth, rawHeight);
    cairo_t* cr = cairo_create(surface.get());
    // The unsigned product wraps around by design, and each shift picks eight of its bits as a
    // value from 0 to 1. Seed 1 gives the low byte 177, so channel(0) is about 0.69.
    auto channel = [&](unsigned shift) { return ((seed * 2654435761u) >> shift & 0xff) / 255.0; };
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, rawWidth, rawHeight);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.55 + 0.45 * channel(0), 0.45 + 0.4 * channel(8),
                                     0.5 + 0.5 * channel(16));
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.3 * channel(24), 0.2 + 0.3 * channel(4), 0.3 + 0.5 * channel(12));
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    // The lowest bit is set because this xorshift generator would stay at zero forever from a zero
    // state.
    unsigned state = seed | 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const int shapes = 3 + static_cast<int>(next() % 5);
    for (int i = 0; i < shapes; ++i) {
        cairo_set_source_rgba(cr, (next() % 256) / 255.0, (next() % 256) / 255.0, (next() % 256) / 255.0, 0.6);
        const double x = next() % std::max(1, rawWidth), y = next() % std::max(1, rawHeight);
        const double size = (20 + next() % 40) / 100.0 * std::min(rawWidth, rawHeight);
        if (next() % 2)
            cairo_arc(cr, x, y, size / 2, 0, 2 * M_PI);
        else
            cairo_rectangle(cr, x - size / 2, y - size / 3, size, size * 2 / 3);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    return encodeJpeg(surface.get(), orientation);
}

std::optional<SamplePicture> SamplePictures::picture(const std::string& name) {
    // Five characters are the least that leave a stem before ".jpg".
    if (name.size() < 5 || name.size() > 120 || name.compare(name.size() - 4, 4, ".jpg") != 0) return std::nullopt;
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.") != std::string::npos) return std::nullopt;
    {
        // The lock ends with this block, so a slow drawing does not hold up requests for other
        // names.
        std::lock_guard guard(cacheMutex_);
        if (auto found = cache_.find(name); found != cache_.end()) return SamplePicture{found->second, "image/jpeg"};
    }
    auto [stem, thumbWidth] = splitThumb(name.substr(0, name.size() - 4));
    auto picture = stem.starts_with("g") ? generated(stem, thumbWidth) : uploaded(stem, thumbWidth);
    // A hit is always answered as image/jpeg, so a PNG sent at full size must stay out of the
    // cache.
    if (picture && picture->mime == "image/jpeg") {
        std::lock_guard guard(cacheMutex_);
        // Two threads may have made the same picture; only the one whose emplace succeeds adds the
        // name, which keeps the order list free of duplicates. The oldest entry leaves first,
        // however often it was asked for.
        if (cache_.emplace(name, picture->bytes).second) cacheOrder_.push_back(name);
        if (cache_.size() > kCacheEntries) {
            cache_.erase(cacheOrder_.front());
            cacheOrder_.pop_front();
        }
    }
    return picture;
}

std::optional<SamplePicture> SamplePictures::generated(const std::string& stem, int thumbWidth) {
    unsigned seed = 0;
    int width = 0, height = 0, orientation = 0;
    char rest = 0;
    // Exactly four conversions must succeed; a fifth means characters were left after the
    // orientation.
    if (std::sscanf(stem.c_str(), "g%u_%dx%d_o%d%c", &seed, &width, &height, &orientation, &rest) != 4)
        return std::nullopt;
    if (width < 1 || height < 1 || width > 2000 || height > 2000 || orientation < 1 || orientation > 8)
        return std::nullopt;
    // The thumbnail is drawn at its own size, never larger than the named one: 600 by 800 at width
    // 260 gives a height of 347.
    if (thumbWidth > 0 && thumbWidth < width) {
        height = std::max(1, static_cast<int>(std::lround(double(height) * thumbWidth / width)));
        width = thumbWidth;
    }
    return SamplePicture{drawJpeg(seed, width, height, orientation), "image/jpeg"};
}

std::optional<SamplePicture> SamplePictures::uploaded(const std::string& stem, int thumbWidth) {
    std::string bytes, mime;
    {
        // The row is copied out inside this block, so decoding and scaling run without the
        // database lock.
        auto lock = db_.lock();
        SampleStatement query(db_, "SELECT data, mime FROM pictures WHERE name = ?1");
        query.with(stem);
        if (!query.step()) return std::nullopt;
        bytes = query.text(0);
        mime = query.text(1);
    }
    if (thumbWidth <= 0) return SamplePicture{bytes, mime};
    Decoded decoded;
    if (mime == "image/png") {
        decoded.surface = decodePng(bytes);
        if (cairo_surface_status(decoded.surface.get()) != CAIRO_STATUS_SUCCESS) return SamplePicture{bytes, mime};
    } else if (!decodeJpeg(bytes, false, thumbWidth, decoded)) {
        // Bytes that pass the header check in store() can still fail to decode; they are then sent
        // as they were uploaded.
        return SamplePicture{bytes, mime};
    }
    return SamplePicture{scaledJpeg(decoded.surface.get(), thumbWidth), "image/jpeg"};
}

std::optional<SampleUpload> SamplePictures::store(const std::string& bytes, long long userid) {
    int width = 0, height = 0;
    std::string mime;
    Decoded decoded;
    // Only the header is read here, so an upload with a good header and damaged pixels is still
    // stored.
    if (bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xff &&
        static_cast<unsigned char>(bytes[1]) == 0xd8 && decodeJpeg(bytes, true, 0, decoded)) {
        width = decoded.width;
        height = decoded.height;
        mime = "image/jpeg";
    } else if (pngSize(bytes, width, height)) {
        mime = "image/png";
    } else {
        return std::nullopt;
    }
    // The "u" keeps uploads apart from drawn pictures, whose names picture() knows by their
    // leading "g".
    SampleUpload upload{"u" + SampleAccounts::randomHex(12), width, height};
    auto lock = db_.lock();
    SampleTransaction transaction(db_);
    SampleStatement(db_, "INSERT INTO pictures (name, data, mime, width, height, userid) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .with(upload.name)
        .bindBlob(2, bytes)
        .bind(3, mime)
        .bind(4, width)
        .bind(5, height)
        .bind(6, userid)
        .run();
    transaction.commit();
    // The row holds the bare name, because picture() strips ".jpg" before it looks one up. A PNG
    // gets this ending too; its real kind is in the mime column.
    upload.name += ".jpg";
    return upload;
}

}  // namespace qvs::sample
