/*
 * Pins the exact SQL text made from beans and from hand-written JSON. For a bean, the converter
 * gives an array of column names and a dictionary of types and values; the generator turns these,
 * with the table name and a key column, into five statements. Some CREATE texts are also run in an
 * in-memory database to see whether SQLite takes them. The later tests call the generator directly
 * to settle which names are identity columns and which type and default a value gets.
 */
#include "basicframework/QVSDBFramework/QVSSQLGenerator.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanConverter.h"
#include "basicframework/QVSBeanField.h"
#include "tests/basicframework/QVSDBFramework/StorageTestBeans.h"

using nlohmann::json;
using Kind = QVSSQLGenerator::NumberKind;

namespace {

// An identity column and a number too large for 32 bits.
struct CounterBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSTestCounterBean";
    static const QVSBeanClass& staticBeanClass()
    {
        static const QVSBeanClass table = QVSBeanClass::of<CounterBean>({
            QVSBeanField::make("id", &CounterBean::id),
            QVSBeanField::make("total", &CounterBean::total),
        });
        return table;
    }
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    // The 3 appears in no statement: an identity column gets the PRIMARY KEY clause where others
    // get DEFAULT and their value.
    std::optional<std::int64_t> id = 3;
    std::optional<std::int64_t> total = 5000000000;
};

// A boolean column has no SQL form.
struct FlagBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSTestFlagBean";
    static const QVSBeanClass& staticBeanClass()
    {
        static const QVSBeanClass table = QVSBeanClass::of<FlagBean>({
            QVSBeanField::make("name", &FlagBean::name),
            QVSBeanField::make("flag", &FlagBean::flag),
        });
        return table;
    }
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }
    std::optional<std::string> name;
    std::optional<bool> flag = true;
};

// Filled by position in statementsFor() and in the expected cases. All five are strings, so a
// changed order would still compile and put texts under the wrong names.
struct Statements {
    std::string create, insert, update, remove, select;
};

// CREATE takes the dictionary, whose keys nlohmann::json sorts, while INSERT and UPDATE take the
// array, which keeps the order of the bean's table. So FlagBean gives flag,name in the first and
// name,flag in the others.
Statements statementsFor(const QVSBean& bean, const std::string& key)
{
    const std::string& table = bean.beanClass().name();
    json columns = QVSBeanConverter::convertBeanParamName2Array(bean);
    return {QVSSQLGenerator::createTable(table, QVSBeanConverter::convertBeanNameValueType2Dictionary(bean)),
            QVSSQLGenerator::insertSQL(table, columns), QVSSQLGenerator::updateSQL(table, columns, key),
            QVSSQLGenerator::deleteSQL(table, key), QVSSQLGenerator::selectSQL(table, key)};
}

// Each call opens a new, empty database, so only a statement that needs no existing table can
// succeed here.
bool sqliteAccepts(const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace

TEST(QVSSQLGeneratorTest, StatementsOfBeans)
{
    storage_test::StoredHospital hospital = storage_test::hospital(7, "O'Neil医院");
    storage_test::StoredDoctor doctor;  // nothing set
    doctor.title = "主任医师";          // transient: no column
    CounterBean counter;
    FlagBean flag;

    const struct {
        const QVSBean* bean;
        std::string key;
        Statements expected;
        bool createRuns;
    } cases[] = {
        {&hospital, "hospitalId",
         {"CREATE TABLE if not exists QVSHospitalBean(approve integer DEFAULT 1,hospitalId integer DEFAULT 7,"
          "hospitalName varchar DEFAULT 'O''Neil医院')",
          "insert into QVSHospitalBean (hospitalId,hospitalName,approve)values(?,?,?)",
          "update QVSHospitalBean set hospitalId = ?,hospitalName = ?,approve = ? where hospitalId = ?",
          "delete from QVSHospitalBean where hospitalId = ?", "select * from QVSHospitalBean where hospitalId = ?"},
         true},
        {&doctor, "doctorId",
         {"CREATE TABLE if not exists QVSDoctorBean(approve integer DEFAULT 0,doctorId integer DEFAULT 0,"
          "doctorName varchar DEFAULT '',hospitalId integer DEFAULT 0)",
          "insert into QVSDoctorBean (hospitalId,doctorId,doctorName,approve)values(?,?,?,?)",
          "update QVSDoctorBean set hospitalId = ?,doctorId = ?,doctorName = ?,approve = ? where doctorId = ?",
          "delete from QVSDoctorBean where doctorId = ?", "select * from QVSDoctorBean where doctorId = ?"},
         true},
        {&counter, "id",
         {"CREATE TABLE if not exists QVSTestCounterBean(id integer NOT NULL PRIMARY KEY UNIQUE,"
          "total integer(64) DEFAULT 5000000000)",
          "insert into QVSTestCounterBean (total)values(?)", "update QVSTestCounterBean set total = ? where id = ?",
          "delete from QVSTestCounterBean where id = ?", "select * from QVSTestCounterBean where id = ?"},
         true},
        {&flag, "name",
         {"CREATE TABLE if not exists QVSTestFlagBean(flag (null) DEFAULT (null),name varchar DEFAULT '')",
          "insert into QVSTestFlagBean (name,flag)values(?,?)",
          "update QVSTestFlagBean set name = ?,flag = ? where name = ?", "delete from QVSTestFlagBean where name = ?",
          "select * from QVSTestFlagBean where name = ?"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bean->beanClass().name());
        Statements got = statementsFor(*c.bean, c.key);
        EXPECT_EQ(got.create, c.expected.create);
        EXPECT_EQ(got.insert, c.expected.insert);
        EXPECT_EQ(got.update, c.expected.update);
        EXPECT_EQ(got.remove, c.expected.remove);
        EXPECT_EQ(got.select, c.expected.select);
        // Checked in both directions: the create text of FlagBean, with (null) as type and
        // default, has to be refused.
        EXPECT_EQ(sqliteAccepts(got.create), c.createRuns);
    }
}

// The generator needs at least one column. With none the brackets do not pair up, and SQLite
// answers the create text with an error.
TEST(QVSSQLGeneratorTest, EmptyColumnListsGiveTextsSQLiteRejects)
{
    json none = json::array();
    EXPECT_EQ(QVSSQLGenerator::createTable("T", json::object()), "CREATE TABLE if not exists T)");
    EXPECT_EQ(QVSSQLGenerator::insertSQL("T", none), "insert into T )values)");
    EXPECT_EQ(QVSSQLGenerator::updateSQL("T", none, "k"), "update T set where k = ?");
    EXPECT_FALSE(sqliteAccepts(QVSSQLGenerator::createTable("T", json::object())));
}

// With the column left out, SQLite numbers the row itself. The match is on the whole name, so
// hospitalId stays although it ends in Id.
TEST(QVSSQLGeneratorTest, InsertLeavesIdentityColumnsOut)
{
    EXPECT_EQ(QVSSQLGenerator::insertSQL("H", json({"hospitalId", "hospitalName", "approve"})),
              "insert into H (hospitalId,hospitalName,approve)values(?,?,?)");
    // Three names in, two placeholders out: the values bound to this statement must leave out the
    // one for id.
    EXPECT_EQ(QVSSQLGenerator::insertSQL("H", json({"hospitalId", "id", "hospitalName"})),
              "insert into H (hospitalId,hospitalName)values(?,?)");
}

// An identity name is "id" in any mix of case with at most one underscore in front, which makes
// eight spellings. Nothing is trimmed, so a leading space makes it an ordinary column.
TEST(QVSSQLGeneratorTest, IdentityNames)
{
    for (const char* name : {"ID", "iD", "Id", "id", "_id", "_ID", "_iD", "_Id"})
        EXPECT_TRUE(QVSSQLGenerator::hasID(name)) << name;
    for (const char* name : {"ID_", "hospitalId", "__id", "", "ids", " id"})
        EXPECT_FALSE(QVSSQLGenerator::hasID(name)) << name;
}

// convertType() gives the column type and the default as an SQL literal, or nothing when encoding
// and value do not fit together. Null still gives a column, with '' or 0 as its default.
TEST(QVSSQLGeneratorTest, ColumnTypesAndDefaults)
{
    // Objective-C type encodings of an object, with its class name in quotes. The plain "i" of an
    // int matches neither and gives nothing.
    const std::string text = "@\"NSString\"";
    const std::string number = "@\"NSNumber\"";
    using Pair = std::optional<std::pair<std::string, std::string>>;
    auto pair = [](const char* type, const char* literal) { return Pair({type, literal}); };
    // The numbers sit on the edges of 32 bits: -2147483648 is the lowest that still gets integer,
    // and 2147483648, one past the highest, gets integer(64). 18446744073709551615 is 2^64 - 1,
    // too large for a signed 64-bit number, and gets nothing.
    const struct {
        std::string encoding;
        json value;
        Pair expected;
    } cases[] = {
        {text, nullptr, pair("varchar", "''")},
        {text, "整形", pair("varchar", "'整形'")},
        {text, "it's", pair("varchar", "'it''s'")},
        {text, 5, std::nullopt},
        {number, nullptr, pair("integer", "0")},
        {number, 42, pair("integer", "42")},
        {number, -2147483648LL, pair("integer", "-2147483648")},
        {number, 2147483648LL, pair("integer(64)", "2147483648")},
        {number, json::parse("7"), pair("integer", "7")},  // parsed: held unsigned, still an int
        {number, true, std::nullopt},
        {number, 1.5, std::nullopt},
        {number, json::parse("18446744073709551615"), std::nullopt},
        {number, "12", std::nullopt},
        {"i", 3, std::nullopt},
        {"@\"NSArray\"", json::array(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVSSQLGenerator::convertType(c.encoding, c.value), c.expected) << c.encoding << " " << c.value;

    // A kind given by the caller decides the type instead of the size of the value: 9 alone would
    // be a plain integer. Other gives nothing even for a whole number.
    EXPECT_EQ(QVSSQLGenerator::convertType(number, 9, Kind::Long), pair("integer(32)", "9"));
    EXPECT_EQ(QVSSQLGenerator::convertType(number, 9, Kind::Int64), pair("integer(64)", "9"));
    EXPECT_EQ(QVSSQLGenerator::convertType(number, 9, Kind::Other), std::nullopt);
}
