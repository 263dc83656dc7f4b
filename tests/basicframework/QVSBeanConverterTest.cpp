/*
 * Checks the conversion between beans and JSON dictionaries, driven by a table of fields that each
 * bean class declares. The test beans pair field names with members in such a table; the converter
 * walks it to list names, types and values, or to fill a new bean from a dictionary. Values of the
 * wrong kind are coerced or replaced by a default instead of failing. Nested lists and
 * dictionaries need a second look-up, from the dictionary key to a registered bean class, so that
 * class's table must exist before the conversion starts.
 */
#include "basicframework/QVSBeanConverter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanField.h"

using nlohmann::json;

namespace {

// Shaped like the doctor table's bean: four columns, six transient "__" fields.
struct TestDoctorBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSTestDoctorBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }

    // An empty optional is how a field says it holds nothing, which keeps a missing number apart
    // from 0 and a missing flag apart from false.
    std::optional<std::int64_t> hospitalId;
    std::optional<std::int32_t> doctorId;
    std::optional<std::string> doctorName;
    std::optional<bool> approve;
    json projects;
    std::optional<std::string> headurl, title, hospitalName, phone, email;
};

const QVSBeanClass& TestDoctorBean::staticBeanClass()
{
    using F = QVSBeanField;
    // Built once, on the first call, and shared by all beans of the class. The order of the
    // entries is visible outside: names and values come out in it, so moving a row changes the
    // results the tests expect.
    static const QVSBeanClass table = QVSBeanClass::of<TestDoctorBean>({
        F::make("hospitalId", &TestDoctorBean::hospitalId),
        F::make("doctorId", &TestDoctorBean::doctorId),
        F::make("doctorName", &TestDoctorBean::doctorName),
        F::make("approve", &TestDoctorBean::approve),
        F::make("__projects", &TestDoctorBean::projects, QVSFieldOptions().property("_projects").className("NSMutableArray")),
        F::make("__headurl", &TestDoctorBean::headurl, QVSFieldOptions().property("_headurl")),
        F::make("__title", &TestDoctorBean::title, QVSFieldOptions().property("_title")),
        F::make("__hospitalName", &TestDoctorBean::hospitalName, QVSFieldOptions().property("_hospitalName")),
        F::make("__phone", &TestDoctorBean::phone, QVSFieldOptions().property("_phone")),
        F::make("__email", &TestDoctorBean::email, QVSFieldOptions().property("_email")),
    });
    return table;
}

// A bean whose class derives from another: only its own field is visited.
struct TestBaseBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSTestBaseBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    std::optional<std::string> baseName;
};

const QVSBeanClass& TestBaseBean::staticBeanClass()
{
    static const QVSBeanClass table =
        QVSBeanClass::of<TestBaseBean>({QVSBeanField::make("baseName", &TestBaseBean::baseName)});
    return table;
}

struct TestDerivedBean : TestBaseBean {
    static constexpr std::string_view beanClassName = "QVSTestDerivedBean";
    static const QVSBeanClass& staticBeanClass();
    // Without its own override a derived bean would report the base table, which has no "count".
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    // A plain integer rather than an optional: it cannot be empty, and its type encoding is "i"
    // instead of an object's.
    std::int32_t count = 0;
};

const QVSBeanClass& TestDerivedBean::staticBeanClass()
{
    // The base table is complete before this one is built, so the pointer refers to a finished
    // table, which is also destroyed later than this one.
    static const QVSBeanClass table = QVSBeanClass::of<TestDerivedBean>(
        {QVSBeanField::make("count", &TestDerivedBean::count)}, &TestBaseBean::staticBeanClass());
    return table;
}

// Element class for lists under keys like "doctor_list" and "doctor".
struct DoctorBean : QVSBean {
    // This text is what a key is matched against: "doctor_list" leads to "DoctorBean", and under
    // another name the list would lose its dictionaries.
    static constexpr std::string_view beanClassName = "DoctorBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    std::optional<std::string> name;
};

const QVSBeanClass& DoctorBean::staticBeanClass()
{
    static const QVSBeanClass table = QVSBeanClass::of<DoctorBean>({QVSBeanField::make("name", &DoctorBean::name)});
    return table;
}

// Tables register when made; look-ups by name find them from the start.
const bool doctorBeanRegistered = (DoctorBean::staticBeanClass(), true);

// Holds what the converter builds for keys that name classes.
struct TestHolderBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSTestHolderBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    std::vector<std::shared_ptr<DoctorBean>> doctor_list;
    json projectItem;
    std::shared_ptr<DoctorBean> DoctorBean_;
    json info;
};

const QVSBeanClass& TestHolderBean::staticBeanClass()
{
    using F = QVSBeanField;
    static const QVSBeanClass table = QVSBeanClass::of<TestHolderBean>({
        F::make("doctor_list", &TestHolderBean::doctor_list),
        F::make("projectItem", &TestHolderBean::projectItem, QVSFieldOptions().className("NSArray")),
        F::make("DoctorBean", &TestHolderBean::DoctorBean_),
        F::make("info", &TestHolderBean::info, QVSFieldOptions().className("NSDictionary")),
    });
    return table;
}

TEST(QVSBeanConverterTest, ColumnNamesLeaveOutTransientFieldsInDeclarationOrder)
{
    TestDoctorBean bean;
    // The bean is empty, yet its four columns are listed: names come from the table, not from what
    // the fields hold.
    EXPECT_EQ(QVSBeanConverter::convertBeanParamName2Array(bean),
              json({"hospitalId", "doctorId", "doctorName", "approve"}));
    // With true the transient fields count too, 4 + 6 = 10, so index 4 is the first one after the
    // columns.
    EXPECT_EQ(QVSBeanConverter::convertBeanParamName2Array(bean, true).size(), 10u);
    EXPECT_EQ(QVSBeanConverter::convertBeanParamName2Array(bean, true)[4], "__projects");
}

TEST(QVSBeanConverterTest, ValuesKeepOrderAndShowNothingAsNull)
{
    TestDoctorBean bean;
    bean.hospitalId = 7;
    bean.doctorName = "张医生";
    // Unset fields keep their place as null, so a position here still belongs to the same position
    // in the column names.
    EXPECT_EQ(QVSBeanConverter::convertBeanParamValue2Array(bean), json({7, nullptr, "张医生", nullptr}));

    auto dictionary = QVSBeanConverter::convertBean2Dictionary(bean);
    EXPECT_EQ(dictionary.size(), 4u);
    EXPECT_EQ(dictionary["doctorName"], "张医生");
    EXPECT_TRUE(dictionary["doctorId"].is_null());
}

TEST(QVSBeanConverterTest, TypeEncodingsAndNumberKinds)
{
    TestDoctorBean bean;
    bean.doctorId = 3;
    bean.approve = true;
    auto described = QVSBeanConverter::convertBeanNameValueType2Dictionary(bean);
    EXPECT_EQ(described["doctorId"], json({"@\"NSNumber\"", 3}));
    EXPECT_EQ(described["doctorName"], json({"@\"NSString\"", nullptr}));
    EXPECT_TRUE(described["approve"][1].is_boolean());
    EXPECT_FALSE(described.contains("__phone"));

    // This call takes the table itself, so no bean is needed to read the types; the className
    // option supplies the list's type.
    auto types = QVSBeanConverter::convertProtertyNameAndType2Dictionary(TestDoctorBean::staticBeanClass(), true);
    EXPECT_EQ(types["__projects"], "@\"NSMutableArray\"");
    EXPECT_EQ(types["hospitalId"], "@\"NSNumber\"");

    // The storage layer reads the number kind from the table.
    const auto& table = TestDoctorBean::staticBeanClass();
    EXPECT_EQ(table.field("hospitalId")->kind(), QVSFieldKind::Int64);
    EXPECT_EQ(table.field("doctorId")->kind(), QVSFieldKind::Int32);
    EXPECT_EQ(table.field("approve")->kind(), QVSFieldKind::Bool);
    EXPECT_EQ(table.field("doctorName")->kind(), QVSFieldKind::Text);
    EXPECT_EQ(table.field("__headurl")->property(), "_headurl");
    EXPECT_TRUE(table.field("__headurl")->isTransient());
    EXPECT_EQ(TestDerivedBean::staticBeanClass().field("count")->typeEncoding(), "i");
}

TEST(QVSBeanConverterTest, WritesOneTraceLinePerVisitedField)
{
    TestDoctorBean bean;
    // Capturing starts here and must be ended by GetCapturedStdout, or later output of the test
    // program would stay hidden.
    testing::internal::CaptureStdout();
    QVSBeanConverter::convertBeanParamName2Array(bean);
    std::string trace = testing::internal::GetCapturedStdout();
    // Transient fields are visited (and traced) before they are skipped.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 10);
    EXPECT_EQ(trace.substr(0, trace.find('\n') + 1), "hospitalId @\"NSNumber\"\n");
}

TEST(QVSBeanConverterTest, DictionaryToBeanFillsOwnFieldsAndIgnoresOthers)
{
    // One dictionary feeds two bean classes, so each conversion meets keys that belong to the
    // other and has to pass over them.
    json row = {{"hospitalId", 9},    {"doctorId", "12abc"}, {"doctorName", 42},
                {"approve", 1},       {"__phone", "1380000"}, {"unknown", "x"},
                {"baseName", "base"}, {"count", 5}};
    auto bean = QVSBeanConverter::convertDictonary2Bean<TestDoctorBean>(row);
    ASSERT_TRUE(bean);
    EXPECT_EQ(bean->hospitalId, 9);
    EXPECT_EQ(bean->doctorId, 12);          // a text where a number belongs: its integer value
    EXPECT_EQ(bean->doctorName, "42");      // a number where a text belongs: its description
    EXPECT_EQ(bean->approve, true);
    EXPECT_EQ(bean->phone, "1380000");      // "_" fields are filled from dictionaries

    // A key naming a base-class field is ignored.
    auto derived = QVSBeanConverter::convertDictonary2Bean<TestDerivedBean>(row);
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->count, 5);
    EXPECT_FALSE(derived->baseName);
}

TEST(QVSBeanConverterTest, WrongValuesGiveDefaultsNeverACrash)
{
    struct Case {
        json value;
        std::optional<std::int32_t> expected;
    };
    // Nothing and 0 are different results: null, lists and dictionaries leave the field empty,
    // while "abc" and false give 0. A fraction is cut, and 1e20 is held at the int32 limit rather
    // than wrapped.
    const Case cases[] = {
        {nullptr, std::nullopt},          // SQL NULL / JSON null: nothing
        {json::array({1}), std::nullopt},  // a list cannot be a number
        {json::object(), std::nullopt},    // nor can a dictionary (it names no class here)
        {"abc", 0},
        {3.9, 3},
        {1e20, INT32_MAX},
        {-1e20, INT32_MIN},
        {false, 0},
    };
    for (const auto& c : cases) {
        auto bean = QVSBeanConverter::convertDictonary2Bean<TestDoctorBean>(json{{"doctorId", c.value}});
        ASSERT_TRUE(bean);
        EXPECT_EQ(bean->doctorId, c.expected) << c.value.dump();
    }
    // Not a dictionary at all: a bean with its defaults.
    auto empty = QVSBeanConverter::convertDictonary2Bean<TestDoctorBean>(json("text"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->doctorId);
    // Without a class there is nothing to build, so the result is null; a source that is no
    // dictionary still gives a bean, as just above.
    EXPECT_FALSE(QVSBeanConverter::convertDictonary2Bean(nullptr, json::object()));
}

TEST(QVSBeanConverterTest, ListsAndNestedDictionariesLookForClassesNamedByTheirKey)
{
    // Keys decide the outcome as much as values do: a dictionary becomes a bean under "DoctorBean"
    // and is lost under "info", where no class matches.
    json source = {
        {"doctor_list", {{{"name", "a"}}, json::array({1}), {{"name", "b"}}}},
        {"projectItem", {{{"id", 1}}, "plain", 2, json::array()}},
        {"DoctorBean", {{"name", "nested"}}},
        {"info", {{"a", 1}}},
    };
    auto bean = QVSBeanConverter::convertDictonary2Bean<TestHolderBean>(source);
    ASSERT_TRUE(bean);
    // "doctor_list" -> DoctorBean: the dictionaries become beans, the inner list is dropped.
    ASSERT_EQ(bean->doctor_list.size(), 2u);
    // Index 1 holds the third source element: the dropped list leaves no gap behind.
    EXPECT_EQ(bean->doctor_list[1]->name, "b");
    // "projectItem" -> ProjectitemBean, which does not exist: dictionaries are dropped,
    // plain elements stay, lists are dropped.
    EXPECT_EQ(bean->projectItem, json({"plain", 2}));
    // A dictionary under a key naming a class becomes that bean.
    ASSERT_TRUE(bean->DoctorBean_);
    EXPECT_EQ(bean->DoctorBean_->name, "nested");
    // ... and under a key naming no class, the field holds nothing.
    EXPECT_TRUE(bean->info.is_null());
}

TEST(QVSBeanConverterTest, MappingPicksSourceKeys)
{
    json source = {{"doctor_name", "王"}, {"hid", 4}};
    // The mapping runs from field name to source key. "doctorId" points to a key the source lacks,
    // so it produces no entry at all rather than a null one.
    json mapping = {{"doctorName", "doctor_name"}, {"hospitalId", "hid"}, {"doctorId", "missing"}};
    EXPECT_EQ(QVSBeanConverter::convertDictionary(source, mapping), json({{"doctorName", "王"}, {"hospitalId", 4}}));
    // With the class chosen at run time the result is a pointer to the base bean; the cast gives
    // null if another class was built.
    auto bean = std::dynamic_pointer_cast<TestDoctorBean>(
        QVSBeanConverter::convertDictonary2Bean(&TestDoctorBean::staticBeanClass(), source, mapping));
    ASSERT_TRUE(bean);
    EXPECT_EQ(bean->doctorName, "王");
    EXPECT_EQ(bean->hospitalId, 4);
    EXPECT_FALSE(bean->doctorId);
    EXPECT_EQ(QVSBeanConverter::class2String(TestDoctorBean::staticBeanClass()), "QVSTestDoctorBean");
}

TEST(QVSBeanConverterTest, RoundTripThroughRowDictionary)
{
    TestDoctorBean bean;
    // Above 2147483647, so a passage through 32 bits anywhere on the way would show.
    bean.hospitalId = 5000000000LL;
    bean.doctorId = -2;
    bean.doctorName = "a'b";
    // A false flag must come back as false and not as an empty field.
    bean.approve = false;
    // The dictionary has just the four columns, so transient fields would not survive this trip.
    auto copy = QVSBeanConverter::convertDictonary2Bean<TestDoctorBean>(QVSBeanConverter::convertBean2Dictionary(bean));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->hospitalId, bean.hospitalId);
    EXPECT_EQ(copy->doctorId, bean.doctorId);
    EXPECT_EQ(copy->doctorName, bean.doctorName);
    EXPECT_EQ(copy->approve, bean.approve);
}

}  // namespace
