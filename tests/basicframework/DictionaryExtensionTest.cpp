/*
 * Checks lookups in JSON dictionaries, by alternative keys and by path, storing at a path, and
 * filling beans from a dictionary. The beans defined first describe their fields in static tables,
 * which objectForClass uses to match keys with properties and to choose a conversion for each. Two
 * tests hang a hook on such a table; as the tables live as long as the process, the hooks are
 * taken off again within the test. Input of the wrong kind is expected to give null or leave a
 * field alone, not to fail.
 */
#include "basicframework/DictionaryExtension.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanField.h"

using nlohmann::json;
namespace dx = DictionaryExtension;

namespace {

struct FillPictureBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSFillPictureBean";
    static const QVSBeanClass& staticBeanClass()
    {
        // Built once, on the first call, and kept, so pointers to it stay valid for the hook and
        // for derived tables.
        static const QVSBeanClass table =
            QVSBeanClass::of<FillPictureBean>({QVSBeanField::make("url", &FillPictureBean::url)});
        return table;
    }
    // Lets an object seen only as QVSBean report the same table that the static function gives.
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    std::optional<std::string> url;
};

// Exists to be a base class: its one property shows whether filling also climbs to the parent's
// table.
struct FillBaseBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSFillBaseBean";
    static const QVSBeanClass& staticBeanClass()
    {
        static const QVSBeanClass table =
            QVSBeanClass::of<FillBaseBean>({QVSBeanField::make("baseTitle", &FillBaseBean::baseTitle)});
        return table;
    }
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    std::optional<std::string> baseTitle;
};

// Each field stands for one conversion: number, text, date, list, list of beans, dictionary,
// single bean and plain scalar.
struct FillBean : FillBaseBean {
    static constexpr std::string_view beanClassName = "QVSFillBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    std::optional<std::int64_t> count;
    std::optional<std::string> name;
    std::optional<double> created;
    json tags;
    std::vector<std::shared_ptr<FillPictureBean>> pictures;
    json extra;
    std::shared_ptr<FillPictureBean> cover;
    std::shared_ptr<FillPictureBean> avatar;
    // A start value other than zero makes it visible that filling left the scalar alone.
    std::int32_t level = -1;
};

const QVSBeanClass& FillBean::staticBeanClass()
{
    using F = QVSBeanField;
    // The field name and the property name may differ: `_count` is filled from the key "count". A
    // json member can hold a value of any kind, so the class name option states whether a list or
    // a dictionary belongs there, and date() marks a double that holds seconds. The last argument
    // links the parent's table.
    static const QVSBeanClass table = QVSBeanClass::of<FillBean>(
                          {
                              F::make("_count", &FillBean::count, QVSFieldOptions().property("count")),
                              F::make("name", &FillBean::name),
                              F::make("created", &FillBean::created, QVSFieldOptions().date()),
                              F::make("tags", &FillBean::tags, QVSFieldOptions().className("NSArray")),
                              F::make("pictures", &FillBean::pictures),
                              F::make("extra", &FillBean::extra, QVSFieldOptions().className("NSDictionary")),
                              F::make("cover", &FillBean::cover),
                              F::make("avatar", &FillBean::avatar),
                              F::make("level", &FillBean::level),
                          },
                          &FillBaseBean::staticBeanClass());
    return table;
}

TEST(DictionaryExtensionTest, ObjectOfAnyTakesTheFirstKeyPresent)
{
    json d = {{"b", 2}, {"c", nullptr}};
    EXPECT_EQ(*dx::objectOfAny(d, {"a", "b", "c"}), 2);
    EXPECT_TRUE(dx::objectOfAny(d, {"c", "b"})->is_null());  // the null object is a value
    EXPECT_EQ(dx::objectOfAny(d, {"x"}), nullptr);
    // A list has no keys, and "0" is not taken as an index.
    EXPECT_EQ(dx::objectOfAny(json::array({1}), {"0"}), nullptr);
    EXPECT_EQ(dx::stringOfAny(d, {"b"}), "2");
    // Unlike objectOfAny, the text form treats a null value like a missing key.
    EXPECT_EQ(dx::stringOfAny(d, {"c"}), std::nullopt);
    EXPECT_EQ(dx::stringOfAny(d, {"x"}), std::nullopt);
}

TEST(DictionaryExtensionTest, ObjectAtPath)
{
    json d = {{"a", {{"b", 1}, {"c", {{"d", "deep"}}}}}, {"s", "text"}};
    struct Case {
        const char* path;
        const char* separator;
        std::optional<json> expected;
    };
    // An empty separator splits at both "." and "/", while a given one splits only at itself. A
    // path made of empty parts alone finds nothing, although a single empty part at the end is
    // harmless.
    const Case cases[] = {
        {"a.b", "", json(1)},
        {"a/b", "", json(1)},
        {"a.c.d", "", json("deep")},
        {"a..b", "", json(1)},               // empty parts are skipped
        {"a.c.", "", d["a"]["c"]},           // ends in an empty part: the last dictionary reached
        {"a", "", d["a"]},
        {"s.x", "", std::nullopt},           // a text on the way
        {"a.x", "", std::nullopt},           // a missing key
        {"", "", std::nullopt},
        {"..", "", std::nullopt},
        {"a::c::d", "::", json("deep")},
        {"a.b", "::", std::nullopt},          // "a.b" is one key with this separator
    };
    for (const auto& c : cases) {
        const json* found = dx::objectAtPath(d, c.path, c.separator);
        // Stops on a mismatch, since the expected value is read whenever something was found.
        ASSERT_EQ(found != nullptr, c.expected.has_value()) << c.path;
        if (found) {
            EXPECT_EQ(*found, *c.expected) << c.path;
        }
    }
    EXPECT_EQ(*dx::objectAtPath(d, "a.b"), 1);
    EXPECT_EQ(dx::objectAtPath(json("x"), "a"), nullptr);
}

TEST(DictionaryExtensionTest, ObjectForClassFillsPropertiesByType)
{
    const QVSBeanClass* pictureClass = &FillPictureBean::staticBeanClass();
    auto& table = const_cast<QVSBeanClass&>(FillBean::staticBeanClass());
    // The type of a list of beans is not enough here: the hook names the class for the entries of
    // "pictures" and answers null for other properties.
    table.propertyClassFor = [pictureClass](std::string_view property) -> const QVSBeanClass* {
        return property == "pictures" ? pictureClass : nullptr;
    };
    // Each key aims at one rule, and the wrong kinds are mixed in on purpose: the text "skip"
    // among the pictures is dropped, so two of three entries remain, in their order.
    json d = {
        {"count", "15"},                                   // number from text
        {"name", 7},                                       // text from number
        {"created", "2014-03-01 08:00:00"},                // date from text
        {"tags", {"a", "b"}},                              // array as it is
        {"pictures", {{{"url", "u1"}}, "skip", {{"url", "u2"}}}},
        {"extra", "not a dictionary"},                     // left alone
        {"cover", {{"url", "c"}}},                         // a dictionary becomes the bean
        {"avatar", "plain"},                               // neither the class nor a dictionary
        {"level", 9},                                      // scalars are left alone
        {"baseTitle", "from base"},                        // base-class properties too
    };
    auto bean = std::dynamic_pointer_cast<FillBean>(dx::objectForClass(d, &FillBean::staticBeanClass()));
    ASSERT_TRUE(bean);
    EXPECT_EQ(bean->count, 15);
    EXPECT_EQ(bean->name, "7");
    // Midnight UTC on 1 March 2014 is 1393632000, and eight hours add 28800.
    EXPECT_EQ(bean->created, 1393660800.0);
    EXPECT_EQ(bean->tags, json({"a", "b"}));
    // Must hold before the second entry is read.
    ASSERT_EQ(bean->pictures.size(), 2u);
    EXPECT_EQ(bean->pictures[1]->url, "u2");
    EXPECT_TRUE(bean->extra.is_null());
    ASSERT_TRUE(bean->cover);
    EXPECT_EQ(bean->cover->url, "c");
    EXPECT_FALSE(bean->avatar);
    EXPECT_EQ(bean->level, -1);
    EXPECT_EQ(bean->baseTitle, "from base");
    // Taken off before the next fill, which therefore runs without a class for the list entries.
    table.propertyClassFor = nullptr;

    // Wrong kinds never fail: a null where a text belongs and a list where a number belongs.
    auto loose = std::dynamic_pointer_cast<FillBean>(
        dx::objectForClass(json{{"name", nullptr}, {"count", json::array()}, {"tags", 3}}, &FillBean::staticBeanClass()));
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->name);
    EXPECT_FALSE(loose->count);
    EXPECT_TRUE(loose->tags.is_null());
    // Without a class there is nothing to build, so no bean comes back.
    EXPECT_FALSE(dx::objectForClass(d, nullptr));
}

TEST(DictionaryExtensionTest, ObjectForClassPrefersTheClassOwnConstructor)
{
    auto& table = const_cast<QVSBeanClass&>(FillPictureBean::staticBeanClass());
    // Ignores its dictionary on purpose: the fixed text proves who built the bean, because filling
    // by property would have given "x".
    table.fromDictionary = [](const json&) {
        auto bean = std::make_shared<FillPictureBean>();
        bean->url = "from fromDictionary";
        return bean;
    };
    auto bean = std::dynamic_pointer_cast<FillPictureBean>(dx::objectForClass(json{{"url", "x"}}, &table));
    // Comes before the ASSERT, which leaves the function on failure and would keep the hook in the
    // static table for later tests.
    table.fromDictionary = nullptr;
    ASSERT_TRUE(bean);
    EXPECT_EQ(bean->url, "from fromDictionary");
}

TEST(DictionaryExtensionTest, AppendStoresAtAPath)
{
    json d = {{"a", {{"b", 1}}}, {"s", "text"}};
    // Adds beside the existing "b" instead of replacing the dictionary "a".
    dx::APPEND(d, "a.c", 2);
    // Neither "x" nor "y" exists yet, so the dictionaries on the way are created, and "/"
    // separates as well as ".".
    dx::APPEND(d, "x/y/z", "new");
    EXPECT_EQ(d["a"], json({{"b", 1}, {"c", 2}}));
    EXPECT_EQ(*dx::objectAtPath(d, "x.y.z"), "new");
    // A full copy, so the comparison below would show a change anywhere, not just at the refused
    // path.
    json before = d;
    dx::APPEND(d, "s.t", 1);  // a text on the way: unchanged
    dx::APPEND(d, "", 1);
    EXPECT_EQ(d, before);
    // The text is compact JSON, without spaces or line breaks.
    EXPECT_EQ(dx::asNSString(json{{"k", 1}}), "{\"k\":1}");
}

}  // namespace
