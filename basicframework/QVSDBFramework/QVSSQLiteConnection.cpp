#include "basicframework/QVSDBFramework/QVSSQLiteConnection.h"

#include <limits>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

using nlohmann::json;

namespace {

// Finalizes the statement however the step ends.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

bool bind(sqlite3_stmt* statement, int index, const json& value)
{
    switch (value.type()) {
    case json::value_t::null: return sqlite3_bind_null(statement, index) == SQLITE_OK;
    case json::value_t::boolean: return sqlite3_bind_int(statement, index, value.get<bool>() ? 1 : 0) == SQLITE_OK;
    case json::value_t::number_integer:
        return sqlite3_bind_int64(statement, index, value.get<std::int64_t>()) == SQLITE_OK;
    case json::value_t::number_unsigned: {
        auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return sqlite3_bind_int64(statement, index, static_cast<std::int64_t>(number)) == SQLITE_OK;
        std::string digits = std::to_string(number);
        return sqlite3_bind_text(statement, index, digits.data(), static_cast<int>(digits.size()), SQLITE_TRANSIENT) ==
               SQLITE_OK;
    }
    case json::value_t::number_float: return sqlite3_bind_double(statement, index, value.get<double>()) == SQLITE_OK;
    case json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
               SQLITE_OK;
    }
    case json::value_t::binary: {
        const auto& bytes = value.get_binary();
        return sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: {
        // Lists and dictionaries go in as their JSON text.
        std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
        return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
               SQLITE_OK;
    }
    }
}

// Holds the connection's mutex while a row is read. Its column calls take the same (recursive)
// mutex again, which for the owning thread costs no atomic operation; without a mutex (a
// connection opened without one) this does nothing.
class RowLock {
public:
    explicit RowLock(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
    ~RowLock() { sqlite3_mutex_leave(mutex_); }
    RowLock(const RowLock&) = delete;
    RowLock& operator=(const RowLock&) = delete;

private:
    sqlite3_mutex* mutex_;
};

// A text column's bytes, valid until the statement moves on.
std::string_view columnText(sqlite3_stmt* statement, int column)
{
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

json columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_TEXT: return std::string(columnText(statement, column));
    case SQLITE_BLOB: {
        auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
        auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        return json::binary(bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>{});
    }
    default: return nullptr;
    }
}

}  // namespace

QVSSQLiteConnection::QVSSQLiteConnection(std::string path) : path_(std::move(path)) {}

QVSSQLiteConnection::~QVSSQLiteConnection() { close(); }

bool QVSSQLiteConnection::open()
{
    if (db_)
        return true;
    sqlite3* db = nullptr;
    // Serialized: a connection pinned to a transaction may still be reached from another thread.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Room for a whole reference table (a name search reads every page of it): SQLite's default
    // of 2 MB holds none of them, so each search per keystroke would read the file over again.
    const std::string cacheSize = "PRAGMA cache_size=-" + std::to_string(kCacheKiB);
    sqlite3_exec(db, cacheSize.c_str(), nullptr, nullptr, nullptr);
    db_ = db;
    // The mode stays with the file; a file that cannot take it (read-only) keeps its own.
    executeQuery("PRAGMA journal_mode=WAL", nullptr, [](const json&, const json&) {});
    return true;
}

void QVSSQLiteConnection::close()
{
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool QVSSQLiteConnection::readQuery(const std::string& sql, const json& arguments, const RowReader& row)
{
    if (!row)
        return stepRows(sql, arguments, nullptr);
    return stepRows(sql, arguments, [&](const Row& current) {
        RowLock lock(db_);
        row(current);
    });
}

bool QVSSQLiteConnection::stepRows(const std::string& sql, const json& arguments, const RowReader& row)
{
    if (!db_)
        return false;
    Statement statement;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement.handle, nullptr) != SQLITE_OK ||
        !statement.handle)
        return false;
    std::size_t given = arguments.is_array() ? arguments.size() : 0;
    if (static_cast<std::size_t>(sqlite3_bind_parameter_count(statement.handle)) != given)
        return false;
    for (std::size_t i = 0; i < given; ++i) {
        if (!bind(statement.handle, static_cast<int>(i + 1), arguments[i]))
            return false;
    }
    const Row current(statement.handle);
    for (;;) {
        int step = sqlite3_step(statement.handle);
        if (step == SQLITE_DONE)
            return true;
        if (step != SQLITE_ROW)
            return false;
        if (row)
            row(current);
    }
}

bool QVSSQLiteConnection::executeQuery(const std::string& sql, const json& arguments, const RowHandler& row)
{
    if (!row)
        return stepRows(sql, arguments, nullptr);
    json names;
    return stepRows(sql, arguments, [&](const Row& current) {
        json values = json::array();
        {
            // The handler runs unlocked: it may do anything.
            RowLock lock(db_);
            int count = current.count();
            if (names.is_null()) {
                names = json::array();
                for (int c = 0; c < count; ++c)
                    names.push_back(std::string(current.name(c)));
            }
            for (int c = 0; c < count; ++c)
                values.push_back(current.value(c));
        }
        row(names, values);
    });
}

int QVSSQLiteConnection::Row::count() const { return sqlite3_column_count(statement_); }

std::string_view QVSSQLiteConnection::Row::name(int column) const
{
    const char* name = sqlite3_column_name(statement_, column);
    return name ? name : "";
}

json QVSSQLiteConnection::Row::value(int column) const { return columnValue(statement_, column); }

QVSSQLiteConnection::Row::Cell QVSSQLiteConnection::Row::cell(int column) const
{
    // One call that takes the connection's lock, then reads of the value that take none: the
    // row's lock (RowLock, held while a row is read) guards the value.
    sqlite3_value* value = sqlite3_column_value(statement_, column);
    Cell cell;
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        cell.kind = Kind::Integer;
        cell.integer = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT: cell.kind = Kind::Real; break;
    case SQLITE_TEXT: {
        cell.kind = Kind::Text;
        auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        cell.text = std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
        break;
    }
    case SQLITE_BLOB: cell.kind = Kind::Blob; break;
    default: break;
    }
    return cell;
}

bool QVSSQLiteConnection::executeUpdate(const std::string& sql, const json& arguments)
{
    return executeQuery(sql, arguments, nullptr);
}

std::int64_t QVSSQLiteConnection::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

std::string QVSSQLiteConnection::lastErrorMessage() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }
