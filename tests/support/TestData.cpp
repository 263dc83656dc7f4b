/*
 * Finds the test picture folder, recognised by its exif-orientation subfolder, and reads a
 * quantiser value from JPEG bytes by walking the header segments.
 */
#include "tests/support/TestData.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace qvs::test {

namespace {

bool isTestData(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p / "exif-orientation", ec);
}

std::filesystem::path searchUp(std::filesystem::path from) {
    // At most eight levels are tried; the root, which is its own parent, ends the walk sooner.
    for (int i = 0; i < 8 && !from.empty(); ++i) {
        for (const char* guess : {"data", "tests/data"}) {
            if (isTestData(from / guess)) return std::filesystem::weakly_canonical(from / guess);
        }
        if (from == from.parent_path()) break;
        from = from.parent_path();
    }
    return {};
}

}  // namespace

std::filesystem::path testDataDir() {
    if (const char* env = std::getenv("QVS_TESTDATA"); env && *env && isTestData(env)) return env;
    std::error_code ec;
    if (auto found = searchUp(std::filesystem::current_path(ec)); !found.empty()) return found;
    if (auto found = searchUp(std::filesystem::path(__FILE__).parent_path()); !found.empty()) return found;
    return {};
}

std::filesystem::path testDataPath(std::string_view relative) {
    return testDataDir() / std::filesystem::path(std::string(relative));
}

std::optional<int> jpegFirstQuantValue(std::string_view jpeg) {
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.data());
    // Starts at 2 to step over the two-byte start-of-image marker.
    std::size_t n = jpeg.size(), i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return std::nullopt;
        unsigned char marker = p[i + 1];
        // Big-endian, and it counts its own two bytes: 00 43 is 67, which is 2 for the length, 1
        // for the table's head and 64 entries.
        std::size_t len = (std::size_t(p[i + 2]) << 8) | p[i + 3];
        // Scan data follows 0xDA, so no table is looked for past it.
        if (marker == 0xDA || len < 2 || i + 2 + len > n) return std::nullopt;
        if (marker == 0xDB && len >= 4) {
            // The high half tells 8-bit from 16-bit entries, the low half is the table number.
            unsigned char pq = p[i + 4] >> 4, tq = p[i + 4] & 0x0F;
            if (tq == 0) return pq ? (int(p[i + 5]) << 8) | p[i + 6] : int(p[i + 5]);
        }
        i += 2 + len;
    }
    return std::nullopt;
}

}  // namespace qvs::test
