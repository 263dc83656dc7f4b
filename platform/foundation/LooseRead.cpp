/*
 * Converts a JSON value by testing its kind branch by branch; a kind that no branch takes, such as
 * null, an array or an object, drops to the empty, 0 or false at the end. Texts are read from
 * their first non-blank character, and reals bound for an integer pass through clampToLong. The
 * functions share no state.
 */
#include "platform/foundation/LooseRead.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace qvs {

namespace {

const char* skipSpace(const char* p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// Casting NaN or a real outside long's range is undefined in C++, so those cases are settled
// first. The rest is cut toward zero: 2.9 gives 2, -2.9 gives -2.
long clampToLong(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<double>(LONG_MAX))
        return LONG_MAX;
    if (d <= static_cast<double>(LONG_MIN))
        return LONG_MIN;
    return static_cast<long>(d);
}

}  // namespace

std::string looseString(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    if (value.is_number())
        return value.dump();
    return {};
}

long looseInteger(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    // is_number_integer() is true for unsigned values too, so this test has to come first.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() > static_cast<std::uint64_t>(LONG_MAX) ? LONG_MAX : value.get<long>();
    if (value.is_number_integer())
        return value.get<long>();
    if (value.is_number_float())
        return clampToLong(value.get<double>());
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // strtol saturates at LONG_MIN/LONG_MAX and stops at the first non-digit.
        return std::strtol(skipSpace(text.c_str()), nullptr, 10);
    }
    return 0;
}

double looseDouble(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        // Decimal only, as NSString reads it: no hexadecimal, infinities or NaN.
        const char* p = skipSpace(value.get_ref<const std::string&>().c_str());
        const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
        if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
            return 0;
        double d = std::strtod(p, nullptr);
        // An overflowing text such as "1e999" makes strtod return infinity, which reads as 0 here.
        return std::isfinite(d) ? d : 0;
    }
    return 0;
}

bool looseBool(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Reals are tested apart because looseInteger would cut 0.5 to 0 and make it false.
    if (value.is_number_float())
        return value.get<double>() != 0;
    if (value.is_number())
        return looseInteger(value) != 0;
    if (value.is_string()) {
        // Like NSString's boolValue: "Y", "y", "T", "t" or a digit 1-9 after blanks, a sign
        // and leading zeros; the rest of the text is ignored.
        const char* p = skipSpace(value.get_ref<const std::string&>().c_str());
        if (*p == '+' || *p == '-')
            ++p;
        // So "-07" is true, while "000" and "0.5" are false.
        while (*p == '0')
            ++p;
        return *p == 'Y' || *p == 'y' || *p == 'T' || *p == 't' || (*p >= '1' && *p <= '9');
    }
    return false;
}

}  // namespace qvs
