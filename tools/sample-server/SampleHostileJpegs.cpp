#include "tools/sample-server/SampleHostileJpegs.h"

#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace qvs::sample {

namespace {

// A flat picture of one, three or four components (grey, RGB or CMYK), in one scan (baseline) or
// progressive, in the given scans (libjpeg's simple progression when none).
enum class Scans { Baseline, Progressive };
std::string flat(int side, int components, Scans kind, const std::vector<jpeg_scan_info>& scans = {}) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(side);
    info.image_height = static_cast<JDIMENSION>(side);
    info.input_components = components;
    info.in_color_space = components == 4 ? JCS_CMYK : components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    if (kind == Scans::Progressive) jpeg_simple_progression(&info);
    if (kind == Scans::Progressive && !scans.empty()) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(side) * static_cast<std::size_t>(components), 0x70);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    std::free(out);
    return bytes;
}

// Where the marker segment or scan starting at `at` ends: past its length, and for a scan past
// its entropy-coded data (up to the next marker that is neither a stuffed byte nor a restart).
std::size_t segmentEnd(const std::string& jpeg, std::size_t at) {
    std::size_t end = at + 2 + ((std::size_t(std::uint8_t(jpeg[at + 2])) << 8) | std::uint8_t(jpeg[at + 3]));
    if (std::uint8_t(jpeg[at + 1]) != 0xDA) return end;
    while (end + 1 < jpeg.size()) {
        std::uint8_t next = std::uint8_t(jpeg[end + 1]);
        if (std::uint8_t(jpeg[end]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7)) break;
        ++end;
    }
    return end;
}

}  // namespace

const std::string& SampleHostileJpegs::hugeProgressive() {
    static const std::string jpeg = [] {
        std::string bytes = flat(64, 4, Scans::Progressive);
        std::size_t frame = bytes.find("\xFF\xC2", 2);
        for (int i = 0; i < 2; ++i) {
            bytes[frame + 5 + 2 * i] = char(kHugeProgressiveSide >> 8);
            bytes[frame + 6 + 2 * i] = char(kHugeProgressiveSide & 0xFF);
        }
        // A picture that large must be at least a byte per 1,024 pixels long: comments fill it.
        std::string comments;
        const std::size_t least = std::size_t(kHugeProgressiveSide) * kHugeProgressiveSide / 1024 + 4096;
        comments.reserve(least + 0xFFF2);
        while (comments.size() < least) {
            comments.append("\xFF\xFE\xFF\xF0", 4);  // a comment marker and its length
            comments.append(0xFFF0 - 2, 'q');
        }
        return bytes.insert(2, comments);
    }();
    return jpeg;
}

const std::string& SampleHostileJpegs::manyScans() {
    static const std::string jpeg = [] {
        // The DC, then all the AC coefficients in one scan: its copies repeat it.
        std::string bytes =
            flat(1024, 1, Scans::Progressive, {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}});
        std::size_t lastScan = bytes.rfind("\xFF\xDA");
        std::string scan = bytes.substr(lastScan, segmentEnd(bytes, lastScan) - lastScan);
        std::string copies;
        copies.reserve(scan.size() * kManyScans);
        for (int i = 1; i < kManyScans; ++i) copies += scan;
        return bytes.insert(bytes.size() - 2, copies);  // before the end marker
    }();
    return jpeg;
}

const std::string& SampleHostileJpegs::largeBaseline() {
    static const std::string jpeg = flat(int(kLargeBaselineSide), 3, Scans::Baseline);
    return jpeg;
}

}  // namespace qvs::sample
