/*
 * Finds values in JSON objects by key or key path, stores values at a path, and builds beans from
 * objects. The look-ups go through objectForKey(), which answers a pointer into the caller's JSON,
 * so a result holds only while that JSON lives and is not changed. objectForClass() walks the bean
 * class and its bases and hands each value found to fillProperty(), which calls objectForClass()
 * again for nested dictionaries. Reading and storing by path share splitPath(), so both cut a path
 * the same way.
 */
#include "basicframework/DictionaryExtension.h"

#include <nlohmann/json.hpp>

#include "basicframework/ObjectExtension.h"
#include "basicframework/QVSBeanClass.h"
#include "basicframework/ZelTypeEncoding.h"

using nlohmann::json;

namespace DictionaryExtension {

namespace {

// The parts are views into path or, for an empty separator, into storage, so both must outlive the
// result. Empty parts are kept for the callers to skip: "a..b" gives "a", "" and "b", and an empty
// path gives one empty part.
std::vector<std::string_view> splitPath(std::string_view path, std::string_view separator, std::string& storage)
{
    if (separator.empty()) {
        storage.assign(path);
        for (char& c : storage) {
            if (c == '.')
                c = '/';
        }
        path = storage;
        separator = "/";
    }
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto found = path.find(separator, start);
        if (found == std::string_view::npos) {
            parts.push_back(path.substr(start));
            return parts;
        }
        parts.push_back(path.substr(start, found - start));
        start = found + separator.size();
    }
}

// The class the bean class names for a list's elements or a dictionary property, if any.
const QVSBeanClass* propertyClass(const QVSBeanClass& beanClass, const QVSBeanField& field)
{
    return beanClass.propertyClassFor ? beanClass.propertyClassFor(field.property()) : nullptr;
}

void fillProperty(QVSBean& bean, const QVSBeanClass& beanClass, const QVSBeanField& field, const json& value)
{
    switch (ZelTypeEncoding::typeOf(field.attribute())) {
    case 2:
        if (auto number = ObjectExtension::asNSNumber(value))
            field.set(bean, *number);
        return;
    case 3:
        if (auto text = ObjectExtension::asNSString(value))
            field.set(bean, *text);
        return;
    case 6:
        if (auto date = ObjectExtension::asNSDate(value))
            field.set(bean, qvs::secondsSince1970(*date));
        return;
    case 4: {
        if (!value.is_array())
            return;
        const QVSBeanClass* elementClass = propertyClass(beanClass, field);
        if (!elementClass)
            return field.set(bean, value);
        std::vector<QVSBeanListItem> items;
        // Elements that are no dictionary or give no bean are dropped, so the list can be shorter
        // than the array; it is set even when nothing is left.
        for (const auto& element : value) {
            if (!element.is_object())
                continue;
            if (auto nested = objectForClass(element, elementClass))
                items.push_back({std::move(nested), nullptr});
        }
        return field.setList(bean, items);
    }
    case 5: {
        if (!value.is_object())
            return;
        const QVSBeanClass* valueClass = propertyClass(beanClass, field);
        if (!valueClass)
            return field.set(bean, value);
        if (auto nested = objectForClass(value, valueClass))
            field.setBean(bean, std::move(nested));
        return;
    }
    case 1: {
        auto className = ZelTypeEncoding::classNameOfAttribute(field.attribute()).value_or(std::string());
        // A value that already is of the declared class is taken as it is; only otherwise is a
        // dictionary turned into a bean. objectForClass() accepts a null class, so the result of
        // named() needs no check here.
        if (ObjectExtension::isKindOfClass(value, className))
            return field.set(bean, value);
        if (value.is_object()) {
            if (auto nested = objectForClass(value, QVSBeanClass::named(className)))
                field.setBean(bean, std::move(nested));
        }
        return;
    }
    default:
        // Scalars and objects of no declared class are left alone.
        return;
    }
}

}  // namespace

// A key that holds JSON null counts as present: the result points at that null and is not nullptr.
const json* objectForKey(const json& dictionary, std::string_view key)
{
    if (!dictionary.is_object())
        return nullptr;
    auto found = dictionary.find(key);
    return found == dictionary.end() ? nullptr : &*found;
}

const json* objectOfAny(const json& dictionary, const std::vector<std::string>& keys)
{
    for (const auto& key : keys) {
        if (const json* value = objectForKey(dictionary, key))
            return value;
    }
    return nullptr;
}

// Only the first key present is tried; when its value cannot be read as text, later keys are not
// looked at.
std::optional<std::string> stringOfAny(const json& dictionary, const std::vector<std::string>& keys)
{
    return ObjectExtension::asNSString(objectOfAny(dictionary, keys));
}

const json* objectAtPath(const json& dictionary, std::string_view path) { return objectAtPath(dictionary, path, {}); }

const json* objectAtPath(const json& dictionary, std::string_view path, std::string_view separator)
{
    std::string storage;
    auto parts = splitPath(path, separator, storage);
    const json* current = &dictionary;
    const json* lastDictionary = nullptr;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].empty())
            continue;
        const json* value = objectForKey(*current, parts[i]);
        if (!value)
            return nullptr;
        // Tested before the dictionary check below, since the last value may be of any type.
        if (i + 1 == parts.size())
            return value;
        if (!value->is_object())
            return nullptr;
        current = value;
        lastDictionary = value;
    }
    // Reached only when the last part is empty: "a." answers the dictionary under "a", while "" or
    // "." answers nothing, not the receiver.
    return lastDictionary;
}

std::shared_ptr<QVSBean> objectForClass(const json& dictionary, const QVSBeanClass* beanClass)
{
    if (!beanClass)
        return nullptr;
    // The class's own makers come first and replace the filling below altogether.
    if (beanClass->initFromDictionary)
        return beanClass->initFromDictionary(dictionary);
    if (beanClass->fromDictionary)
        return beanClass->fromDictionary(dictionary);
    auto bean = beanClass->create();
    if (!bean)
        return nullptr;
    for (const QVSBeanClass* walked = beanClass; walked; walked = walked->base()) {
        for (const auto& field : walked->fields()) {
            // The walked class goes along, not beanClass, so that a property's nested class is
            // asked of the class that lists the field.
            if (const json* value = objectForKey(dictionary, field.property()))
                fillProperty(*bean, *walked, field, *value);
        }
    }
    return bean;
}

std::string asNSString(const json& dictionary) { return ObjectExtension::description(dictionary); }

json& APPEND(json& dictionary, std::string_view path, const json& value)
{
    if (path.empty() || !dictionary.is_object())
        return dictionary;
    std::string storage;
    std::vector<std::string_view> keys;
    // Without the empty parts "a." stores under "a", and keys.back() is a real key.
    for (auto part : splitPath(path, {}, storage)) {
        if (!part.empty())
            keys.push_back(part);
    }
    if (keys.empty())
        return dictionary;
    // Check the way first so that a refused path changes nothing.
    const json* current = &dictionary;
    // Stops at the first missing key, as everything below it will be made new. Afterwards each key
    // on the way is either absent or holds a dictionary, which the storing loop relies on:
    // operator[] with a text key throws on a number or a text.
    for (std::size_t i = 0; i + 1 < keys.size() && current; ++i) {
        const json* next = objectForKey(*current, keys[i]);
        if (next && !next->is_object())
            return dictionary;
        current = next;
    }
    json* target = &dictionary;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        std::string key(keys[i]);
        if (!target->contains(key))
            (*target)[key] = json::object();
        target = &(*target)[key];
    }
    (*target)[std::string(keys.back())] = value;
    return dictionary;
}

}  // namespace DictionaryExtension
