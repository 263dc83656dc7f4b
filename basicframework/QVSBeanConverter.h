#pragma once
// Moves data between beans and plain containers through the bean class's field table: the
// column names and values of a bean for the SQL of the database helper, and new beans built
// from dictionaries (table rows, the server's doctor and hospital records). Fields whose names
// begin with "_" are transient and left out unless `isAll` is true.
//
// Every visited field writes one trace line, "<name> <type encoding>", to standard output.
// Dictionaries are JSON objects (ordered by key); lists keep the fields' declaration order.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/QVSBean.h"

class QVSBeanClass;

class QVSBeanConverter {
public:
    // What the walker collects.
    enum Mode { Names = 0, Values = 1, NameValue = 2, NameType = 3, NameTypeValue = 4 };

    // The column names, in declaration order.
    static nlohmann::json convertBeanParamName2Array(const QVSBean& bean, bool isAll = false);
    // The column values in the same order; a field holding nothing is the null value.
    static nlohmann::json convertBeanParamValue2Array(const QVSBean& bean, bool isAll = false);
    // name -> value.
    static nlohmann::json convertBean2Dictionary(const QVSBean& bean, bool isAll = false);
    // name -> [type encoding, value].
    static nlohmann::json convertBeanNameValueType2Dictionary(const QVSBean& bean, bool isAll = false);
    // name -> type encoding, from the class alone.
    static nlohmann::json convertProtertyNameAndType2Dictionary(const QVSBeanClass& beanClass, bool isAll = false);

    // A new bean of the class filled from the dictionary's keys that name its own fields
    // ("_" fields included); nothing when there is no class. A nested dictionary becomes a
    // bean of the class named like its key; a list's dictionaries become beans of the class
    // "<Key>Bean" (the key's part before its first "_", capitalised); with no such class the
    // field holds nothing, or the list leaves those elements out.
    static std::shared_ptr<QVSBean> convertDictonary2Bean(const QVSBeanClass* beanClass, const nlohmann::json& dictionary);
    template <class T>
    static std::shared_ptr<T> convertDictonary2Bean(const nlohmann::json& dictionary)
    {
        return std::dynamic_pointer_cast<T>(convertDictonary2Bean(&T::staticBeanClass(), dictionary));
    }
    // The same after convertDictionary(dictionary, mapping).
    static std::shared_ptr<QVSBean> convertDictonary2Bean(const QVSBeanClass* beanClass, const nlohmann::json& dictionary,
                                                          const nlohmann::json& mapping);
    // For each bean key of the mapping, the source's value under the mapped key; mapped keys
    // the source lacks are left out.
    static nlohmann::json convertDictionary(const nlohmann::json& dictionary, const nlohmann::json& mapping);

    static std::string class2String(const QVSBeanClass& beanClass);

    // The walker behind the conversions: visits the fields of the bean's class (for NameType,
    // of `beanClass`) and appends to `array` or fills `dictionary` by mode.
    static void getProtertis(int mode, nlohmann::json* array, nlohmann::json* dictionary, const QVSBean* bean,
                             const QVSBeanClass* beanClass, bool isAll);
};
