/*
 * Turns beans into JSON containers and JSON dictionaries into beans, using the field table of the
 * bean's class. On the way out, each conversion makes an empty array or object and hands it to one
 * shared walker, whose mode decides what is collected. On the way in, a bean is created and each
 * key that names a field is stored through that field, with nested dictionaries converted
 * recursively by classes looked up by name. Both directions see only a class's own fields, not
 * those of its base.
 */
#include "basicframework/QVSBeanConverter.h"

#include <cstdio>

#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "basicframework/QVSBeanClass.h"

using nlohmann::json;

namespace {

// "doctor_list" -> "DoctorBean", "projectItem" -> "ProjectitemBean".
std::string listElementClassName(const std::string& key)
{
    // A key without an underscore is taken whole, as find gives npos; "_list" has an empty head
    // and gives just "Bean".
    std::string head = key.substr(0, key.find('_'));
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(head);
    text.toLower(icu::Locale::getRoot());
    if (!text.isEmpty()) {
        // Moves by one code point, not one UTF-16 unit, so that a surrogate pair is not split.
        int32_t end = text.moveIndex32(0, 1);
        icu::UnicodeString first(text, 0, end);
        first.toUpper(icu::Locale::getRoot());
        text.replace(0, end, first);
    }
    std::string name;
    text.toUTF8String(name);
    return name + "Bean";
}

}  // namespace

void QVSBeanConverter::getProtertis(int mode, json* array, json* dictionary, const QVSBean* bean,
                                    const QVSBeanClass* beanClass, bool isAll)
{
    // Only NameType works from the class alone, so bean may be null there; the other modes ask the
    // bean for its class and ignore beanClass. With no class to walk, the containers stay as they
    // were.
    const QVSBeanClass* walked = mode == NameType ? beanClass : (bean ? &bean->beanClass() : nullptr);
    if (!walked)
        return;
    for (const auto& field : walked->fields()) {
        std::printf("%s %s\n", field.name().c_str(), field.typeEncoding().c_str());
        if (field.isTransient() && !isAll)
            continue;
        // Has to come before the value is read, because this mode may have no bean to read from.
        if (mode == NameType) {
            if (dictionary)
                (*dictionary)[field.name()] = field.typeEncoding();
            continue;
        }
        json value = field.get(*bean);
        switch (mode) {
        case Names:
            if (array)
                array->push_back(field.name());
            break;
        case Values:
            if (array)
                array->push_back(std::move(value));
            break;
        case NameValue:
            if (dictionary)
                (*dictionary)[field.name()] = std::move(value);
            break;
        case NameTypeValue:
            if (dictionary)
                (*dictionary)[field.name()] = json::array({field.typeEncoding(), std::move(value)});
            break;
        default: break;
        }
    }
    std::fflush(stdout);
}

json QVSBeanConverter::convertBeanParamName2Array(const QVSBean& bean, bool isAll)
{
    json names = json::array();
    getProtertis(Names, &names, nullptr, &bean, nullptr, isAll);
    return names;
}

json QVSBeanConverter::convertBeanParamValue2Array(const QVSBean& bean, bool isAll)
{
    json values = json::array();
    getProtertis(Values, &values, nullptr, &bean, nullptr, isAll);
    return values;
}

json QVSBeanConverter::convertBean2Dictionary(const QVSBean& bean, bool isAll)
{
    json dictionary = json::object();
    getProtertis(NameValue, nullptr, &dictionary, &bean, nullptr, isAll);
    return dictionary;
}

json QVSBeanConverter::convertBeanNameValueType2Dictionary(const QVSBean& bean, bool isAll)
{
    json dictionary = json::object();
    getProtertis(NameTypeValue, nullptr, &dictionary, &bean, nullptr, isAll);
    return dictionary;
}

json QVSBeanConverter::convertProtertyNameAndType2Dictionary(const QVSBeanClass& beanClass, bool isAll)
{
    json dictionary = json::object();
    getProtertis(NameType, nullptr, &dictionary, nullptr, &beanClass, isAll);
    return dictionary;
}

std::shared_ptr<QVSBean> QVSBeanConverter::convertDictonary2Bean(const QVSBeanClass* beanClass, const json& dictionary)
{
    if (!beanClass)
        return nullptr;
    auto bean = beanClass->create();
    // Anything but an object leaves the new bean with its members' defaults.
    if (!bean || !dictionary.is_object())
        return bean;
    // Fields the dictionary does not mention keep their defaults, while a key with a null value
    // resets its member.
    for (const auto& [key, value] : dictionary.items()) {
        const QVSBeanField* field = beanClass->field(key);
        if (!field)
            continue;
        if (value.is_object()) {
            // An unregistered name gives a null class and so a null bean, which clears a bean
            // member.
            field->setBean(*bean, convertDictonary2Bean(QVSBeanClass::named(key), value));
        } else if (value.is_array()) {
            const QVSBeanClass* elementClass = QVSBeanClass::named(listElementClassName(key));
            std::vector<QVSBeanListItem> items;
            // For "doctor_list" holding [{...}, 5, [1]], the items are a DoctorBean, if that class
            // is registered, and the plain value 5; the inner array is dropped.
            for (const auto& element : value) {
                if (element.is_object()) {
                    if (auto nested = convertDictonary2Bean(elementClass, element))
                        items.push_back({std::move(nested), nullptr});
                } else if (!element.is_array()) {
                    items.push_back({nullptr, std::make_shared<const json>(element)});
                }
            }
            field->setList(*bean, items);
        } else {
            field->set(*bean, value);
        }
    }
    return bean;
}

std::shared_ptr<QVSBean> QVSBeanConverter::convertDictonary2Bean(const QVSBeanClass* beanClass, const json& dictionary,
                                                                 const json& mapping)
{
    return convertDictonary2Bean(beanClass, convertDictionary(dictionary, mapping));
}

json QVSBeanConverter::convertDictionary(const json& dictionary, const json& mapping)
{
    json converted = json::object();
    if (!dictionary.is_object() || !mapping.is_object())
        return converted;
    // The mapping runs from bean key to source key: {"age": "doctor_age"} with the source
    // {"doctor_age": 41} gives {"age": 41}.
    for (const auto& [beanKey, sourceKey] : mapping.items()) {
        // The get_ref below would throw for a source key that is not a string.
        if (!sourceKey.is_string())
            continue;
        auto found = dictionary.find(sourceKey.get_ref<const std::string&>());
        if (found != dictionary.end())
            converted[beanKey] = *found;
    }
    return converted;
}

std::string QVSBeanConverter::class2String(const QVSBeanClass& beanClass) { return beanClass.name(); }
