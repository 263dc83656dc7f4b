#pragma once
// The SQL text of the database helper's bean operations, from a table name (the bean's class
// name) and column names (its own fields that do not begin with "_"). Values never enter the
// text: every statement but CREATE TABLE carries "?" placeholders that the helper binds. A
// column named like an identity ("ID", "_id", ...) is the integer primary key: CREATE TABLE
// declares it so, INSERT and UPDATE leave it out.

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

class QVSSQLGenerator {
public:
    // How a number remembers the kind it is held as, which decides its column type. JSON
    // keeps integers as 64 bits: one that fits 32 bits counts as an int, a larger one as a
    // 64-bit integer; booleans, floating values and unsigned values beyond the signed range
    // are other kinds. Long is the kind of a C long on a 32-bit system, never read from JSON.
    enum class NumberKind { Int32, Long, Int64, Other };

    // "CREATE TABLE if not exists T(a varchar DEFAULT '',ID integer NOT NULL PRIMARY KEY UNIQUE)"
    // from a dictionary column -> [type encoding, value], in the dictionary's order. A column
    // whose type has no SQL form makes the text invalid, so that executing it fails.
    static std::string createTable(const std::string& table, const nlohmann::json& nameTypeValue);
    // "insert into T (a,b)values(?,?)"
    static std::string insertSQL(const std::string& table, const nlohmann::json& columns);
    // "update T set a = ?,b = ? where key = ?": the column values in order, then the key's.
    static std::string updateSQL(const std::string& table, const nlohmann::json& columns, const std::string& key);
    // "delete from T where key = ?"
    static std::string deleteSQL(const std::string& table, const std::string& key);
    // "select * from T where key = ?"
    static std::string selectSQL(const std::string& table, const std::string& key);

    // "ID", "iD", "Id", "id", "_id", "_ID", "_iD", "_Id".
    static bool hasID(const std::string& column);

    // (SQL type, default literal) for a field's type encoding and current value; nothing for
    // types without an SQL form.
    static std::optional<std::pair<std::string, std::string>> convertType(const std::string& typeEncoding,
                                                                        const nlohmann::json& value);
    // The same with the number's kind given rather than read from the value.
    static std::optional<std::pair<std::string, std::string>> convertType(const std::string& typeEncoding,
                                                                        const nlohmann::json& value, NumberKind kind);
    static NumberKind numberKind(const nlohmann::json& value);

    // A text as an SQL string literal: in single quotes, each single quote doubled.
    static std::string quoted(const std::string& text);
};
