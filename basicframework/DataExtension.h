#pragma once
// Extensions of byte data: the MD5 digest and hexadecimal writing. Data is a plain byte
// vector; any contiguous bytes can be passed in.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace DataExtension {

using Bytes = std::vector<std::uint8_t>;

// The 16-byte MD5 digest of all the bytes.
Bytes MD5(std::span<const std::uint8_t> data);
// The same digest as 32 upper-case hexadecimal digits.
std::string MD5String(std::span<const std::uint8_t> data);

// Two hexadecimal digits per byte, first byte first.
std::string hexString(std::span<const std::uint8_t> data, bool upperCase);
// The bytes that hexString wrote (either case); nothing when the text is not an even
// number of hexadecimal digits.
std::optional<Bytes> bytesFromHex(std::string_view hex);

}  // namespace DataExtension
