#include "platform/graphics/ImageCodec.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "platform/foundation/InputLimits.h"
#include "tests/support/ResidentPeak.h"

using namespace qvs;

namespace {

// A flat picture encoded progressively by libjpeg with the given scans (its simple progression
// when there are none), 1 (grey), 3 (YCbCr) or 4 (CMYK) components.
std::string progressiveJpeg(int width, int height, int components, const std::vector<jpeg_scan_info>& scans) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_simple_progression(&cinfo);
    if (!scans.empty()) {
        cinfo.scan_info = scans.data();
        cinfo.num_scans = int(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(width) * std::size_t(components), 0x80);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

// The first `count` scans of the longest progression libjpeg accepts for a grey picture: the DC
// and then each AC coefficient on its own, each sent at ten bits below and refined bit by bit.
std::vector<jpeg_scan_info> manyScans(int count) {
    std::vector<jpeg_scan_info> scans;
    for (int k = 0; k < DCTSIZE2; ++k) {
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, 10});
        for (int bit = 10; bit > 0; --bit) scans.push_back({1, {0, 0, 0, 0}, k, k, bit, bit - 1});
    }
    scans.resize(std::size_t(count));
    return scans;
}

// The file with its frame header declaring another size, and comments in front so that it is
// long enough for a picture that large (the decoder refuses fewer than a byte per 1,024 pixels).
std::string declaringSize(std::string jpeg, unsigned width, unsigned height) {
    std::size_t sof = jpeg.find("\xFF\xC2", 2);
    if (sof == std::string::npos) return {};
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height & 0xFF);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width & 0xFF);
    std::string comments;
    for (std::size_t padded = 0; padded < std::size_t(width) * height / 1024; padded += 60000)
        comments += std::string("\xFF\xFE\xEA\x62", 4) + std::string(60000, 'x');
    return jpeg.insert(2, comments);
}

}  // namespace

// A progressive file is held whole as coefficients until its last scan, whatever the output
// size: past the bound (or past the scans one may have) it is refused before any of that
// memory is taken, with a reason; honest progressive photos still decode.
TEST(ImageCodecProgressive, RefusesWhatWouldHoldTooMuchOrScanTooOften) {
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal;  // nothing: decodes
    } cases[] = {
        {"photo of 1600 x 1200 in ten scans", progressiveJpeg(1600, 1200, 3, {}), nullptr},
        {"grey in 400 scans", progressiveJpeg(16, 16, 1, manyScans(400)), nullptr},
        {"CMYK declaring 4000 x 4000 (128 MB held)", declaringSize(progressiveJpeg(64, 64, 4, {}), 4000, 4000),
         "too large"},
        {"grey declaring 5200 x 5200 (52 MB held)", declaringSize(progressiveJpeg(64, 64, 1, {}), 5200, 5200),
         "too large"},
        {"grey in 600 scans", progressiveJpeg(16, 16, 1, manyScans(600)), "too many scans"},
        {"grey in 704 scans", progressiveJpeg(16, 16, 1, manyScans(704)), "too many scans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        auto decoded = ImageCodec::decodeWithin(c.bytes, limits::kMaxPictureSide);
        if (!c.refusal) {
            EXPECT_TRUE(decoded) << decoded.error;
            continue;
        }
        EXPECT_FALSE(decoded);
        EXPECT_NE(decoded.error.find(c.refusal), std::string::npos) << decoded.error;
    }
}

// A CMYK file under 1 MB that declares 10,000 pixels square would hold 800 MB of coefficients:
// refused from its header, the decode takes no memory to speak of.
TEST(ImageCodecProgressive, AHugeDeclaredProgressivePictureTakesNoMemory) {
    std::string bytes = declaringSize(progressiveJpeg(64, 64, 4, {}), 10000, 10000);
    ASSERT_LT(bytes.size(), std::size_t(1) << 20);
    ImageCodec::Decoded decoded;
    double rise = test::peakRiseMb([&] { decoded = ImageCodec::decodeWithin(bytes, limits::kMaxPictureSide); });
    EXPECT_FALSE(decoded);
    EXPECT_LT(rise, 16);
}
