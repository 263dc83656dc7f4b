#pragma once
// One field of a bean class's table: the instance variable's name (the column name), the
// property that reaches it, its type (the number kind decides the SQL column type) and
// generic access to the member as a JSON value.
//
// Members and what they stand for:
//   std::optional<bool / int32_t / int64_t / double>  a number object (@"NSNumber"), may be nothing
//   bool, int32_t, int64_t, double                    a scalar ("B", "i", "q", "d")
//   std::optional<std::string>                        a text (@"NSString"), may be nothing
//   std::string                                       a text that is never nothing
//   nlohmann::json                                    any object; give its class name in the
//                                                     options ("NSMutableArray", "NSDictionary")
//   std::shared_ptr<T>, T a bean class                a bean (@"T")
//   std::vector<std::shared_ptr<T>>                   a list of beans (@"NSMutableArray")
// Names that begin with "_" are transient: never columns, and left out of bean-to-container
// conversions unless all fields are asked for.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/QVSBean.h"

enum class QVSFieldKind { Bool, Int32, Int64, Double, Text, Date, Array, Dictionary, Bean, Object };

// An element of a list the converter builds: a bean, or a plain value when `bean` is null.
struct QVSBeanListItem {
    std::shared_ptr<QVSBean> bean;
    std::shared_ptr<const nlohmann::json> value;
};

// What a member's type does not tell: QVSFieldOptions().property("_projects").className("NSMutableArray").
class QVSFieldOptions {
public:
    // The property's name when it differs from the variable's.
    QVSFieldOptions& property(std::string name)
    {
        property_ = std::move(name);
        return *this;
    }
    // The class of a JSON member ("NSMutableArray", "NSDictionary"); none means any object.
    QVSFieldOptions& className(std::string name)
    {
        className_ = std::move(name);
        return *this;
    }
    // A std::optional<double> member holding a date (seconds since 1970).
    QVSFieldOptions& date()
    {
        isDate_ = true;
        return *this;
    }

    std::string property_;
    std::string className_;
    bool isDate_ = false;
};

class QVSBeanField {
public:
    template <class B, class M>
    static QVSBeanField make(std::string name, M B::*member, QVSFieldOptions options = {});

    const std::string& name() const { return name_; }
    const std::string& property() const { return property_; }
    QVSFieldKind kind() const { return kind_; }
    // A number or text object that may hold nothing, as opposed to a scalar.
    bool isObject() const { return isObject_; }
    // The class of an object field ("NSNumber", "NSString", a bean class); empty for scalars.
    const std::string& className() const { return className_; }
    // The runtime's type encoding: "@\"NSString\"" for an object field, "i" for an int.
    const std::string& typeEncoding() const { return typeEncoding_; }
    // The declared property's attribute text: "T" and the type encoding.
    std::string attribute() const { return "T" + typeEncoding_; }
    bool isTransient() const { return !name_.empty() && name_.front() == '_'; }

    // The member as a value; the null value when it holds nothing (a bean as its dictionary).
    nlohmann::json get(const QVSBean& bean) const;
    // Stores a value, loosely converted to the member's type; the null value means nothing.
    // A value the member cannot hold leaves it holding nothing (0 for a scalar).
    void set(QVSBean& bean, const nlohmann::json& value) const;
    // Stores a text into a text member as `set` would store it, without a value in between
    // (rows read from a table fill their text columns this way); false, storing nothing,
    // when the member is not a text.
    bool setText(QVSBean& bean, std::string_view text) const;
    // Stores an integer into a number member as `set` would store it, without a value in
    // between; false, storing nothing, when the member is not a number.
    bool setInteger(QVSBean& bean, std::int64_t number) const;
    // Stores a bean (nothing for a null pointer); members that hold no bean keep its dictionary.
    void setBean(QVSBean& bean, std::shared_ptr<QVSBean> value) const;
    // Stores a list; members that hold no beans keep the beans' dictionaries.
    void setList(QVSBean& bean, const std::vector<QVSBeanListItem>& items) const;

    // Every field of a bean, transient ones too, as a dictionary: how a bean sits in a value.
    static nlohmann::json beanDictionary(const QVSBean& bean);

private:
    using Reader = std::function<void(const QVSBean&, nlohmann::json& out)>;
    using Writer = std::function<void(QVSBean&, const nlohmann::json&)>;
    using BeanWriter = std::function<void(QVSBean&, std::shared_ptr<QVSBean>)>;
    using ListWriter = std::function<void(QVSBean&, const std::vector<QVSBeanListItem>&)>;
    using TextWriter = std::function<void(QVSBean&, std::string_view)>;
    using IntegerWriter = std::function<void(QVSBean&, std::int64_t)>;

    QVSBeanField() = default;
    void finish(const QVSFieldOptions& options);

    std::string name_, property_, className_, typeEncoding_;
    QVSFieldKind kind_ = QVSFieldKind::Object;
    bool isObject_ = false;
    Reader reader_;
    Writer writer_;
    BeanWriter beanWriter_;
    ListWriter listWriter_;
    TextWriter textWriter_;
    IntegerWriter integerWriter_;
};

// Conversions between members and values, one overload per supported member type.
namespace QVSBeanFieldDetail {

void read(const std::optional<bool>& member, nlohmann::json& out);
void read(const std::optional<std::int32_t>& member, nlohmann::json& out);
void read(const std::optional<std::int64_t>& member, nlohmann::json& out);
void read(const std::optional<double>& member, nlohmann::json& out);
void read(const std::optional<std::string>& member, nlohmann::json& out);
void read(bool member, nlohmann::json& out);
void read(std::int32_t member, nlohmann::json& out);
void read(std::int64_t member, nlohmann::json& out);
void read(double member, nlohmann::json& out);
void read(const std::string& member, nlohmann::json& out);
void read(const nlohmann::json& member, nlohmann::json& out);
void readBean(const QVSBean* bean, nlohmann::json& out);
void readNothing(nlohmann::json& out);
void appendBean(const QVSBean* bean, nlohmann::json& list);
void makeArray(nlohmann::json& out);

void write(const nlohmann::json& value, std::optional<bool>& member);
void write(const nlohmann::json& value, std::optional<std::int32_t>& member);
void write(const nlohmann::json& value, std::optional<std::int64_t>& member);
void write(const nlohmann::json& value, std::optional<double>& member);
void write(const nlohmann::json& value, std::optional<std::string>& member);
void write(const nlohmann::json& value, bool& member);
void write(const nlohmann::json& value, std::int32_t& member);
void write(const nlohmann::json& value, std::int64_t& member);
void write(const nlohmann::json& value, double& member);
void write(const nlohmann::json& value, std::string& member);
void write(const nlohmann::json& value, nlohmann::json& member);

// Kind, whether an object, class name and scalar encoding of a member type.
struct Shape {
    QVSFieldKind kind;
    bool isObject;
    const char* className;
    const char* encoding;
};
template <class T>
inline constexpr Shape shapeOf = {QVSFieldKind::Object, true, "", ""};  // nlohmann::json
template <>
inline constexpr Shape shapeOf<bool> = {QVSFieldKind::Bool, false, "", "B"};
template <>
inline constexpr Shape shapeOf<std::int32_t> = {QVSFieldKind::Int32, false, "", "i"};
template <>
inline constexpr Shape shapeOf<std::int64_t> = {QVSFieldKind::Int64, false, "", "q"};
template <>
inline constexpr Shape shapeOf<double> = {QVSFieldKind::Double, false, "", "d"};
template <>
inline constexpr Shape shapeOf<std::string> = {QVSFieldKind::Text, true, "NSString", ""};
template <class T>
inline constexpr Shape shapeOf<std::optional<T>> = {shapeOf<T>.kind, true,
                                                    std::is_same_v<T, std::string> ? "NSString" : "NSNumber", ""};

// A number member's type, optional or not; void for other members.
template <class T>
struct NumberOf {
    using type = std::conditional_t<std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                                        std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>,
                                    T, void>;
};
template <class T>
struct NumberOf<std::optional<T>> : NumberOf<T> {};

// An integer as a number member holds it: a boolean by being other than 0, a narrower integer
// clamped to its range.
template <class T>
T fromInteger(std::int64_t number)
{
    if constexpr (std::is_same_v<T, bool>) {
        return number != 0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(number);
    } else {
        if constexpr (sizeof(T) < sizeof(std::int64_t)) {
            if (number > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                return std::numeric_limits<T>::max();
            if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()))
                return std::numeric_limits<T>::min();
        }
        return static_cast<T>(number);
    }
}

template <class T>
struct IsBeanPointer : std::false_type {};
template <class T>
struct IsBeanPointer<std::shared_ptr<T>> : std::is_base_of<QVSBean, T> {};

template <class T>
struct IsBeanList : std::false_type {};
template <class T>
struct IsBeanList<std::vector<std::shared_ptr<T>>> : std::is_base_of<QVSBean, T> {};

}  // namespace QVSBeanFieldDetail

template <class B, class M>
QVSBeanField QVSBeanField::make(std::string name, M B::*member, QVSFieldOptions options)
{
    static_assert(std::is_base_of_v<QVSBean, B>, "fields belong to beans");
    namespace d = QVSBeanFieldDetail;

    QVSBeanField field;
    field.name_ = std::move(name);

    // Access through the bean's own class; a bean of another class reads as nothing and
    // takes no value. A bean of exactly the field's class, the usual case, skips the costlier
    // search of dynamic_cast.
    auto own = [member](const QVSBean& bean) -> const M* {
        auto* typed = typeid(bean) == typeid(B) ? static_cast<const B*>(&bean) : dynamic_cast<const B*>(&bean);
        return typed ? &(typed->*member) : nullptr;
    };
    auto ownMutable = [member](QVSBean& bean) -> M* {
        auto* typed = typeid(bean) == typeid(B) ? static_cast<B*>(&bean) : dynamic_cast<B*>(&bean);
        return typed ? &(typed->*member) : nullptr;
    };

    if constexpr (d::IsBeanPointer<M>::value) {
        using T = typename M::element_type;
        field.kind_ = QVSFieldKind::Bean;
        field.isObject_ = true;
        field.className_ = std::string(T::beanClassName);
        field.reader_ = [own](const QVSBean& bean, nlohmann::json& out) {
            const M* m = own(bean);
            d::readBean(m ? m->get() : nullptr, out);
        };
        // A plain value cannot become a bean: the member then holds nothing.
        field.writer_ = [ownMutable](QVSBean& bean, const nlohmann::json&) {
            if (M* m = ownMutable(bean))
                m->reset();
        };
        field.beanWriter_ = [ownMutable](QVSBean& bean, std::shared_ptr<QVSBean> value) {
            if (M* m = ownMutable(bean))
                *m = std::dynamic_pointer_cast<T>(value);
        };
    } else if constexpr (d::IsBeanList<M>::value) {
        using T = typename M::value_type::element_type;
        field.kind_ = QVSFieldKind::Array;
        field.isObject_ = true;
        field.className_ = "NSMutableArray";
        field.reader_ = [own](const QVSBean& bean, nlohmann::json& out) {
            const M* m = own(bean);
            if (!m)
                return d::readNothing(out);
            d::makeArray(out);
            for (const auto& item : *m)
                d::appendBean(item.get(), out);
        };
        field.writer_ = [ownMutable](QVSBean& bean, const nlohmann::json&) {
            if (M* m = ownMutable(bean))
                m->clear();
        };
        // Only beans of the element class fit; other elements are left out.
        field.listWriter_ = [ownMutable](QVSBean& bean, const std::vector<QVSBeanListItem>& items) {
            M* m = ownMutable(bean);
            if (!m)
                return;
            m->clear();
            for (const auto& item : items) {
                if (auto typed = std::dynamic_pointer_cast<T>(item.bean))
                    m->push_back(std::move(typed));
            }
        };
    } else {
        constexpr d::Shape shape = d::shapeOf<M>;
        field.kind_ = shape.kind;
        field.isObject_ = shape.isObject;
        field.className_ = shape.className;
        field.typeEncoding_ = shape.encoding;
        field.reader_ = [own](const QVSBean& bean, nlohmann::json& out) {
            if (const M* m = own(bean))
                d::read(*m, out);
            else
                d::readNothing(out);
        };
        field.writer_ = [ownMutable](QVSBean& bean, const nlohmann::json& value) {
            if (M* m = ownMutable(bean))
                d::write(value, *m);
        };
        // A text goes into a text member unchanged, as `write` stores a text value.
        if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, std::optional<std::string>>) {
            field.textWriter_ = [ownMutable](QVSBean& bean, std::string_view text) {
                M* m = ownMutable(bean);
                if constexpr (std::is_same_v<M, std::string>) {
                    if (m)
                        m->assign(text);
                } else if (m) {
                    m->emplace(text);
                }
            };
        }
        using Number = typename d::NumberOf<M>::type;
        if constexpr (!std::is_void_v<Number>) {
            field.integerWriter_ = [ownMutable](QVSBean& bean, std::int64_t number) {
                if (M* m = ownMutable(bean))
                    *m = d::fromInteger<Number>(number);
            };
        }
    }
    field.finish(options);
    return field;
}
