#include "platform/graphics/PngRowReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <png.h>

#include "platform/foundation/StepWatch.h"

namespace qvs {

namespace {

// One read, as libpng's callbacks see it. libpng reports fatal errors through a function that
// must not return: it jumps back to read(), past frames that hold no C++ object.
struct PngRowRead {
    std::jmp_buf jump;
    char message[200] = "";
    const PngRowReader::Begin* begin = nullptr;
    const PngRowReader::Row* row = nullptr;
    PngHeader header;
    std::uint64_t pixelsLeft = 0;
    double deadlineCpuMs = 0;
    std::uint64_t pixelsSinceCheck = 0;
    std::size_t decoderBytes = 0, mostDecoderBytes = 0;
};

// The processor time is read after this many pixels: often enough that a picture stops within a
// few milliseconds of its budget, seldom enough that the clock costs nothing beside the rows.
constexpr std::uint64_t kPixelsBetweenChecks = 1 << 16;

// Adam7: where each pass's pixels start and how far apart they stand, across and down.
constexpr std::uint32_t kPassX0[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t kPassDx[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr std::uint32_t kPassY0[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr std::uint32_t kPassDy[7] = {8, 8, 8, 4, 4, 2, 2};

PngRowRead& pngRowReadOf(png_const_structrp png) { return *static_cast<PngRowRead*>(png_get_error_ptr(png)); }

[[noreturn]] void pngRowStop(PngRowRead& read, const char* reason) {
    std::snprintf(read.message, sizeof read.message, "%s", reason ? reason : "broken picture");
    std::longjmp(read.jump, 1);
}

void pngRowError(png_structp png, png_const_charp message) { pngRowStop(pngRowReadOf(png), message); }

// libpng goes on past most faults of ancillary data with a warning; one fault refuses the
// picture: inflated data past the last row (libpng's progressive reader stops inflating there).
void pngRowWarning(png_structp png, png_const_charp message) {
    if (message && std::strncmp(message, "Extra compressed data", 21) == 0)
        pngRowStop(pngRowReadOf(png), "data goes on past the picture's rows");
}

// Every block libpng takes, with its size in front, so that what it holds can be counted.
constexpr std::size_t kPngBlockHead = alignof(std::max_align_t);

png_voidp pngRowAlloc(png_structp png, png_alloc_size_t size) {
    auto& read = *static_cast<PngRowRead*>(png_get_mem_ptr(png));
    if (size > PngRowReader::kMaxDecoderBytes - read.decoderBytes) return nullptr;
    void* block = std::malloc(size + kPngBlockHead);
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof size);
    read.decoderBytes += size;
    read.mostDecoderBytes = std::max(read.mostDecoderBytes, read.decoderBytes);
    return static_cast<char*>(block) + kPngBlockHead;
}

void pngRowFree(png_structp png, png_voidp pointer) {
    if (!pointer) return;
    auto& read = *static_cast<PngRowRead*>(png_get_mem_ptr(png));
    char* block = static_cast<char*>(pointer) - kPngBlockHead;
    png_alloc_size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    read.decoderBytes -= size;
    std::free(block);
}

void pngRowInfo(png_structp png, png_infop info) {
    PngRowRead& read = pngRowReadOf(png);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    const bool colour = (type & PNG_COLOR_MASK_COLOR) != 0;
    read.header = {width, height, interlace != PNG_INTERLACE_NONE,
                   alpha ? PixelFormat::RGBA : colour ? PixelFormat::RGB : PixelFormat::Gray};
    read.pixelsLeft = std::uint64_t(width) * height;
    // Every picture as 8-bit RGBA rows; an interlaced one's passes as they are stored.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    bool refused = false;
    {
        const std::string why = (*read.begin)(read.header);
        refused = !why.empty();
        if (refused) std::snprintf(read.message, sizeof read.message, "%s", why.c_str());
    }
    if (refused) std::longjmp(read.jump, 1);
}

void pngRowArrived(png_structp png, png_bytep pixels, png_uint_32 rowNumber, int pass) {
    PngRowRead& read = pngRowReadOf(png);
    if (!pixels) return;
    const std::uint32_t width = read.header.width;
    PngRow row{pixels, rowNumber, 0, 1, width};
    if (read.header.interlaced) {
        if (pass < 0 || pass > 6) return;
        row.y = kPassY0[pass] + rowNumber * kPassDy[pass];
        row.x0 = kPassX0[pass];
        row.dx = kPassDx[pass];
        row.count = width > row.x0 ? (width - row.x0 + row.dx - 1) / row.dx : 0;
    }
    if (row.y >= read.header.height || row.count > read.pixelsLeft) pngRowStop(read, "rows past the picture");
    (*read.row)(row);
    read.pixelsLeft -= row.count;
    read.pixelsSinceCheck += row.count;
    if (read.pixelsSinceCheck >= kPixelsBetweenChecks) {
        read.pixelsSinceCheck = 0;
        if (StepWatch::threadCpuMs() > read.deadlineCpuMs) pngRowStop(read, "picture too slow to decode");
    }
}

}  // namespace

PngRowReader::Result PngRowReader::read(std::string_view bytes, double seconds, const Begin& begin, const Row& row) {
    // On the heap: the callbacks change it between the jump's start and the jump back.
    const auto read = std::make_unique<PngRowRead>();
    read->begin = &begin;
    read->row = &row;
    read->deadlineCpuMs = StepWatch::threadCpuMs() + seconds * 1000;
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, read.get(), pngRowError, pngRowWarning,
                                               read.get(), pngRowAlloc, pngRowFree);
    if (!png) return {"PNG: cannot read", read->mostDecoderBytes};
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(read->jump)) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return {std::string("PNG: ") + (read->message[0] ? read->message : "cannot read"), read->mostDecoderBytes};
    }
    png_set_user_limits(png, Bitmap::kMaxSide, Bitmap::kMaxSide);
    // Every chunk that nothing here reads is skipped rather than inflated or kept (a few KB of
    // zTXt may inflate to megabytes): all but the header, palette, transparency and rows.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_progressive_read_fn(png, read.get(), pngRowInfo, pngRowArrived, nullptr);
    // All of it at once: libpng takes the rows from it as they inflate, and buffers nothing
    // but a chunk that the data ends inside.
    png_process_data(png, info, reinterpret_cast<png_bytep>(const_cast<char*>(bytes.data())), bytes.size());
    const bool whole = read->header.width > 0 && read->pixelsLeft == 0;
    png_destroy_read_struct(&png, &info, nullptr);
    if (!whole) return {"PNG: data ends before the picture does", read->mostDecoderBytes};
    return {{}, read->mostDecoderBytes};
}

}  // namespace qvs
