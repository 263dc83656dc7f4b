/*
 * Moves single members between beans and JSON values. The templated make() in the header picks
 * reader and writer functions for the member's type, and those call the read and write overloads
 * here, which need the complete JSON type. finish() then settles the field's kind, class name and
 * type encoding, after which the field only dispatches to the stored functions. The text, integer,
 * bean and list writers exist just for members they suit, so the setters test for them first.
 */
#include "basicframework/QVSBeanField.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "basicframework/ObjectExtension.h"
#include "basicframework/QVSBeanClass.h"
#include "platform/foundation/LooseRead.h"

using nlohmann::json;

namespace QVSBeanFieldDetail {

namespace {

// A value as a number of type T: numbers and booleans by value, texts by their leading
// number; nothing for the null value, arrays, dictionaries and data.
template <class T>
std::optional<T> toNumber(const json& value)
{
    // Texts are parsed by their leading number, so "12abc" gives 12 and a text without digits
    // gives 0 rather than nothing. For a 32-bit member, fromInteger clamps: "3000000000" becomes
    // 2147483647.
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if constexpr (std::is_floating_point_v<T>)
            return ObjectExtension::doubleValue(text);
        else if constexpr (std::is_same_v<T, bool>)
            return ObjectExtension::integerValue(text) != 0;
        else
            return fromInteger<T>(ObjectExtension::integerValue(text));
    }
    if (!value.is_number() && !value.is_boolean())
        return std::nullopt;
    // Compared as a double, so that a fraction such as 0.5 is not cut to 0 before the test.
    if constexpr (std::is_same_v<T, bool>)
        return qvs::looseDouble(value) != 0;
    else if constexpr (std::is_floating_point_v<T>)
        return qvs::looseDouble(value);
    else
        return fromInteger<T>(qvs::looseInteger(value));
}

template <class T>
void readOptional(const std::optional<T>& member, json& out)
{
    out = member ? json(*member) : json(nullptr);
}

}  // namespace

void read(const std::optional<bool>& member, json& out) { readOptional(member, out); }
void read(const std::optional<std::int32_t>& member, json& out) { readOptional(member, out); }
void read(const std::optional<std::int64_t>& member, json& out) { readOptional(member, out); }
void read(const std::optional<double>& member, json& out) { readOptional(member, out); }
void read(const std::optional<std::string>& member, json& out) { readOptional(member, out); }
void read(bool member, json& out) { out = member; }
void read(std::int32_t member, json& out) { out = member; }
void read(std::int64_t member, json& out) { out = member; }
void read(double member, json& out) { out = member; }
void read(const std::string& member, json& out) { out = member; }
void read(const json& member, json& out) { out = member; }
// Goes through beanDictionary, whose fields may hold further beans, so a nested bean becomes a
// nested dictionary.
void readBean(const QVSBean* bean, json& out) { out = bean ? QVSBeanField::beanDictionary(*bean) : json(nullptr); }
// This and makeArray exist for the templates in the header, where the JSON type is only
// forward-declared and cannot be assigned to.
void readNothing(json& out) { out = nullptr; }
void appendBean(const QVSBean* bean, json& list) { list.push_back(bean ? QVSBeanField::beanDictionary(*bean) : json(nullptr)); }
void makeArray(json& out) { out = json::array(); }

void write(const json& value, std::optional<bool>& member) { member = toNumber<bool>(value); }
void write(const json& value, std::optional<std::int32_t>& member) { member = toNumber<std::int32_t>(value); }
void write(const json& value, std::optional<std::int64_t>& member) { member = toNumber<std::int64_t>(value); }
void write(const json& value, std::optional<double>& member) { member = toNumber<double>(value); }
// Values other than texts are stored as their description, so the integer 12 becomes "12"; the
// null value leaves the member holding nothing.
void write(const json& value, std::optional<std::string>& member) { member = ObjectExtension::asNSString(value); }
// Scalars cannot hold nothing, so from here on a value without a number is stored as false or 0,
// and a null text as the empty string.
void write(const json& value, bool& member) { member = toNumber<bool>(value).value_or(false); }
void write(const json& value, std::int32_t& member) { member = toNumber<std::int32_t>(value).value_or(0); }
void write(const json& value, std::int64_t& member) { member = toNumber<std::int64_t>(value).value_or(0); }
void write(const json& value, double& member) { member = toNumber<double>(value).value_or(0); }
void write(const json& value, std::string& member) { member = ObjectExtension::asNSString(value).value_or(std::string()); }
void write(const json& value, json& member) { member = value; }

}  // namespace QVSBeanFieldDetail

void QVSBeanField::finish(const QVSFieldOptions& options)
{
    property_ = options.property_.empty() ? name_ : options.property_;
    // Only an optional double can become a date; on other members the date option has no effect.
    if (options.isDate_ && kind_ == QVSFieldKind::Double && isObject_) {
        kind_ = QVSFieldKind::Date;
        className_ = "NSDate";
    }
    // A class name counts only for JSON members, as the other kinds already have theirs from their
    // type. With "NSMutableArray" the kind becomes Array; any name outside the four below leaves
    // it Object.
    if (kind_ == QVSFieldKind::Object && !options.className_.empty()) {
        className_ = options.className_;
        if (className_ == "NSArray" || className_ == "NSMutableArray")
            kind_ = QVSFieldKind::Array;
        else if (className_ == "NSDictionary" || className_ == "NSMutableDictionary")
            kind_ = QVSFieldKind::Dictionary;
    }
    // Comes last because it needs the final class name: a date gets @"NSDate", a JSON member
    // without a class a bare "@". Scalars keep the encoding make() gave them.
    if (isObject_)
        typeEncoding_ = className_.empty() ? "@" : "@\"" + className_ + "\"";
}

json QVSBeanField::get(const QVSBean& bean) const
{
    json out;
    reader_(bean, out);
    return out;
}

void QVSBeanField::set(QVSBean& bean, const json& value) const { writer_(bean, value); }

bool QVSBeanField::setText(QVSBean& bean, std::string_view text) const
{
    // The answer depends on the member's type alone: a text field still returns true for a bean of
    // another class, though nothing is stored.
    if (!textWriter_)
        return false;
    textWriter_(bean, text);
    return true;
}

bool QVSBeanField::setInteger(QVSBean& bean, std::int64_t number) const
{
    // Set for booleans, integers and doubles, optional or not, and so for dates too. Narrower
    // members are clamped as in set().
    if (!integerWriter_)
        return false;
    integerWriter_(bean, number);
    return true;
}

void QVSBeanField::setBean(QVSBean& bean, std::shared_ptr<QVSBean> value) const
{
    // The bean writer shares the pointer instead of copying the bean, and a bean of an unsuitable
    // class is stored as null. Other members get the dictionary through the ordinary writer, so a
    // text member receives it as JSON text.
    if (beanWriter_)
        beanWriter_(bean, std::move(value));
    else
        writer_(bean, value ? beanDictionary(*value) : json(nullptr));
}

void QVSBeanField::setList(QVSBean& bean, const std::vector<QVSBeanListItem>& items) const
{
    if (listWriter_)
        return listWriter_(bean, items);
    // Items keep their order here, and one with neither bean nor value becomes null, so the list
    // is as long as items.
    json list = json::array();
    for (const auto& item : items) {
        if (item.bean)
            list.push_back(beanDictionary(*item.bean));
        else
            list.push_back(item.value ? *item.value : json(nullptr));
    }
    writer_(bean, list);
}

json QVSBeanField::beanDictionary(const QVSBean& bean)
{
    // Beans that refer to each other in a circle must not be passed, as reading a nested bean
    // comes back here and would never end. Fields of a base class are not included.
    json dictionary = json::object();
    for (const auto& field : bean.beanClass().fields())
        dictionary[field.name()] = field.get(bean);
    return dictionary;
}
