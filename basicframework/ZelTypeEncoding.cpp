/*
 * Sorts property attributes and JSON values into type codes, by the quoted class name or by the
 * JSON kind. classNameOf is the shared parser: typeOf turns its result into a code, and
 * classOfAttribute looks it up among the bean classes. Names are compared exactly, so a class not
 * listed in typeOf becomes OBJECT.
 */
#include "basicframework/ZelTypeEncoding.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"

std::optional<std::string> ZelTypeEncoding::classNameOf(std::string_view attribute)
{
    // On a text shorter than three characters substr just returns less, so the comparison fails
    // without throwing.
    if (attribute.substr(0, 3) != "T@\"")
        return std::nullopt;
    std::string_view rest = attribute.substr(3);
    auto quote = rest.find('"');
    if (quote == std::string_view::npos)
        return std::string();
    return std::string(rest.substr(0, std::min<std::size_t>(quote, 127)));
}

int ZelTypeEncoding::typeOf(std::string_view attribute)
{
    if (attribute.empty() || attribute.front() != 'T')
        return UNKNOWN();
    auto name = classNameOf(attribute);
    // Covers both a scalar such as "Ti", which has no name, and an empty quoted name.
    if (!name || name->empty())
        return UNKNOWN();
    if (*name == "NSNumber")
        return NSNUMBER();
    if (*name == "NSString" || *name == "NSMutableString")
        return NSSTRING();
    if (*name == "NSArray" || *name == "NSMutableArray")
        return NSARRAY();
    if (*name == "NSDictionary" || *name == "NSMutableDictionary")
        return NSDICTIONARY();
    if (*name == "NSDate")
        return NSDATE();
    return OBJECT();
}

int ZelTypeEncoding::typeOfObject(const nlohmann::json* object)
{
    if (!object)
        return UNKNOWN();
    // The JSON library does not count booleans as numbers, so they are tested separately.
    if (object->is_number() || object->is_boolean())
        return NSNUMBER();
    if (object->is_string())
        return NSSTRING();
    if (object->is_array())
        return NSARRAY();
    if (object->is_object())
        return NSDICTIONARY();
    return OBJECT();
}

const QVSBeanClass* ZelTypeEncoding::classOfAttribute(std::string_view attribute)
{
    auto name = classNameOf(attribute);
    // Unlike in typeOf, an empty name is still looked up.
    return name ? QVSBeanClass::named(*name) : nullptr;
}

bool ZelTypeEncoding::isAtomClass(std::string_view className)
{
    static constexpr std::string_view atoms[] = {"NSArray",  "NSData",   "NSDate",   "NSDictionary",
                                                 "NSNull",   "NSNumber", "NSObject", "NSString",
                                                 "NSURL",    "NSValue",  "__NSCFArray", "__NSCFNumber"};
    for (auto atom : atoms) {
        if (className == atom)
            return true;
    }
    return false;
}
