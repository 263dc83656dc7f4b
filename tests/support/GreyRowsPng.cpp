/*
 * Feeds libpng one packed row over and over and gathers the compressed bytes in a string through a
 * write callback. The two named pictures only prepare their row and pass it to the general writer,
 * so what is held is a row and the growing output.
 */
#include "tests/support/GreyRowsPng.h"

#include <algorithm>

#include <png.h>

namespace qvs::test {

std::string greyRowsPng(std::uint32_t width, std::uint32_t height, int bits, const std::vector<unsigned char>& row,
                        bool interlaced) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, bits, PNG_COLOR_TYPE_GRAY,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<unsigned char> written = row;
    // Adam7 takes seven passes, and each must be given the full set of rows, from which libpng
    // picks its pixels; without interlacing there is one pass.
    for (int pass = 0, passes = png_set_interlace_handling(png); pass < passes; ++pass)
        for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, written.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string whitePng(std::uint32_t width, std::uint32_t height, bool interlaced) {
    // Eight pixels share a byte, rounded up: a width of 10 takes (10 + 7) / 8 = 2 bytes.
    return greyRowsPng(width, height, 1, std::vector<unsigned char>((width + 7) / 8, 0xff), interlaced);
}

std::string halvesPng(std::uint32_t side, bool interlaced) {
    std::vector<unsigned char> row(side, 0);
    // An odd side gives white the extra column: 5 makes 2 black and 3 white.
    std::fill(row.begin() + side / 2, row.end(), 255);
    return greyRowsPng(side, side, 8, row, interlaced);
}

}  // namespace qvs::test
