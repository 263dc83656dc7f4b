#pragma once
// Large PNGs in small files, as an attacker's or a screenshot's may be: grey rows, each the same,
// written one at a time (pass by pass when interlaced), so that making one never holds the picture.

#include <cstdint>
#include <string>
#include <vector>

namespace qvs::test {

// `width` x `height` pixels of `bits` (1 or 8) each, every row `row` (its packed bytes).
std::string greyRowsPng(std::uint32_t width, std::uint32_t height, int bits, const std::vector<unsigned char>& row,
                        bool interlaced);
// White, 1 bit a pixel: a few KB for a hundred million pixels.
std::string whitePng(std::uint32_t width, std::uint32_t height, bool interlaced = false);
// 8 bits a pixel, its left half black and its right half white.
std::string halvesPng(std::uint32_t side, bool interlaced);

}  // namespace qvs::test
