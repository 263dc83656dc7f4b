#include "basicframework/network/QVSServerEnvelope.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/foundation/InputLimits.h"
#include "platform/foundation/JsonReading.h"

namespace {

// The integer a "code" value stands for; nothing when it is not one.
std::optional<long> integerCode(const nlohmann::json& code) {
    switch (code.type()) {
        case nlohmann::json::value_t::number_integer:
            return code.get<long>();
        case nlohmann::json::value_t::number_unsigned: {
            auto value = code.get<unsigned long>();
            return value > static_cast<unsigned long>(std::numeric_limits<long>::max())
                       ? std::nullopt
                       : std::optional<long>(static_cast<long>(value));
        }
        case nlohmann::json::value_t::number_float: {
            double value = code.get<double>();
            if (!std::isfinite(value) || std::fabs(value) > 9e18) return std::nullopt;
            return static_cast<long>(value);
        }
        case nlohmann::json::value_t::boolean:
            return code.get<bool>() ? 1 : 0;
        case nlohmann::json::value_t::string: {
            // A number written as text, "3" or " -1", reads as that number; other text does not.
            const auto& text = code.get_ref<const std::string&>();
            auto begin = text.data(), end = text.data() + text.size();
            while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
            if (begin < end && *begin == '+') ++begin;
            long value = 0;
            auto [rest, error] = std::from_chars(begin, end, value);
            if (error != std::errc() || rest != end) return std::nullopt;
            return value;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

QVSServerEnvelope QVSServerEnvelope::read(const nlohmann::json* reply) {
    QVSServerEnvelope envelope;
    if (!reply || !reply->is_object()) return envelope;
    envelope.missing = false;
    if (auto code = reply->find("code"); code != reply->end()) {
        auto value = integerCode(*code);
        envelope.malformed = !value;
        envelope.code = value.value_or(0);
    }
    if (auto obj = reply->find("obj"); obj != reply->end()) envelope.obj = &*obj;
    if (auto message = reply->find("message"); message != reply->end()) envelope.message = &*message;
    return envelope;
}

nlohmann::json QVSServerEnvelope::parseBoundingList(std::string_view text) {
    static constexpr std::string_view kListPath[] = {"obj", "listData"};
    return qvs::parseJson(text, {kListPath, qvs::limits::kMaxListItems});
}
