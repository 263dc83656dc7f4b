#pragma once
// Sorts declared property types and values into seven codes: 0 not classified, 1 any other
// object, 2 number, 3 text, 4 array, 5 dictionary, 6 date. An attribute text is what the
// runtime says of a property, "T@\"NSString\",&,N" for a text (QVSBeanField::attribute()).

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

class QVSBean;
class QVSBeanClass;

class ZelTypeEncoding {
public:
    static int UNKNOWN() { return 0; }
    static int OBJECT() { return 1; }
    static int NSNUMBER() { return 2; }
    static int NSSTRING() { return 3; }
    static int NSARRAY() { return 4; }
    static int NSDICTIONARY() { return 5; }
    static int NSDATE() { return 6; }

    // The code of a property's declared type; every scalar, and "@" without a quoted class
    // name, is 0.
    static int typeOf(std::string_view attribute);
    static int typeOfAttribute(std::string_view attribute) { return typeOf(attribute); }

    // The code of a value: 0 for nothing, 2 number (booleans too), 3 text, 4 array,
    // 5 dictionary, 1 any other value (the null object, data, a bean). Values never hold dates.
    static int typeOfObject(const nlohmann::json* object);
    static int typeOfObject(const nlohmann::json& object) { return typeOfObject(&object); }
    static int typeOfObject(const QVSBean* bean) { return bean ? OBJECT() : UNKNOWN(); }

    // For "T@\"Name\"...": the name up to the next double quote (empty when there is none),
    // at most 127 characters; nothing for any other text.
    static std::optional<std::string> classNameOf(std::string_view attribute);
    static std::optional<std::string> classNameOfAttribute(std::string_view attribute) { return classNameOf(attribute); }
    // The registered bean class of that name; nothing when there is none.
    static const QVSBeanClass* classOfAttribute(std::string_view attribute);

    // True for exactly NSArray, NSData, NSDate, NSDictionary, NSNull, NSNumber, NSObject,
    // NSString, NSURL, NSValue, __NSCFArray and __NSCFNumber; subclasses are not atoms.
    static bool isAtomClass(std::string_view className);
};
