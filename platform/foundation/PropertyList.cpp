#include "platform/foundation/PropertyList.h"

#include "platform/foundation/AtomicFile.h"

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
        return Json(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return Json(value);
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        Json value = text ? std::string(text) : std::string();
        std::free(text);
        return value;
    }
    case PLIST_DATA: {
        char* data = nullptr;
        std::uint64_t size = 0;
        plist_get_data_val(node, &data, &size);
        Json value = base64(data, data ? size : 0);
        std::free(data);
        return value;
    }
    case PLIST_DATE: {
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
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
            if (!value) {
                std::free(key);
                break;
            }
            auto item = convert<Json>(value, depth + 1);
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

template <class Json>
std::optional<Json> parseAs(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root)
        return std::nullopt;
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
    return parseAs<nlohmann::ordered_json>(*bytes);
}

}  // namespace qvs
