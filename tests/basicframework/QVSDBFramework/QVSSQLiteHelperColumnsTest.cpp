// Beans that queries fill straight from the statement's columns must come out exactly as the
// dictionary of each row would have made them, for every kind of field and every kind of
// value SQLite hands back.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanConverter.h"
#include "basicframework/QVSBeanField.h"
#include "basicframework/QVSDBFramework/QVSDatabaseFactory.h"
#include "basicframework/QVSDBFramework/QVSDatabaseManager.h"
#include "basicframework/QVSDBFramework/QVSSQLiteConnection.h"
#include "basicframework/QVSDBFramework/QVSSQLiteHelper.h"
#include "tests/support/TempSandbox.h"

using nlohmann::json;

namespace {

struct ColumnsNestedBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSColumnsNestedBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    std::optional<std::string> name;
};

const QVSBeanClass& ColumnsNestedBean::staticBeanClass()
{
    // One object per class, made on the first call; its address identifies the class, which the
    // block test below relies on.
    static const QVSBeanClass table =
        QVSBeanClass::of<ColumnsNestedBean>({QVSBeanField::make("name", &ColumnsNestedBean::name)});
    return table;
}

// One member of every kind a field can be.
struct ColumnsKindsBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSColumnsKindsBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }

    std::optional<bool> optBool;
    std::optional<std::int32_t> optInt;
    std::optional<std::int64_t> optLong;
    std::optional<double> optDouble;
    std::optional<double> date;
    std::optional<std::string> optText;
    // The plain members cannot be empty as the optionals can. Their initial values keep beans
    // comparable: a field that no value reaches must hold the same in both routes.
    bool flag = false;
    std::int32_t count = 0;
    std::int64_t big = 0;
    double ratio = 0;
    std::string text;
    // Three members of one C++ type, told apart only by the class name in the field options;
    // `anything` has none.
    json list;
    json dictionary;
    json anything;
    std::shared_ptr<ColumnsNestedBean> nested;
    std::vector<std::shared_ptr<ColumnsNestedBean>> nestedList;
    // Read from the column "__hidden", while its property name is "_hidden".
    std::optional<std::string> hidden;
};

const QVSBeanClass& ColumnsKindsBean::staticBeanClass()
{
    using F = QVSBeanField;
    using B = ColumnsKindsBean;
    // A field added here needs its name in the `columns` list of the first test too, or only its
    // initial value is compared.
    static const QVSBeanClass table = QVSBeanClass::of<B>({
        F::make("optBool", &B::optBool),
        F::make("optInt", &B::optInt),
        F::make("optLong", &B::optLong),
        F::make("optDouble", &B::optDouble),
        F::make("date", &B::date, QVSFieldOptions().date()),
        F::make("optText", &B::optText),
        F::make("flag", &B::flag),
        F::make("count", &B::count),
        F::make("big", &B::big),
        F::make("ratio", &B::ratio),
        F::make("text", &B::text),
        F::make("list", &B::list, QVSFieldOptions().className("NSMutableArray")),
        F::make("dictionary", &B::dictionary, QVSFieldOptions().className("NSDictionary")),
        F::make("anything", &B::anything),
        F::make("nested", &B::nested),
        F::make("nestedList", &B::nestedList),
        F::make("__hidden", &B::hidden, QVSFieldOptions().property("_hidden")),
    });
    return table;
}

// Queries name the bean class by a string and give no beans for a name that is not registered, so
// both tables are built during static initialisation, before the tests run.
const bool columnBeansRegistered = (ColumnsKindsBean::staticBeanClass(), ColumnsNestedBean::staticBeanClass(), true);

// Offers two ways to read the same rows: over a pooled connection, turning each row into a
// dictionary first, and through the helper, which returns finished beans. Both reach the database
// by `path`.
struct QVSSQLiteHelperColumnsTest : ::testing::Test {
    qvs::test::TempSandbox sandbox;
    std::string path = (sandbox.root() / "columns.db").string();
    QVSDatabaseManager& manager = QVSDatabaseManager::defaultManager();
    std::unique_ptr<QVSDBHelperAstract> helper = QVSDatabaseFactory::createDBHelper("SQLiteHelper");

    void SetUp() override
    {
        ASSERT_TRUE(columnBeansRegistered);
        ASSERT_TRUE(helper);
        helper->dbPath = path;
        ASSERT_TRUE(manager.createDBPool(path));
    }
    // Runs before the members are destroyed, so the pool is dropped while the sandbox with the
    // database file still exists.
    void TearDown() override { manager.removeDBPool(path); }

    // The beans as the row dictionaries make them.
    std::vector<json> throughDictionaries(const std::string& sql)
    {
        std::vector<json> beans;
        manager.executeDatabaseInPool(path, [&](QVSSQLiteConnection* connection) {
            // Returns from the lambda only: without a connection the list comes back empty.
            ASSERT_TRUE(connection);
            connection->executeQuery(sql, nullptr, [&](const json& names, const json& values) {
                // Assigning by name settles a column that appears twice: for "text, optText as
                // text" the second value replaces the first. The other route has to match this.
                json row = json::object();
                for (std::size_t c = 0; c < names.size(); ++c)
                    row[names[c].get<std::string>()] = values[c];
                auto bean = QVSBeanConverter::convertDictonary2Bean(&ColumnsKindsBean::staticBeanClass(), row);
                // Back to JSON, as the beans of the two routes are separate objects and are
                // compared by content.
                beans.push_back(QVSBeanField::beanDictionary(*bean));
            });
        });
        return beans;
    }

    std::vector<json> throughColumns(const std::string& sql)
    {
        std::vector<json> beans;
        for (const auto& bean : helper->excuteQuerySQL("QVSColumnsKindsBean", sql, nullptr))
            beans.push_back(QVSBeanField::beanDictionary(*bean));
        return beans;
    }
};

}  // namespace

// No expected value is written by hand: the dictionary route supplies it, and the column route
// must agree. There is one row per value, with that value in all 17 columns and in `extra`.
TEST_F(QVSSQLiteHelperColumnsTest, EveryFieldKindTakesEveryValueKindAsTheRowDictionaryGaveIt)
{
    // Columns without a declared type keep each value as it was stored.
    const std::vector<std::string> columns = {"optBool", "optInt", "optLong", "optDouble", "date", "optText",
                                              "flag", "count", "big", "ratio", "text", "list", "dictionary",
                                              "anything", "nested", "nestedList", "__hidden"};
    // No bean field is called _ID or extra, so both must be skipped. _ID also fixes the row order
    // for the comparison by index.
    std::string create = "create table QVSColumnsKindsBean (_ID integer primary key, extra";
    for (const auto& column : columns)
        create += ", " + column;
    ASSERT_TRUE(helper->excuteUpdateSQL(create + ")", nullptr));

    // Each value goes into every column in turn.
    const std::vector<std::string> values = {"null", "0", "1", "-7", "9007199254740993", "2147483648", "3.75",
                                             "-0.5", "1e300", "''", "'12'", "'12.5'", "'true'", "'abc'",
                                             "'北京整形'", "'[1,\"a\"]'", "'{\"name\":\"x\"}'", "x'00ff10'",
                                             "x''", "9223372036854775807", "-9223372036854775808",
                                             "-2147483649", "2147483647"};
    // Several numbers sit at limits. 9007199254740993 is 2^53 + 1, which a double would round to
    // 9007199254740992; 2147483648 and -2147483649 lie just outside 32 bits, and two more are the
    // ends of the 64-bit range. Some texts look like numbers, a boolean or JSON, and one blob
    // starts with a zero byte.
    for (const auto& value : values) {
        std::string insert = "insert into QVSColumnsKindsBean (extra";
        for (const auto& column : columns)
            insert += ", " + column;
        // Pasted in as a literal and not bound, so the literal itself picks SQLite's storage
        // class: '12' is stored as text, 0 as an integer, 3.75 as a real.
        insert += ") values (" + value;
        for (std::size_t c = 0; c < columns.size(); ++c)
            insert += ", " + value;
        ASSERT_TRUE(helper->excuteUpdateSQL(insert + ")", nullptr)) << value;
    }

    const std::string queries[] = {
        "select * from QVSColumnsKindsBean order by _ID",
        // A column given twice: the later one counts; unknown and computed columns are skipped.
        "select text, optText as text, 5 as unknown, count * 2 as count from QVSColumnsKindsBean order by _ID",
        "select * from QVSColumnsKindsBean where 0",
    };
    for (const auto& sql : queries) {
        std::vector<json> expected = throughDictionaries(sql);
        std::vector<json> actual = throughColumns(sql);
        // Stops on a mismatch, since the loop below indexes both lists. The third query gives no
        // rows, so for it this is the whole check.
        ASSERT_EQ(actual.size(), expected.size()) << sql;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(actual[i], expected[i]) << sql << "\nrow " << i;
    }
    // Two empty results would also agree, so the full row count is checked once: 23 values, 23
    // rows.
    EXPECT_EQ(throughColumns(queries[0]).size(), values.size());
}

// The statement is an insert sent as a query; the count of 1 shows that it ran, and only once.
TEST_F(QVSSQLiteHelperColumnsTest, AClassThatIsNotRegisteredGivesNoBeansButTheStatementRuns)
{
    ASSERT_TRUE(helper->excuteUpdateSQL("create table t (a)", nullptr));
    EXPECT_TRUE(helper->excuteQuerySQL("NoSuchBeanClass", "insert into t values (1)", nullptr).empty());
    EXPECT_EQ(helper->getCount("select count(*) from t", nullptr), 1);
}

TEST_F(QVSSQLiteHelperColumnsTest, ManyRowsReadBackExactlyAndEachBeanOutlivesItsList)
{
    ASSERT_TRUE(helper->excuteUpdateSQL("create table QVSColumnsKindsBean (_ID integer primary key, optLong, "
                                        "optText, count, flag)",
                                        nullptr));
    // Enough rows for beans made many at a time, with a last batch left part-used.
    constexpr int kRows = 333;
    auto textOf = [](int i) { return "第" + std::to_string(i) + "家整形美容医院 with a name too long to sit inline"; };
    // One transaction spares a commit for each row. The lambda returns bool, so it cannot use
    // ASSERT_TRUE and passes a failure out as false.
    ASSERT_TRUE(helper->inTransaction([&] {
        for (int i = 0; i < kRows; ++i) {
            // The shift binds before the or, so row 5 stores 2^40 + 5 = 1099511627781, which needs
            // more than 32 bits. `count` runs from -100 to 232, and `flag` is set on odd rows.
            if (!helper->excuteUpdateSQL("insert into QVSColumnsKindsBean (optLong, optText, count, flag) "
                                         "values (?, ?, ?, ?)",
                                         json::array({std::int64_t{1} << 40 | i, textOf(i), i - 100, i % 2})))
                return false;
        }
        return true;
    }));

    std::shared_ptr<QVSBean> kept;
    {
        auto beans = helper->excuteQuerySQL("QVSColumnsKindsBean", "select * from QVSColumnsKindsBean order by _ID",
                                            nullptr);
        ASSERT_EQ(beans.size(), static_cast<std::size_t>(kRows));
        for (int i = 0; i < kRows; ++i) {
            auto* bean = dynamic_cast<ColumnsKindsBean*>(beans[static_cast<std::size_t>(i)].get());
            ASSERT_NE(bean, nullptr) << i;
            EXPECT_EQ(bean->optLong, std::optional<std::int64_t>(std::int64_t{1} << 40 | i)) << i;
            EXPECT_EQ(bean->optText, std::optional<std::string>(textOf(i))) << i;
            EXPECT_EQ(bean->count, i - 100) << i;
            EXPECT_EQ(bean->flag, i % 2 == 1) << i;
            // The table has no optDouble column, so a value here could not have come from this
            // row.
            EXPECT_FALSE(bean->optDouble) << i;
        }
        // Beans are separate objects: changing one leaves its neighbours alone.
        auto* first = dynamic_cast<ColumnsKindsBean*>(beans[10].get());
        first->optText = "changed";
        EXPECT_EQ(dynamic_cast<ColumnsKindsBean*>(beans[11].get())->optText, std::optional<std::string>(textOf(11)));
        kept = beans[200];
    }
    // The list is gone; a bean kept from it still reads (the sanitizers catch a freed one).
    auto* bean = dynamic_cast<ColumnsKindsBean*>(kept.get());
    ASSERT_NE(bean, nullptr);
    EXPECT_EQ(bean->optText, std::optional<std::string>(textOf(200)));
    // Bean 200 was stored with 200 - 100.
    EXPECT_EQ(QVSBeanField::beanDictionary(*kept)["count"], 100);
}

TEST(QVSBeanClassBlocks, ABlockHoldsDistinctFreshBeansOfTheClass)
{
    const QVSBeanClass& table = ColumnsKindsBean::staticBeanClass();
    // One bean is in the list beforehand, so the size of 6 (1 + 5 + 0) shows that createBlock()
    // appends and that a block of 0 adds nothing.
    std::vector<std::shared_ptr<QVSBean>> beans = {table.create()};
    table.createBlock(5, beans);
    table.createBlock(0, beans);
    ASSERT_EQ(beans.size(), 6u);
    json fresh = QVSBeanField::beanDictionary(*table.create());
    for (std::size_t i = 1; i < beans.size(); ++i) {
        ASSERT_TRUE(beans[i]);
        EXPECT_EQ(&beans[i]->beanClass(), &table);
        EXPECT_EQ(QVSBeanField::beanDictionary(*beans[i]), fresh) << i;
        // Compares each pair once, the bean made by create() included.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(beans[i].get(), beans[j].get());
    }
    // A class that makes beans only one at a time still makes a whole block.
    const QVSBeanClass single("QVSColumnsSingleBean", [] { return std::make_shared<ColumnsNestedBean>(); }, {});
    std::vector<std::shared_ptr<QVSBean>> made;
    single.createBlock(3, made);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_NE(made[0].get(), made[1].get());
    // And one that cannot make beans makes none.
    const QVSBeanClass none("QVSColumnsNoBean", nullptr, {});
    // The list still holds the 3 beans from before: nothing is appended, not even null pointers.
    none.createBlock(3, made);
    EXPECT_EQ(made.size(), 3u);
}
