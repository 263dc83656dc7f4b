#pragma once
// The table of a bean class: its name, how to make a new bean, its own fields in declaration
// order (those of a base class are not its own) and the class methods a bean class may
// answer. Every table registers itself by name when it is made, so that classes can be found
// by name the way the runtime finds them; tables live until the process ends.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/QVSBean.h"
#include "basicframework/QVSBeanField.h"

class QVSBeanClass {
public:
    using Factory = std::function<std::shared_ptr<QVSBean>()>;
    // Appends `count` new beans to the list.
    using BlockFactory = std::function<void(std::size_t count, std::vector<std::shared_ptr<QVSBean>>& beans)>;
    using DictionaryConstructor = std::function<std::shared_ptr<QVSBean>(const nlohmann::json&)>;
    using PropertyClass = std::function<const QVSBeanClass*(std::string_view property)>;

    QVSBeanClass(std::string name, Factory factory, std::vector<QVSBeanField> fields, const QVSBeanClass* base = nullptr,
                 BlockFactory blockFactory = nullptr);
    ~QVSBeanClass();
    QVSBeanClass(const QVSBeanClass&) = delete;
    QVSBeanClass& operator=(const QVSBeanClass&) = delete;

    // A table for a bean type T (default-constructible, deriving from QVSBean).
    template <class T>
    static QVSBeanClass of(std::vector<QVSBeanField> fields, const QVSBeanClass* base = nullptr);

    const std::string& name() const { return name_; }
    const QVSBeanClass* base() const { return base_; }
    const std::vector<QVSBeanField>& fields() const { return fields_; }
    // The class's own field of that variable name; nothing when it has none.
    const QVSBeanField* field(std::string_view name) const;
    // A new bean with its members' defaults; nothing when the class cannot make one.
    std::shared_ptr<QVSBean> create() const;
    // `count` new beans appended to `beans`, made in one allocation where the class can: each
    // keeps the whole block alive, so that many beans cost one allocation and lie side by side.
    // Nothing is appended when the class cannot make beans.
    void createBlock(std::size_t count, std::vector<std::shared_ptr<QVSBean>>& beans) const;
    // True when the class derives from `other`, directly or not (a class does not derive from itself).
    bool isSubclassOf(const QVSBeanClass& other) const;

    // Optional class methods: making a bean from a dictionary ("initFromDictionary:",
    // "fromDictionary:") and the element class of a list or dictionary property
    // ("convertPropertyClassFor_<property>"). Set them before the table is shared.
    DictionaryConstructor initFromDictionary;
    DictionaryConstructor fromDictionary;
    PropertyClass propertyClassFor;

    // The registered class of that name; nothing when none is.
    static const QVSBeanClass* named(std::string_view name);
    // Every registered class, in the order they registered.
    static std::vector<const QVSBeanClass*> registeredClasses();

private:
    std::string name_;
    Factory factory_;
    BlockFactory blockFactory_;
    std::vector<QVSBeanField> fields_;
    const QVSBeanClass* base_;
};

template <class T>
QVSBeanClass QVSBeanClass::of(std::vector<QVSBeanField> fields, const QVSBeanClass* base)
{
    static_assert(std::is_base_of_v<QVSBean, T>, "bean classes derive from QVSBean");
    auto block = [](std::size_t count, std::vector<std::shared_ptr<QVSBean>>& beans) {
        std::shared_ptr<T[]> made = std::make_shared<T[]>(count);
        for (std::size_t i = 0; i < count; ++i)
            beans.emplace_back(made, &made[i]);
    };
    return QVSBeanClass(std::string(T::beanClassName), [] { return std::make_shared<T>(); }, std::move(fields), base,
                        block);
}
