/*
 * Reads a property list from memory or a file into a JSON tree, with object keys either sorted or
 * in document order. parseAs drives the work: it checks the size, scans the raw bytes in the way
 * their form requires, lets libplist build its tree, and has convert copy that tree into JSON. A
 * node that convert refuses makes the whole result nullopt rather than a partial tree. The
 * libplist tree is freed when parseAs returns, and the result shares nothing with it.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/AtomicFile.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <plist/plist.h>

namespace qvs {

namespace {

// Property-list dates count from 2001-01-01.
constexpr double kPlistEpochSince1970 = 978307200;
// Deeper documents are refused rather than risk the stack.
constexpr int kMaxDepth = 256;

// Packs three bytes into a 24-bit number and cuts it into four 6-bit digits; bytes missing at the
// end count as zero and show as '='. The single byte 0x4D gives n = 0x4D0000, digits 19 and 16, so
// "TQ==".
std::string base64(const char* data, std::size_t size)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        std::uint32_t n = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < size)
            n |= static_cast<unsigned char>(data[i + 1]) << 8;
        if (i + 2 < size)
            n |= static_cast<unsigned char>(data[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < size ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < size ? digits[n & 63] : '=';
    }
    return out;
}

// Copies a node and everything below it by recursion. The root is at depth 0, so a node at depth
// 256 is still read and one at 257 refuses the document.
template <class Json>
std::optional<Json> convert(plist_t node, int depth)
{
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return Json(value != 0);
    }
    case PLIST_UINT: {
        // This libplist keeps every integer as 64 unsigned bits; negative ones are stored
        // in two's complement, so they are read back as signed.
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // All 64 bits set come back as -1.
        return Json(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return Json(value);
    }
    case PLIST_STRING: {
        // By pointer and length: a text may hold NUL characters, which the copying getter
        // does not expect (it asserts).
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Json(text ? std::string(text, static_cast<std::size_t>(length)) : std::string());
    }
    case PLIST_DATA: {
        char* data = nullptr;
        std::uint64_t size = 0;
        plist_get_data_val(node, &data, &size);
        // The getter allocates the buffer for its caller, hence the free below; when it gave none,
        // the size is taken as 0 and the text is empty.
        Json value = base64(data, data ? size : 0);
        std::free(data);
        return value;
    }
    case PLIST_DATE: {
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // For example, 86400 seconds and 500000 microseconds give 978307200 + 86400 + 0.5 =
        // 978393600.5.
        return Json(kPlistEpochSince1970 + sec + usec / 1e6);
    }
    case PLIST_UID: {
        std::uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return Json(value);
    }
    case PLIST_ARRAY: {
        Json array = Json::array();
        std::uint32_t count = plist_array_get_size(node);
        for (std::uint32_t i = 0; i < count; ++i) {
            auto item = convert<Json>(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            array.push_back(std::move(*item));
        }
        return array;
    }
    case PLIST_DICT: {
        Json object = Json::object();
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = true;
        while (ok) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            // A null value marks the end of the dictionary.
            if (!value) {
                std::free(key);
                break;
            }
            auto item = convert<Json>(value, depth + 1);
            // A failure is noted in `ok` instead of returning at once, because the key and the
            // iterator belong to this function and must be freed first.
            ok = item && key;
            if (ok)
                object[key] = std::move(*item);
            std::free(key);
        }
        std::free(it);
        return ok ? std::optional<Json>(std::move(object)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// libplist aborts (an assertion) when it hands out a dictionary key holding a NUL character,
// so such documents are refused before the parse, as corrupt.
//
// In the binary form, every dictionary's keys are looked at; a document whose structure cannot
// be followed is refused too (libplist would refuse it as well).
class BinaryKeyCheck {
public:
    explicit BinaryKeyCheck(std::string_view bytes) : bytes_(bytes) {}

    // Reads the 32-byte trailer for the sizes and the offset table, then goes through the table
    // and checks each dictionary it finds. Reading past the end does not stop the walk by itself:
    // it sets failed_ and yields 0, so failed_ is tested before a number is relied on.
    bool keysAreSafe()
    {
        // An 8-byte header and the trailer are the least there can be; this also keeps the
        // subtraction below from wrapping.
        if (bytes_.size() < 8 + 32)
            return false;
        std::size_t trailer = bytes_.size() - 32;
        offsetSize_ = byte(trailer + 6);
        refSize_ = byte(trailer + 7);
        std::uint64_t objects = number(trailer + 8, 8);
        std::uint64_t table = number(trailer + 24, 8);
        // The order matters: offsetSize_ is known to be nonzero before it divides, and table to
        // lie below trailer before the subtraction. Dividing avoids the overflow a huge count
        // would cause in a product. With trailer 100, table 90 and 2-byte offsets, at most 5
        // objects fit.
        if (!failed_ && (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objects == 0 ||
                         table >= trailer || objects > (trailer - table) / offsetSize_))
            return false;
        objects_ = objects;
        table_ = static_cast<std::size_t>(table);
        for (std::uint64_t i = 0; i < objects && !failed_; ++i) {
            std::size_t at = offsetOf(i);
            if (!failed_ && (byte(at) >> 4) == 0xD)
                checkDictionary(at);
        }
        return !failed_;
    }

private:
    std::uint8_t byte(std::size_t at)
    {
        if (at >= bytes_.size()) {
            failed_ = true;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes_[at]);
    }

    // Big-endian: the bytes 01 02 give 258. Callers pass at most 8 for `size`, so the value fits
    // in 64 bits.
    std::uint64_t number(std::size_t at, std::size_t size)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value = (value << 8) | byte(at + i);
        return value;
    }

    std::size_t offsetOf(std::uint64_t object)
    {
        std::uint64_t offset = number(table_ + object * offsetSize_, offsetSize_);
        if (offset >= bytes_.size())
            failed_ = true;
        return failed_ ? 0 : static_cast<std::size_t>(offset);
    }

    // The count of an object whose marker is at `at`; `body` is set to where its content begins.
    std::uint64_t count(std::size_t at, std::size_t& body)
    {
        // A low half of 0 to 14 is the count itself. 15 means an integer object follows, its
        // marker giving the width as a power of two: DF 10 14 has a 1-byte count of 20 and its
        // body at `at` + 3.
        std::uint64_t n = byte(at) & 0x0F;
        body = at + 1;
        if (n != 0x0F)
            return n;
        std::uint8_t marker = byte(at + 1);
        std::size_t size = std::size_t(1) << (marker & 0x0F);
        if ((marker >> 4) != 0x1 || size > 8) {
            failed_ = true;
            return 0;
        }
        body = at + 2 + size;
        return number(at + 2, size);
    }

    void checkDictionary(std::size_t at)
    {
        std::size_t body = 0;
        std::uint64_t entries = count(at, body);
        // Once count has succeeded, body is no greater than the size, so the subtraction cannot
        // wrap; hence failed_ is tested first.
        if (failed_ || entries > (bytes_.size() - body) / refSize_) {
            failed_ = true;
            return;
        }
        // A dictionary stores all its key references before its value references, so only the
        // first `entries` of them are read.
        for (std::uint64_t k = 0; k < entries && !failed_; ++k) {
            std::uint64_t ref = number(body + k * refSize_, refSize_);
            if (ref >= objects_) {
                failed_ = true;
                return;
            }
            checkKey(offsetOf(ref));
        }
    }

    void checkKey(std::size_t at)
    {
        std::uint8_t kind = byte(at) >> 4;
        std::size_t body = 0;
        std::uint64_t length = count(at, body);
        if (failed_)
            return;
        // ASCII keys count bytes, UTF-16 keys two-byte units; a NUL is a zero byte or unit.
        std::size_t unit = kind == 0x5 ? 1 : kind == 0x6 ? 2 : 0;
        if (unit == 0 || length > (bytes_.size() - body) / unit) {
            failed_ = unit == 0 ? failed_ : true;
            return;
        }
        for (std::uint64_t i = 0; i < length; ++i) {
            std::size_t from = body + i * unit;
            // In UTF-16 an ordinary letter has one zero byte ('A' is 00 41), so only a pair of
            // zeros counts.
            bool zero = unit == 1 ? bytes_[from] == 0 : bytes_[from] == 0 && bytes_[from + 1] == 0;
            if (zero) {
                failed_ = true;
                return;
            }
        }
    }

    std::string_view bytes_;
    std::size_t offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objects_ = 0;
    std::size_t table_ = 0;
    // Once set it is not cleared, so one bad read decides the result however deep it happened.
    bool failed_ = false;
};

// The XML form: no NUL byte and no character reference to NUL (XML allows neither anywhere).
bool xmlIsFreeOfNul(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    for (std::size_t at = bytes.find("&#"); at != std::string_view::npos; at = bytes.find("&#", at + 2)) {
        std::size_t i = at + 2;
        int base = 10;
        if (i < bytes.size() && (bytes[i] == 'x' || bytes[i] == 'X'))
            base = 16, ++i;
        // Digits that are all zeros, or so many that the value may wrap round to zero.
        std::size_t digits = 0;
        bool nonZero = false;
        for (; i < bytes.size() && std::isxdigit(static_cast<unsigned char>(bytes[i])); ++i, ++digits) {
            // isxdigit also lets a to f through, which end a decimal reference.
            if (base == 10 && !std::isdigit(static_cast<unsigned char>(bytes[i])))
                break;
            nonZero = nonZero || bytes[i] != '0';
        }
        // "&#0;" and "&#x000;" are refused, "&#10;" passes. The highest Unicode code point,
        // 1114111 or 10FFFF, needs no more than 7 digits, so the limit turns away only needlessly
        // padded or out-of-range references.
        if (digits > 0 && (!nonZero || digits > 7))
            return false;
    }
    return true;
}

bool isBinary(std::string_view bytes) { return bytes.substr(0, 6) == "bplist"; }

template <class Json>
std::optional<Json> parseAs(std::string_view bytes)
{
    // libplist takes the length as 32 bits, so a longer text would be cut by the cast below.
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    if (isBinary(bytes) ? !BinaryKeyCheck(bytes).keysAreSafe() : !xmlIsFreeOfNul(bytes))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    // Frees the tree on each way out, an exception included.
    std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
    try {
        return convert<Json>(root, 0);
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<nlohmann::json> parsePropertyList(std::string_view bytes)
{
    return parseAs<nlohmann::json>(bytes);
}

std::optional<nlohmann::json> readPropertyList(const std::filesystem::path& file)
{
    auto bytes = readWholeFile(file);
    if (!bytes)
        return std::nullopt;
    return parsePropertyList(*bytes);
}

std::optional<nlohmann::ordered_json> readOrderedPropertyList(const std::filesystem::path& file)
{
    auto bytes = readWholeFile(file);
    if (!bytes)
        return std::nullopt;
    // Parsed straight into ordered_json: going through parsePropertyList would sort the keys, and
    // their order could not be recovered.
    return parseAs<nlohmann::ordered_json>(*bytes);
}

}  // namespace qvs
