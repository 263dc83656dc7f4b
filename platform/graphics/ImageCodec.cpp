#include "platform/graphics/ImageCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include "platform/foundation/InputLimits.h"
#include "platform/foundation/StepWatch.h"
#include "platform/graphics/PngRowReader.h"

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
    double deadlineCpuMs;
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
    if (StepWatch::threadCpuMs() > budget->deadlineCpuMs)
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
    int coverWidth = 0, coverHeight = 0;  // stored pixels; 0: the full size
    PictureBounds bounds;     // none: the full size
    DecodeBudget budget = DecodeBudget::Received;
    std::size_t heldBytes = 0;  // the pixels and the coefficients kept for a multi-scan picture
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

// Why a JPEG is refused from its header alone, whatever size it is decoded to; null when it is not.
const char* jpegHeaderRefusal(j_decompress_ptr cinfo, std::size_t bytes) {
    if (tooLarge(cinfo->image_width, cinfo->image_height, bytes, kJpegPixelsPerByte)) return "JPEG: picture too large";
    if (jpegCoefficientBytes(cinfo) > limits::kMaxJpegCoefficientBytes) return "JPEG: progressive picture too large";
    return nullptr;
}

// Returns an empty string on success.
std::string decodeJpegInto(std::string_view bytes, JpegDecodeState& state) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    initJpegError(err);
    cinfo.err = &err.mgr;
    JpegBudget budget{};
    budget.mgr.progress_monitor = jpegProgress;
    budget.deadlineCpuMs = StepWatch::threadCpuMs() + decodeSeconds(state.budget) * 1000;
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

    if (const char* refusal = jpegHeaderRefusal(&cinfo, bytes.size())) {
        jpeg_destroy_decompress(&cinfo);
        return refusal;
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
    state.heldBytes = jpegCoefficientBytes(&cinfo) + state.scratch.size() +
                      std::size_t(state.bitmap->stride()) * std::size_t(state.bitmap->height());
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


// Blocks of at most this side: the sums of a block's 8-bit colour times alpha still fit 32 bits.
// A picture that would need larger blocks comes larger (still covering its box), and decodeWithin
// resamples what is left.
constexpr std::uint32_t kMaxBlockSide = 256;
// The sums an interlaced PNG's reduced picture may take: its passes each cover the whole picture,
// so every block is summed until the last pass, 16 bytes a block (a million blocks).
constexpr std::size_t kMaxInterlacedSumBytes = std::size_t(16) << 20;

// How a PNG's rows are averaged, from its header: in blocks of `factor` x `factor` pixels (1: the
// pixels as they are) into a picture `outWidth` x `outHeight`; `refusal` says why the header alone
// refuses it (empty when it does not).
struct PngPlan {
    std::uint32_t factor = 1, outWidth = 0, outHeight = 0;
    std::string refusal;
};

PngPlan planPng(const PngHeader& header, std::size_t bytes, std::uint32_t blocks) {
    PngPlan plan;
    if (tooLarge(header.width, header.height, bytes, kPngPixelsPerByte)) {
        plan.refusal = "picture too large";
        return plan;
    }
    plan.factor = std::clamp<std::uint32_t>(blocks, 1, std::min(kMaxBlockSide, std::max(header.width, header.height)));
    plan.outWidth = (header.width + plan.factor - 1) / plan.factor;
    plan.outHeight = (header.height + plan.factor - 1) / plan.factor;
    if (header.interlaced && plan.factor > 1 &&
        std::size_t(plan.outWidth) * plan.outHeight * 4 * sizeof(std::uint32_t) > kMaxInterlacedSumBytes)
        plan.refusal = "interlaced picture too large to show";
    return plan;
}

// The widest blocks whose picture is still at least as large as the bounds allow.
std::uint32_t blocksWithin(std::uint32_t width, std::uint32_t height, const PictureBounds& bounds) {
    return std::max(width, height) / longerSideWithin(width, height, false, bounds);
}

struct PngDecodeState {
    std::shared_ptr<Bitmap> bitmap;
    int storedWidth = 0, storedHeight = 0;
    std::size_t heldBytes = 0;
};

// A PNG's pixels averaged in blocks of `factor` x `factor` pixels as its rows inflate (1: the
// pixels as they are), so that only the reduced picture is ever held: a PNG of a few KB may
// declare a hundred million pixels. `blocksFor(width, height)` chooses the factor from the
// header. Returns an empty string on success.
std::string decodePngInto(std::string_view bytes, const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& blocksFor,
                          DecodeBudget budget, PngDecodeState& out) {
    std::vector<std::uint32_t> sums;  // per block: r*a, g*a, b*a, a
    PngHeader header;
    std::uint32_t factor = 1, outWidth = 0, outHeight = 0;
    auto begin = [&](const PngHeader& read) -> std::string {
        header = read;
        const PngPlan plan = planPng(header, bytes.size(), blocksFor(header.width, header.height));
        if (!plan.refusal.empty()) return plan.refusal;
        factor = plan.factor;
        outWidth = plan.outWidth;
        outHeight = plan.outHeight;
        if (factor > 1) sums.assign(std::size_t(outWidth) * (header.interlaced ? outHeight : 1) * 4, 0);
        out.bitmap = Bitmap::create(int(outWidth), int(outHeight), header.format, BitmapPages::Own);
        return out.bitmap ? "" : "cannot allocate the picture";
    };
    // A block row of sums becomes pixels: colour weighted by alpha, alpha by the block's area.
    auto flush = [&](std::uint32_t y, std::uint32_t* rowSums, std::uint32_t blockRows) {
        std::uint32_t* d = out.bitmap->row(int(y));
        for (std::uint32_t x = 0; x < outWidth; ++x) {
            std::uint32_t* sum = &rowSums[std::size_t(x) * 4];
            const std::uint64_t columns = std::min(factor, header.width - x * factor);
            const std::uint64_t count = columns * blockRows;
            Rgba8 px;
            if (sum[3] > 0) {
                px = {std::uint8_t(sum[0] / sum[3]), std::uint8_t(sum[1] / sum[3]), std::uint8_t(sum[2] / sum[3]),
                      std::uint8_t(sum[3] / count)};
            }
            if (header.format != PixelFormat::RGBA) px.a = 255;
            d[x] = Bitmap::pack(px);
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
    };
    auto row = [&](const PngRow& row) {
        const unsigned char* p = row.rgba;
        if (factor == 1) {
            std::uint32_t* d = out.bitmap->row(int(row.y));
            for (std::uint32_t i = 0, x = row.x0; i < row.count; ++i, x += row.dx, p += 4) {
                Rgba8 px{p[0], p[1], p[2], p[3]};
                if (header.format != PixelFormat::RGBA) px.a = 255;
                d[x] = Bitmap::pack(px);
            }
            return;
        }
        const std::uint32_t blockRow = row.y / factor;
        std::uint32_t* rowSums = &sums[header.interlaced ? std::size_t(blockRow) * outWidth * 4 : 0];
        for (std::uint32_t i = 0, x = row.x0; i < row.count; ++i, x += row.dx, p += 4) {
            std::uint32_t* sum = &rowSums[std::size_t(x / factor) * 4];
            sum[0] += std::uint32_t(p[0]) * p[3];
            sum[1] += std::uint32_t(p[1]) * p[3];
            sum[2] += std::uint32_t(p[2]) * p[3];
            sum[3] += p[3];
        }
        if (!header.interlaced && ((row.y + 1) % factor == 0 || row.y + 1 == header.height))
            flush(blockRow, rowSums, row.y % factor + 1);
    };
    const PngRowReader::Result read = PngRowReader::read(bytes, decodeSeconds(budget), begin, row);
    if (!read.error.empty()) {
        out.bitmap.reset();
        return read.error;
    }
    if (header.interlaced && factor > 1)
        for (std::uint32_t y = 0; y < outHeight; ++y)
            flush(y, &sums[std::size_t(y) * outWidth * 4], std::min(factor, header.height - y * factor));
    out.storedWidth = int(header.width);
    out.storedHeight = int(header.height);
    out.heldBytes = read.mostDecoderBytes + sums.size() * sizeof(std::uint32_t) +
                    std::size_t(out.bitmap->stride()) * std::size_t(out.bitmap->height());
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
            state.storedWidth, state.storedHeight, state.heldBytes};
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
                   state.storedWidth, state.storedHeight, state.heldBytes};
    } else if (sniff(bytes) == Format::PNG) {
        auto blocks = [&](std::uint32_t width, std::uint32_t height) { return blocksWithin(width, height, bounds); };
        PngDecodeState state;
        std::string error = decodePngInto(bytes, blocks, budget, state);
        if (!error.empty()) return {nullptr, error};
        double reducedScale = scale * state.bitmap->width() / std::max(state.storedWidth, 1);
        decoded = {Image::make(std::move(state.bitmap), reducedScale), {}, state.storedWidth, state.storedHeight,
                   state.heldBytes};
    } else {
        return decode(bytes, scale);
    }
    if (!decoded) return decoded;
    // What the reduced decode could not reach (a PNG between whole blocks, or a JPEG over eight
    // times the bound) is resampled down, still keeping the size in points.
    const unsigned width = unsigned(decoded.image->pixelWidth()), height = unsigned(decoded.image->pixelHeight());
    const unsigned longer = std::max(width, height);
    const unsigned within = longerSideWithin(width, height, Image::swapsSides(decoded.image->orientation()), bounds);
    if (within < longer) {
        double fraction = double(within) / longer;
        auto smaller = decoded.image->drawnUpright(decoded.image->size(), decoded.image->scale() * fraction);
        if (!smaller) return {nullptr, "cannot scale the picture down"};
        decoded.heldBytes += std::size_t(smaller->bitmap().stride()) * std::size_t(smaller->pixelHeight());
        decoded.image = smaller;
    }
    return decoded;
}

std::string refusalByHeader(std::string_view bytes, PictureBounds bounds) {
    if (sniff(bytes) == Format::PNG) {
        // The header is the first chunk: its size, then its bit depth, colour type, compression,
        // filter and interlace method.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        if (bytes.size() < 29 || std::memcmp(p + 12, "IHDR", 4) != 0) return {};
        PngHeader header;
        header.width = read32(p + 16, true);
        header.height = read32(p + 20, true);
        header.interlaced = p[28] != 0;
        if (header.width == 0 || header.height == 0) return {};
        return planPng(header, bytes.size(), blocksWithin(header.width, header.height, bounds)).refusal;
    }
    if (sniff(bytes) != Format::JPEG) return {};
    jpeg_decompress_struct cinfo;
    JpegError err;
    initJpegError(err);
    cinfo.err = &err.mgr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return {};
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    const char* refusal = jpegHeaderRefusal(&cinfo, bytes.size());
    jpeg_destroy_decompress(&cinfo);
    return refusal ? refusal : "";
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
                state.storedWidth, state.storedHeight, state.heldBytes};
    }
    if (sniff(bytes) != Format::PNG) return decode(bytes);
    // The widest blocks whose averages still cover the box.
    auto blocks = [&](std::uint32_t width, std::uint32_t height) {
        return std::uint32_t(std::min(coveringBlocks(width, boxWidth), coveringBlocks(height, boxHeight)));
    };
    PngDecodeState state;
    std::string error = decodePngInto(bytes, blocks, budget, state);
    if (!error.empty()) return {nullptr, error};
    return {Image::make(std::move(state.bitmap)), {}, state.storedWidth, state.storedHeight, state.heldBytes};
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
    PngDecodeState state;
    std::string error = decodePngInto(bytes, [](std::uint32_t, std::uint32_t) { return 1u; }, DecodeBudget::Received, state);
    if (!error.empty()) return {nullptr, error};
    return {Image::make(std::move(state.bitmap), scale), {}, state.storedWidth, state.storedHeight, state.heldBytes};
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
