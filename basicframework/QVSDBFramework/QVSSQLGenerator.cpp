/*
 * Builds SQL text from table and column names without touching a database. The statement builders
 * share hasID() to set the identity column apart, and createTable() also asks convertType() for
 * each other column's type and default. Placeholders follow the order of the given columns, so
 * whoever binds the values must skip the same identity columns and keep that order.
 */
#include "basicframework/QVSDBFramework/QVSSQLGenerator.h"

#include <array>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

constexpr const char* kTextEncoding = "@\"NSString\"";
constexpr const char* kNumberEncoding = "@\"NSNumber\"";

// What an absent type or default turns into when written with "%@": the statement then fails.
constexpr const char* kNothing = "(null)";

std::string columnName(const json& column)
{
    // A name that is not a string is written as its JSON text, since reading it as a string would
    // throw.
    return column.is_string() ? column.get<std::string>() : column.dump();
}

// Each column appends its own comma, so the lists end with one too many.
void dropLast(std::string& text)
{
    if (!text.empty())
        text.pop_back();
}

}  // namespace

std::string QVSSQLGenerator::createTable(const std::string& table, const json& nameTypeValue)
{
    std::string sql = "CREATE TABLE if not exists " + table + "(";
    if (nameTypeValue.is_object()) {
        for (const auto& [name, typeValue] : nameTypeValue.items()) {
            if (hasID(name)) {
                // SQLite treats a primary key typed exactly "integer" as the row id and fills it
                // in when an insert leaves it out; another type name would lose that.
                sql += name + " integer NOT NULL PRIMARY KEY UNIQUE,";
                continue;
            }
            sql += name + " ";
            std::optional<std::pair<std::string, std::string>> type;
            // The shape is checked first because get() throws on a non-string. Anything but a pair
            // led by a string leaves the type empty, and the column becomes "a (null) DEFAULT
            // (null)".
            if (typeValue.is_array() && typeValue.size() == 2 && typeValue[0].is_string())
                type = convertType(typeValue[0].get<std::string>(), typeValue[1]);
            sql += type ? type->first : kNothing;
            sql += " DEFAULT ";
            sql += type ? type->second : kNothing;
            sql += ",";
        }
    }
    dropLast(sql);
    return sql + ")";
}

std::string QVSSQLGenerator::insertSQL(const std::string& table, const json& columns)
{
    std::string names;
    std::string marks;
    if (columns.is_array()) {
        for (const auto& column : columns) {
            std::string name = columnName(column);
            // Skipped in both lists, so names and marks stay paired: ID, a, b gives
            // "(a,b)values(?,?)" and takes two values.
            if (hasID(name))
                continue;
            names += name + ",";
            marks += "?,";
        }
    }
    std::string sql = "insert into " + table + " (" + names;
    dropLast(sql);
    sql += ")values(" + marks;
    dropLast(sql);
    return sql + ")";
}

// The key is bound last, after the set values. Columns ID and a with the key ID give "update T set
// a = ? where ID = ?", which takes two values.
std::string QVSSQLGenerator::updateSQL(const std::string& table, const json& columns, const std::string& key)
{
    std::string sql = "update " + table + " set ";
    if (columns.is_array()) {
        for (const auto& column : columns) {
            std::string name = columnName(column);
            if (!hasID(name))
                sql += name + " = ?,";
        }
    }
    dropLast(sql);
    return sql + " where " + key + " = ?";
}

std::string QVSSQLGenerator::deleteSQL(const std::string& table, const std::string& key)
{
    return "delete from " + table + " where " + key + " = ?";
}

std::string QVSSQLGenerator::selectSQL(const std::string& table, const std::string& key)
{
    return "select * from " + table + " where " + key + " = ?";
}

// Compares the whole name, so "userId" is an ordinary column.
bool QVSSQLGenerator::hasID(const std::string& column)
{
    static constexpr std::array<const char*, 8> kIdentities = {"ID", "iD", "Id", "id", "_id", "_ID", "_iD", "_Id"};
    for (const char* identity : kIdentities) {
        if (column == identity)
            return true;
    }
    return false;
}

QVSSQLGenerator::NumberKind QVSSQLGenerator::numberKind(const json& value)
{
    constexpr auto int32Max = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    constexpr auto int64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Unsigned goes first because is_number_integer() is true for it too. 2147483647 is Int32,
    // 2147483648 is Int64 and 9223372036854775808 is Other.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        return number <= int32Max ? NumberKind::Int32 : number <= int64Max ? NumberKind::Int64 : NumberKind::Other;
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        bool fits = number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
        return fits ? NumberKind::Int32 : NumberKind::Int64;
    }
    return NumberKind::Other;
}

std::optional<std::pair<std::string, std::string>> QVSSQLGenerator::convertType(const std::string& typeEncoding,
                                                                               const json& value)
{
    return convertType(typeEncoding, value, numberKind(value));
}

// Null is answered before the kind is looked at, so an unset number still gets "integer" and 0. A
// number encoding with 3000000000 held as Int64 gives "integer(64)" and "3000000000".
std::optional<std::pair<std::string, std::string>> QVSSQLGenerator::convertType(const std::string& typeEncoding,
                                                                               const json& value, NumberKind kind)
{
    if (typeEncoding == kTextEncoding) {
        if (value.is_null())
            return std::pair<std::string, std::string>("varchar", "''");
        if (value.is_string())
            return std::pair<std::string, std::string>("varchar", quoted(value.get<std::string>()));
        return std::nullopt;
    }
    if (typeEncoding != kNumberEncoding)
        return std::nullopt;
    if (value.is_null())
        return std::pair<std::string, std::string>("integer", "0");
    if (!value.is_number_integer())  // unsigned included
        return std::nullopt;
    // Read with the signedness it is stored in; as a signed number, a value past the signed range
    // would turn negative.
    std::string digits = value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                                    : std::to_string(value.get<std::int64_t>());
    switch (kind) {
    case NumberKind::Int32: return std::pair<std::string, std::string>("integer", digits);
    case NumberKind::Long: return std::pair<std::string, std::string>("integer(32)", digits);
    case NumberKind::Int64: return std::pair<std::string, std::string>("integer(64)", digits);
    case NumberKind::Other: break;
    }
    return std::nullopt;
}

// Doubling keeps a quote inside the text from ending the literal: O'Neil becomes 'O''Neil', and an
// empty text becomes ''.
std::string QVSSQLGenerator::quoted(const std::string& text)
{
    std::string literal = "'";
    for (char c : text) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    return literal + "'";
}
