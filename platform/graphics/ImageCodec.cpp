#include "platform/graphics/ImageCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <ctime>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/foundation/InputLimits.h"

namespace qvs::ImageCodec {

namespace {

bool littleEndian() {
    const std::uint16_t one = 1;
    return *reinterpret_cast<const std::uint8_t*>(&one) == 1;
}

// libjpeg reports fatal errors through error_exit, which must not return: we jump back to
// the caller. Every C++ object of the calling function is created before the jump target.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpegEmitMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) err->truncated = true;
}

void jpegOutputMessage(j_common_ptr) {}

void initJpegError(JpegError& err) {
    jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegEmitMessage;
    err.mgr.output_message = jpegOutputMessage;
    err.message[0] = '\0';
    err.truncated = false;
}

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace

// The sanitized Debug build (the tests and fuzzing) decodes about ten times slower: the same
// pictures pass there as in the app.
double decodeSeconds(DecodeBudget budget) {
    const double kept = budget == DecodeBudget::Kept ? kKeptDecodeMargin : 1;
#if defined(__SANITIZE_ADDRESS__)
    return limits::kMaxPictureDecodeSeconds * kept * 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return limits::kMaxPictureDecodeSeconds * kept * 10;
#endif
#endif
    return limits::kMaxPictureDecodeSeconds * kept;
}

namespace {

// Stops a decode past the scans or the processor time one picture may cost. libjpeg calls the
// monitor between scans and rows, through which every long decode passes.
struct JpegBudget {
    jpeg_progress_mgr mgr;
    double startCpu;
    double seconds;
};

void jpegStopWith(j_common_ptr cinfo, const char* reason) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", reason);
    std::longjmp(err->jump, 1);
}

void jpegProgress(j_common_ptr cinfo) {
    auto* budget = reinterpret_cast<JpegBudget*>(cinfo->progress);
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > limits::kMaxJpegScans) jpegStopWith(cinfo, "too many scans");
    if (threadCpuSeconds() - budget->startCpu > budget->seconds)
        jpegStopWith(cinfo, "picture too slow to decode");
}

// The coefficients kept for the whole picture when it comes in several scans, by the size of
// each component in whole blocks (and whole MCUs of blocks); 0 for a single-scan file, which
// is decoded a row of blocks at a time.
std::size_t jpegCoefficientBytes(j_decompress_ptr cinfo) {
    if (!jpeg_has_multiple_scans(cinfo)) return 0;
    std::size_t total = 0;
    for (int ci = 0; ci < cinfo->num_components; ++ci) {
        const jpeg_component_info& c = cinfo->comp_info[ci];
        auto roundUp = [](std::size_t n, int step) { return (n + std::size_t(step) - 1) / std::size_t(step) * std::size_t(step); };
        total += roundUp(c.width_in_blocks, c.h_samp_factor) * roundUp(c.height_in_blocks, c.v_samp_factor) *
                 DCTSIZE2 * sizeof(JCOEF);
    }
    return total;
}

// What the decoder may reserve beside the coefficients: a few rows of the widest picture.
constexpr std::size_t kJpegWorkingBytes = std::size_t(16) << 20;

std::uint16_t read16(const unsigned char* p, bool big) {
    return big ? std::uint16_t((p[0] << 8) | p[1]) : std::uint16_t((p[1] << 8) | p[0]);
}

std::uint32_t read32(const unsigned char* p, bool big) {
    return big ? (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3]
               : (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// The orientation tag of IFD0 of an APP1 "Exif" payload; 0 when absent or malformed.
int orientationFromApp1(const unsigned char* data, std::size_t size) {
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) return 0;
    const unsigned char* tiff = data + 6;
    std::size_t len = size - 6;
    bool big;
    if (tiff[0] == 'M' && tiff[1] == 'M') big = true;
    else if (tiff[0] == 'I' && tiff[1] == 'I') big = false;
    else return 0;
    if (read16(tiff + 2, big) != 42) return 0;
    std::uint32_t ifd = read32(tiff + 4, big);
    if (ifd > len || len - ifd < 2) return 0;
    std::uint16_t count = read16(tiff + ifd, big);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t entry = std::size_t(ifd) + 2 + std::size_t(i) * 12;
        if (entry + 12 > len) return 0;
        if (read16(tiff + entry, big) != 0x0112) continue;
        std::uint16_t type = read16(tiff + entry + 2, big);
        if (type != 3) return 0;  // SHORT
        int value = read16(tiff + entry + 8, big);
        return value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

// Calls `visit(marker, payload, payloadSize)` for each marker segment of a JPEG before its first
// scan until one returns true; stops at a cut segment. Stray bytes between segments are skipped,
// as the decoder skips them.
template <class Visit>
void visitJpegSegments(std::string_view jpeg, Visit visit) {
    if (jpeg.size() < 3 || static_cast<unsigned char>(jpeg[0]) != 0xFF || static_cast<unsigned char>(jpeg[1]) != 0xD8)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.data());
    std::size_t n = jpeg.size(), i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) { ++i; continue; }
        unsigned char marker = p[i + 1];
        if (marker == 0xFF) { ++i; continue; }
        // A stuffed zero is no marker; TEM and the restarts stand alone, without a length.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { i += 2; continue; }
        if (marker == 0xDA || marker == 0xD9) return;
        std::size_t len = (std::size_t(p[i + 2]) << 8) | p[i + 3];
        if (len < 2 || i + 2 + len > n) return;
        if (visit(marker, p + i + 4, len - 2)) return;
        i += 2 + len;
    }
}

// The largest block side whose averages still cover `box` pixels of `side` (the last block may
// be narrower, so the reduced side is rounded up); 1 when the box is the whole side or more.
int coveringBlocks(double side, int box) {
    if (box <= 1) return int(std::min(side, double(Bitmap::kMaxSide)));
    return std::max(1, int(std::min((side - 1) / double(box - 1), double(Bitmap::kMaxSide))));
}

// Whether a PNG's header says its rows come interlaced (in passes over the whole picture).
bool pngInterlaced(std::string_view png) {
    return png.size() > 28 && static_cast<unsigned char>(png[28]) != 0;
}

// A picture cannot hold more pixels than its data can describe, so a file of a few bytes that
// declares a giant picture is refused before memory and time go into it. Huffman-coded JPEG
// spends at least one bit on every 8 x 8 block of every component (at most 512 pixels a byte,
// for grey); deflate expands at most about 1032 times and a 1-bit PNG row holds 8 pixels a
// byte. The bounds below leave twice that, so every real photo and screenshot passes.
constexpr long kJpegPixelsPerByte = 1024;
constexpr long kPngPixelsPerByte = 2 * 1032 * 8;

bool tooLarge(unsigned width, unsigned height, std::size_t bytes, long pixelsPerByte) {
    if (width > unsigned(Bitmap::kMaxSide) || height > unsigned(Bitmap::kMaxSide)) return true;
    long pixels = long(width) * long(height);
    return pixels > Bitmap::kMaxPixels || pixels / pixelsPerByte > long(bytes);
}

// Adobe writes CMYK JPEGs inverted; converted over white without colour management.
void cmykRowToRgb(const unsigned char* src, std::uint32_t* dst, int width, bool inverted) {
    for (int x = 0; x < width; ++x) {
        int c = src[4 * x], m = src[4 * x + 1], y = src[4 * x + 2], k = src[4 * x + 3];
        if (!inverted) { c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k; }
        std::uint32_t r = std::uint32_t(c * k / 255), g = std::uint32_t(m * k / 255), b = std::uint32_t(y * k / 255);
        dst[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// The longer side, in pixels, of a picture stored `width` x `height` once brought within the
// bounds (its proportions kept; `swapped` when it is displayed turned a quarter); its own longer
// side when it is within them already.
unsigned longerSideWithin(unsigned width, unsigned height, bool swapped, const PictureBounds& bounds) {
    const std::uint64_t longer = std::max(width, height);
    const std::uint64_t shownWidth = swapped ? height : width, shownHeight = swapped ? width : height;
    std::uint64_t side = longer;
    if (bounds.maxSide > 0) side = std::min<std::uint64_t>(side, unsigned(bounds.maxSide));
    if (bounds.boxWidth > 0 && shownWidth > unsigned(bounds.boxWidth))
        side = std::min(side, longer * unsigned(bounds.boxWidth) / shownWidth);
    if (bounds.boxHeight > 0 && shownHeight > unsigned(bounds.boxHeight))
        side = std::min(side, longer * unsigned(bounds.boxHeight) / shownHeight);
    if (bounds.coverWidth > 0 && bounds.coverHeight > 0 && shownWidth > 0 && shownHeight > 0) {
        // The side at which both of the picture's sides reach the box's, rounded up.
        const std::uint64_t byWidth = (longer * unsigned(bounds.coverWidth) + shownWidth - 1) / shownWidth;
        const std::uint64_t byHeight = (longer * unsigned(bounds.coverHeight) + shownHeight - 1) / shownHeight;
        // A picture much longer than its view shows only a sliver of itself there: past twice the
        // view's longer side the sliver is enlarged instead (a 30000 x 4000 panorama in a square
        // thumbnail of 196 pixels is 392 pixels wide, not 1470).
        const std::uint64_t most = 2 * std::uint64_t(std::max(bounds.coverWidth, bounds.coverHeight));
        side = std::min({side, std::max(byWidth, byHeight), most});
    }
    return unsigned(std::max<std::uint64_t>(side, 1));
}

bool coversABox(const PictureBounds& bounds) { return bounds.coverWidth > 0 && bounds.coverHeight > 0; }

struct JpegDecodeState {
    std::shared_ptr<Bitmap> bitmap;
    std::vector<unsigned char> scratch;
    int orientation = 0;
    int storedWidth = 0, storedHeight = 0;
    int minUprightWidth = 0;  // 0: the full size
    int minShorterSide = 0;   // 0: the full size
    int coverWidth = 0, coverHeight = 0;  // stored pixels; 0: the full size
    PictureBounds bounds;     // none: the full size
    DecodeBudget budget = DecodeBudget::Received;
};

// Only the halving steps: libjpeg-turbo vectorises those reduced transforms.
void chooseReduction(jpeg_decompress_struct& cinfo, const JpegDecodeState& state) {
    if (state.coverWidth > 0 || state.coverHeight > 0) {
        // The most reduction whose picture (each side rounded up, as libjpeg does) still covers the box.
        for (unsigned denom : {8u, 4u, 2u}) {
            if ((cinfo.image_width + denom - 1) / denom >= unsigned(state.coverWidth) &&
                (cinfo.image_height + denom - 1) / denom >= unsigned(state.coverHeight)) {
                cinfo.scale_num = 1;
                cinfo.scale_denom = denom;
                return;
            }
        }
        return;
    }
    const PictureBounds& bounds = state.bounds;
    if (bounds.maxSide > 0 || bounds.boxWidth > 0 || bounds.boxHeight > 0) {
        // The least reduction that brings the picture within the bounds (at most an eighth).
        unsigned longer = std::max(cinfo.image_width, cinfo.image_height);
        unsigned within = longerSideWithin(cinfo.image_width, cinfo.image_height,
                                           Image::swapsSides(orientationFromExif(state.orientation)), bounds);
        if (coversABox(bounds)) {
            // The most reduction that still covers the view: what is left is resampled.
            for (unsigned denom : {8u, 4u, 2u}) {
                if ((longer + denom - 1) / denom >= within) {
                    cinfo.scale_num = 1;
                    cinfo.scale_denom = denom;
                    return;
                }
            }
            return;
        }
        for (unsigned denom : {1u, 2u, 4u, 8u}) {
            if ((longer + denom - 1) / denom <= within || denom == 8) {
                cinfo.scale_num = 1;
                cinfo.scale_denom = denom;
                return;
            }
        }
    }
    if (state.minShorterSide > 0) {
        unsigned shorter = std::min(cinfo.image_width, cinfo.image_height);
        for (unsigned denom : {8u, 4u, 2u}) {
            if (shorter / denom >= unsigned(state.minShorterSide)) {
                cinfo.scale_num = 1;
                cinfo.scale_denom = denom;
                return;
            }
        }
        return;
    }
    if (state.minUprightWidth <= 0) return;
    bool swapped = Image::swapsSides(orientationFromExif(state.orientation));
    unsigned upright = swapped ? cinfo.image_height : cinfo.image_width;
    for (unsigned denom : {8u, 4u, 2u}) {
        if ((upright + denom - 1) / denom >= unsigned(state.minUprightWidth)) {
            cinfo.scale_num = 1;
            cinfo.scale_denom = denom;
            return;
        }
    }
}

// Returns an empty string on success.
std::string decodeJpegInto(std::string_view bytes, JpegDecodeState& state) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    initJpegError(err);
    cinfo.err = &err.mgr;
    JpegBudget budget{};
    budget.mgr.progress_monitor = jpegProgress;
    budget.startCpu = threadCpuSeconds();
    budget.seconds = decodeSeconds(state.budget);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        state.bitmap.reset();
        return std::string("JPEG: ") + err.message;
    }
    jpeg_create_decompress(&cinfo);
    // Past this the decoder stops with an error (it has no backing store) rather than grow.
    cinfo.mem->max_memory_to_use = long(limits::kMaxJpegCoefficientBytes + kJpegWorkingBytes);
    cinfo.progress = &budget.mgr;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);

    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1) {
            state.orientation = orientationFromApp1(m->data, m->data_length);
            if (state.orientation) break;
        }
    }

    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    bool gray = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    if (cmyk) cinfo.out_color_space = JCS_CMYK;
    else cinfo.out_color_space = littleEndian() ? JCS_EXT_BGRX : JCS_EXT_XRGB;

    if (tooLarge(cinfo.image_width, cinfo.image_height, bytes.size(), kJpegPixelsPerByte)) {
        jpeg_destroy_decompress(&cinfo);
        return "JPEG: picture too large";
    }
    if (jpegCoefficientBytes(&cinfo) > limits::kMaxJpegCoefficientBytes) {
        jpeg_destroy_decompress(&cinfo);
        return "JPEG: progressive picture too large";
    }
    state.storedWidth = int(cinfo.image_width);
    state.storedHeight = int(cinfo.image_height);
    chooseReduction(cinfo, state);
    jpeg_start_decompress(&cinfo);
    state.bitmap = Bitmap::create(int(cinfo.output_width), int(cinfo.output_height),
                                  gray ? PixelFormat::Gray : PixelFormat::RGB, BitmapPages::Own);
    if (!state.bitmap) {
        jpeg_destroy_decompress(&cinfo);
        return "JPEG: cannot allocate the picture";
    }
    if (cmyk) state.scratch.resize(std::size_t(cinfo.output_width) * 4);
    bool inverted = cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = int(cinfo.output_scanline);
        auto* rowPtr = reinterpret_cast<unsigned char*>(state.bitmap->row(y));
        JSAMPROW target = cmyk ? state.scratch.data() : rowPtr;
        jpeg_read_scanlines(&cinfo, &target, 1);
        if (cmyk) cmykRowToRgb(state.scratch.data(), state.bitmap->row(y), int(cinfo.output_width), inverted);
        if (err.truncated) break;
    }
    if (err.truncated) {
        jpeg_destroy_decompress(&cinfo);
        state.bitmap.reset();
        return "JPEG: data ends before the picture does";
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    state.bitmap->markDirty();
    return {};
}

struct JpegEncodeState {
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    std::vector<unsigned char> row;
};

std::string encodeJpegFrom(const Bitmap& bmp, int quality, JpegEncodeState& state) {
    jpeg_compress_struct cinfo;
    JpegError err;
    initJpegError(err);
    cinfo.err = &err.mgr;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return std::string("JPEG: ") + err.message;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &state.out, &state.outSize);
    cinfo.image_width = JDIMENSION(bmp.width());
    cinfo.image_height = JDIMENSION(bmp.height());
    bool gray = bmp.format() == PixelFormat::Gray;
    // Colour rows go in as they are stored; premultiplied colour means transparent parts come
    // out black, as on the phone.
    cinfo.input_components = gray ? 1 : 4;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : littleEndian() ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    if (gray) state.row.resize(std::size_t(bmp.width()));
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::uint32_t* src = bmp.row(int(cinfo.next_scanline));
        JSAMPROW r;
        if (gray) {
            for (int x = 0; x < bmp.width(); ++x) state.row[std::size_t(x)] = static_cast<unsigned char>(src[x] & 0xFF);
            r = state.row.data();
        } else {
            r = const_cast<JSAMPROW>(reinterpret_cast<const unsigned char*>(src));
        }
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return {};
}


// libpng reports fatal errors through its error function, which must not return.
struct PngReadState {
    std::jmp_buf jump;
    char message[200];
    const unsigned char* data;
    std::size_t size;
    std::size_t offset;
};

void pngReadError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "broken picture");
    std::longjmp(state->jump, 1);
}

void pngReadWarning(png_structp, png_const_charp) {}

void pngReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (length > state->size - state->offset) png_error(png, "data ends before the picture does");
    std::memcpy(out, state->data + state->offset, length);
    state->offset += length;
}

// Whether the size the header declares is past the bounds; false when there is no header.
bool pngPastBounds(std::string_view bytes, const PictureBounds& bounds) {
    if (bytes.size() < 24) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint32_t width = read32(p + 16, true), height = read32(p + 20, true);
    PictureBounds reading = bounds;
    // An interlaced picture cannot be read in blocks: one the screen may show whole is decoded
    // whole and resampled to its view.
    if (bytes.size() > 28 && p[28] != 0) reading.coverWidth = reading.coverHeight = 0;
    return longerSideWithin(width, height, false, reading) < std::max(width, height);
}

// The rows of a PNG read one at a time and averaged in blocks of `factor` x `factor` pixels
// as they come, so that only the reduced picture is ever held: a PNG of a few KB may declare a
// hundred million pixels. Interlaced pictures come in passes over the whole picture and cannot
// be read this way: they are refused here. Returns an empty string on success.
struct PngReducedState {
    std::shared_ptr<Bitmap> bitmap;
    std::vector<unsigned char> row;
    std::vector<std::uint64_t> sums;  // per output pixel: r*a, g*a, b*a, a
    int storedWidth = 0, storedHeight = 0;
};

// `blocks`, when given, is the side of the blocks instead of what the bounds ask.
std::string decodePngReducedInto(std::string_view bytes, const PictureBounds& bounds, DecodeBudget budget,
                                 PngReducedState& out, int blocks = 0) {
    PngReadState io{};
    io.data = reinterpret_cast<const unsigned char*>(bytes.data());
    io.size = bytes.size();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, pngReadError, pngReadWarning);
    if (!png) return "PNG: cannot read";
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(io.jump)) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        out.bitmap.reset();
        return std::string("PNG: ") + io.message;
    }
    png_set_read_fn(png, &io, pngReadFromMemory);
    png_set_sig_bytes(png, 0);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (tooLarge(width, height, bytes.size(), kPngPixelsPerByte)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "PNG: picture too large";
    }
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "PNG: interlaced picture too large to show";
    }
    int type = png_get_color_type(png, info);
    bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    bool colour = (type & PNG_COLOR_MASK_COLOR) != 0;
    // Every picture as 8-bit RGBA rows.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);

    const int factor = blocks > 0 ? std::min(blocks, int(std::max(width, height)))
                                  : std::max(1, int(std::max(width, height) / longerSideWithin(width, height, false, bounds)));
    const int outWidth = int((width + unsigned(factor) - 1) / unsigned(factor));
    const int outHeight = int((height + unsigned(factor) - 1) / unsigned(factor));
    PixelFormat format = alpha ? PixelFormat::RGBA : colour ? PixelFormat::RGB : PixelFormat::Gray;
    out.bitmap = Bitmap::create(outWidth, outHeight, format, BitmapPages::Own);
    if (!out.bitmap) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "PNG: cannot allocate the picture";
    }
    out.row.resize(std::size_t(width) * 4);
    out.sums.assign(std::size_t(outWidth) * 4, 0);
    auto flush = [&](int y, std::uint64_t rows) {
        std::uint32_t* d = out.bitmap->row(y);
        for (int x = 0; x < outWidth; ++x) {
            std::uint64_t* sum = &out.sums[std::size_t(x) * 4];
            std::uint64_t columns = std::min<std::uint64_t>(unsigned(factor), width - unsigned(x) * unsigned(factor));
            std::uint64_t count = columns * rows;
            Rgba8 px;
            if (sum[3] > 0) {
                px = {std::uint8_t(sum[0] / sum[3]), std::uint8_t(sum[1] / sum[3]), std::uint8_t(sum[2] / sum[3]),
                      std::uint8_t(sum[3] / count)};
            }
            if (format != PixelFormat::RGBA) px.a = 255;
            d[x] = Bitmap::pack(px);
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
    };
    const double startCpu = threadCpuSeconds();
    const double seconds = decodeSeconds(budget);
    for (png_uint_32 y = 0; y < height; ++y) {
        if (y % 32 == 0 && threadCpuSeconds() - startCpu > seconds)
            png_error(png, "picture too slow to decode");
        png_read_row(png, out.row.data(), nullptr);
        for (png_uint_32 x = 0; x < width; ++x) {
            const unsigned char* p = &out.row[std::size_t(x) * 4];
            std::uint64_t* sum = &out.sums[std::size_t(x / unsigned(factor)) * 4];
            sum[0] += std::uint64_t(p[0]) * p[3];
            sum[1] += std::uint64_t(p[1]) * p[3];
            sum[2] += std::uint64_t(p[2]) * p[3];
            sum[3] += p[3];
        }
        if ((y + 1) % unsigned(factor) == 0 || y + 1 == height)
            flush(int(y / unsigned(factor)), y % unsigned(factor) + 1);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    out.storedWidth = int(width);
    out.storedHeight = int(height);
    out.bitmap->markDirty();
    return {};
}
}  // namespace

Format sniff(std::string_view bytes) {
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
        return Format::JPEG;
    }
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return Format::PNG;
    return Format::Unknown;
}

Decoded decode(std::string_view bytes, double scale) {
    switch (sniff(bytes)) {
    case Format::JPEG: return decodeJPEG(bytes, scale);
    case Format::PNG: return decodePNG(bytes, scale);
    case Format::Unknown: break;
    }
    return {nullptr, bytes.empty() ? "no picture data" : "not a JPEG or PNG picture"};
}

ImageOrientation orientationFromExif(int value) {
    switch (value) {
    case 2: return ImageOrientation::UpMirrored;
    case 3: return ImageOrientation::Down;
    case 4: return ImageOrientation::DownMirrored;
    case 5: return ImageOrientation::LeftMirrored;
    case 6: return ImageOrientation::Right;
    case 7: return ImageOrientation::RightMirrored;
    case 8: return ImageOrientation::Left;
    default: return ImageOrientation::Up;
    }
}

Decoded decodeJPEG(std::string_view bytes, double scale) {
    return decodeJPEGReduced(bytes, 0, scale);
}

Decoded decodeJPEGReduced(std::string_view bytes, int minUprightWidth, double scale) {
    if (sniff(bytes) != Format::JPEG) return {nullptr, "JPEG: not a JPEG picture"};
    JpegDecodeState state;
    state.minUprightWidth = minUprightWidth;
    std::string error = decodeJpegInto(bytes, state);
    if (!error.empty() || !state.bitmap) return {nullptr, error.empty() ? "JPEG: no picture" : error};
    return {Image::make(std::move(state.bitmap), scale, orientationFromExif(state.orientation)), {},
            state.storedWidth, state.storedHeight};
}

Decoded decodeCovering(std::string_view bytes, int minSide) {
    if (sniff(bytes) != Format::JPEG) return decode(bytes);
    JpegDecodeState state;
    state.minShorterSide = minSide;
    std::string error = decodeJpegInto(bytes, state);
    if (!error.empty() || !state.bitmap) return {nullptr, error.empty() ? "JPEG: no picture" : error};
    return {Image::make(std::move(state.bitmap), 1, orientationFromExif(state.orientation)), {}, state.storedWidth,
            state.storedHeight};
}

Decoded decodeWithin(std::string_view bytes, PictureBounds bounds, double scale, DecodeBudget budget) {
    Decoded decoded;
    if (sniff(bytes) == Format::JPEG) {
        JpegDecodeState state;
        state.bounds = bounds;
        state.budget = budget;
        std::string error = decodeJpegInto(bytes, state);
        if (!error.empty() || !state.bitmap) return {nullptr, error.empty() ? "JPEG: no picture" : error};
        // The reduced pixels keep the picture's size in points.
        double reducedScale = scale * state.bitmap->width() / std::max(state.storedWidth, 1);
        decoded = {Image::make(std::move(state.bitmap), reducedScale, orientationFromExif(state.orientation)), {},
                   state.storedWidth, state.storedHeight};
    } else if (sniff(bytes) == Format::PNG && pngPastBounds(bytes, bounds)) {
        PngReducedState state;
        std::string error = decodePngReducedInto(bytes, bounds, budget, state);
        if (!error.empty() || !state.bitmap) return {nullptr, error.empty() ? "PNG: no picture" : error};
        double reducedScale = scale * state.bitmap->width() / std::max(state.storedWidth, 1);
        decoded = {Image::make(std::move(state.bitmap), reducedScale), {}, state.storedWidth, state.storedHeight};
    } else {
        decoded = decode(bytes, scale);
    }
    if (!decoded) return decoded;
    // What the reduced decode could not reach (a PNG between whole blocks, or a JPEG over eight
    // times the bound) is resampled down, still keeping the size in points.
    const unsigned width = unsigned(decoded.image->pixelWidth()), height = unsigned(decoded.image->pixelHeight());
    const unsigned longer = std::max(width, height);
    const unsigned within = longerSideWithin(width, height, Image::swapsSides(decoded.image->orientation()), bounds);
    if (within < longer) {
        double fraction = double(within) / longer;
        if (auto smaller = decoded.image->drawnUpright(decoded.image->size(), decoded.image->scale() * fraction))
            decoded.image = smaller;
        else
            return {nullptr, "cannot scale the picture down"};
    }
    return decoded;
}

Decoded decodeCoveringBox(std::string_view bytes, int boxWidth, int boxHeight, DecodeBudget budget) {
    boxWidth = std::max(boxWidth, 1);
    boxHeight = std::max(boxHeight, 1);
    if (sniff(bytes) == Format::JPEG) {
        JpegDecodeState state;
        state.coverWidth = boxWidth;
        state.coverHeight = boxHeight;
        state.budget = budget;
        std::string error = decodeJpegInto(bytes, state);
        if (!error.empty() || !state.bitmap) return {nullptr, error.empty() ? "JPEG: no picture" : error};
        return {Image::make(std::move(state.bitmap), 1, orientationFromExif(state.orientation)), {},
                state.storedWidth, state.storedHeight};
    }
    // The widest blocks whose averages still cover the box; an interlaced PNG cannot be read a
    // row at a time and comes whole.
    const std::optional<Size> stored = headerSize(bytes);
    if (sniff(bytes) == Format::PNG && stored && !pngInterlaced(bytes)) {
        const int blocks = std::min(coveringBlocks(stored->width, boxWidth), coveringBlocks(stored->height, boxHeight));
        if (blocks > 1) {
            PngReducedState state;
            std::string error = decodePngReducedInto(bytes, PictureBounds{}, budget, state, blocks);
            if (!error.empty() || !state.bitmap) return {nullptr, error.empty() ? "PNG: no picture" : error};
            return {Image::make(std::move(state.bitmap)), {}, state.storedWidth, state.storedHeight};
        }
    }
    return decode(bytes);
}

int exifOrientation(std::string_view jpegBytes) {
    int found = 0;
    visitJpegSegments(jpegBytes, [&](unsigned char marker, const unsigned char* data, std::size_t size) {
        if (marker == 0xE1) found = orientationFromApp1(data, size);
        return found != 0;
    });
    return found;
}

std::optional<Size> headerSize(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint32_t width = 0, height = 0;
    if (sniff(bytes) == Format::PNG) {
        if (bytes.size() < 24 || std::memcmp(p + 12, "IHDR", 4) != 0) return std::nullopt;
        width = read32(p + 16, true);
        height = read32(p + 20, true);
    } else {
        visitJpegSegments(bytes, [&](unsigned char marker, const unsigned char* data, std::size_t size) {
            // Every start-of-frame marker (0xC0 to 0xCF but the tables 0xC4, 0xC8 and 0xCC): the
            // sample precision, then the height and the width.
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (!frame || size < 5) return false;
            height = read16(data + 1, true);
            width = read16(data + 3, true);
            return true;
        });
    }
    if (width == 0 || height == 0 || width > unsigned(Bitmap::kMaxSide) || height > unsigned(Bitmap::kMaxSide))
        return std::nullopt;
    return Size{double(width), double(height)};
}

Decoded decodePNG(std::string_view bytes, double scale) {
    if (sniff(bytes) != Format::PNG) return {nullptr, "PNG: not a PNG picture"};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        std::string e = std::string("PNG: ") + png.message;
        png_image_free(&png);
        return {nullptr, e};
    }
    if (tooLarge(png.width, png.height, bytes.size(), kPngPixelsPerByte)) {
        png_image_free(&png);
        return {nullptr, "PNG: picture too large"};
    }
    bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    bool colour = (png.format & PNG_FORMAT_FLAG_COLOR) != 0;
    PixelFormat format = alpha ? PixelFormat::RGBA : colour ? PixelFormat::RGB : PixelFormat::Gray;
    png.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> buffer;
    std::size_t size = PNG_IMAGE_SIZE(png);
    buffer.resize(size);
    if (!png_image_finish_read(&png, nullptr, buffer.data(), 0, nullptr)) {
        std::string e = std::string("PNG: ") + png.message;
        png_image_free(&png);
        return {nullptr, e};
    }
    auto bitmap = Bitmap::create(int(png.width), int(png.height), format, BitmapPages::Own);
    if (!bitmap) return {nullptr, "PNG: cannot allocate the picture"};
    for (int y = 0; y < bitmap->height(); ++y) {
        const unsigned char* s = buffer.data() + std::size_t(y) * png.width * 4;
        std::uint32_t* d = bitmap->row(y);
        for (int x = 0; x < bitmap->width(); ++x) {
            Rgba8 px{s[4 * x], s[4 * x + 1], s[4 * x + 2], s[4 * x + 3]};
            if (format != PixelFormat::RGBA) px.a = 255;
            d[x] = Bitmap::pack(px);
        }
    }
    bitmap->markDirty();
    return {Image::make(std::move(bitmap), scale), {}, int(png.width), int(png.height)};
}

std::optional<std::string> encodeJPEG(const Image& image, double quality) {
    auto bmp = image.uprightBitmap();
    if (!bmp) return std::nullopt;
    if (!(quality >= 0)) quality = 0;
    if (quality > 1) quality = 1;
    JpegEncodeState state;
    std::string error = encodeJpegFrom(*bmp, static_cast<int>(std::lround(quality * 100)), state);
    std::string out;
    bool ok = error.empty() && state.out;
    if (ok) out.assign(reinterpret_cast<const char*>(state.out), state.outSize);
    std::free(state.out);
    if (!ok) return std::nullopt;
    return out;
}

std::optional<std::string> encodePNG(const Image& image) {
    auto bmp = image.uprightBitmap();
    if (!bmp) return std::nullopt;
    int w = bmp->width(), h = bmp->height();
    std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba8 p = bmp->pixel(x, y);
            unsigned char* d = rgba.data() + (std::size_t(y) * w + x) * 4;
            d[0] = p.r; d[1] = p.g; d[2] = p.b; d[3] = p.a;
        }
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(w);
    png.height = png_uint_32(h);
    png.format = bmp->hasAlpha() ? PNG_FORMAT_RGBA : bmp->format() == PixelFormat::Gray ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    // The writer takes pixels in its own format: repack RGBA rows as needed.
    std::size_t channels = PNG_IMAGE_PIXEL_CHANNELS(png.format);
    if (channels != 4) {
        std::vector<unsigned char> packed(std::size_t(w) * h * channels);
        for (std::size_t i = 0, n = std::size_t(w) * h; i < n; ++i) {
            if (channels == 1) packed[i] = rgba[4 * i];
            else std::memcpy(&packed[3 * i], &rgba[4 * i], 3);
        }
        rgba.swap(packed);
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

}  // namespace qvs::ImageCodec
