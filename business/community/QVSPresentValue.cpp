/*
 * Copies a reply value into a record field only when the reader finds one.
 */
#include "business/community/QVSPresentValue.h"

#include "business/user/QVSReplyValue.h"

namespace QVSPresentValue {

void readNumber(const nlohmann::json* object, std::string_view key, std::optional<long>& field)
{
    // Tests presence, not the value: a field of 5 becomes 0 when the reply holds 0, and stays 5
    // when the key is missing.
    if (auto value = QVSReplyValue::number(object, key))
        field = value;
}

void readText(const nlohmann::json* object, std::string_view key, QVSReplyValue::TextLength length,
              std::optional<std::string>& field)
{
    if (auto value = QVSReplyValue::shownText(object, key, length))
        field = std::move(value);
}

}  // namespace QVSPresentValue
