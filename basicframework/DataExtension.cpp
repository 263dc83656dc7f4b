/*
 * Computes MD5 digests with OpenSSL and converts between bytes and hexadecimal text. MD5String()
 * is hexString() applied to MD5(), and bytesFromHex() reverses hexString().
 */
#include "basicframework/DataExtension.h"

#include <openssl/evp.h>

namespace DataExtension {

Bytes MD5(std::span<const std::uint8_t> data)
{
    // OpenSSL writes straight into this buffer, so it must already have the full digest size.
    Bytes digest(16);
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr);
    return digest;
}

std::string MD5String(std::span<const std::uint8_t> data) { return hexString(MD5(data), true); }

std::string hexString(std::span<const std::uint8_t> data, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (std::uint8_t byte : data) {
        // The high half of the byte comes first: 0x3A becomes "3A".
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Bytes> bytesFromHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    Bytes out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
        // Both digits are checked before they are combined, so one bad character drops the whole
        // result. "3a" combines 3 and 10 into 58.
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

}  // namespace DataExtension
