#pragma once
// One connection to an SQLite database file, lent by a connection pool to one handler at a
// time. Statements take their values as "?" placeholders bound in order from a JSON array;
// SQL NULL and JSON null stand for each other. Failures are answered by value, never thrown.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

struct sqlite3;
struct sqlite3_stmt;

class QVSSQLiteConnection {
public:
    // A writer holding the file keeps a statement waiting this long before it gives up busy.
    static constexpr int kBusyTimeoutMs = 2000;
    // The page cache of each connection, in KiB. The pool lends the last idle connection
    // first, so most work lands on one or two caches.
    static constexpr int kCacheKiB = 8192;

    explicit QVSSQLiteConnection(std::string path);
    ~QVSSQLiteConnection();
    QVSSQLiteConnection(const QVSSQLiteConnection&) = delete;
    QVSSQLiteConnection& operator=(const QVSSQLiteConnection&) = delete;

    const std::string& path() const { return path_; }
    // Opens the file, creating it when missing, in write-ahead-log mode where the file allows
    // it, so that readers on other connections never wait for a writer nor a writer for them.
    // Opening an open connection does nothing.
    bool open();
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Runs one statement with `arguments` (a JSON array, or null for none) bound in order.
    // False when it cannot be prepared, the number of arguments does not match its
    // placeholders, or SQLite rejects it.
    bool executeUpdate(const std::string& sql, const nlohmann::json& arguments);
    // Runs a query and hands each row to `row`: the column names and the values, both arrays
    // in column order. False when the query fails (rows already handed over stay handed).
    using RowHandler = std::function<void(const nlohmann::json& names, const nlohmann::json& values)>;
    bool executeQuery(const std::string& sql, const nlohmann::json& arguments, const RowHandler& row);

    // The current row of a query, read a column at a time: callers that fill their own objects
    // skip the per-row arrays of executeQuery.
    class Row {
    public:
        enum class Kind { Null, Integer, Real, Text, Blob };

        // A column read once: its kind and, for an integer or a text, the value (a text's
        // bytes stay valid until the next row).
        struct Cell {
            Kind kind = Kind::Null;
            std::int64_t integer = 0;
            std::string_view text;
        };

        int count() const;
        std::string_view name(int column) const;
        Cell cell(int column) const;
        // The value executeQuery would hand over: integer, real, text, binary or null.
        nlohmann::json value(int column) const;

    private:
        friend class QVSSQLiteConnection;
        explicit Row(sqlite3_stmt* statement) : statement_(statement) {}
        sqlite3_stmt* statement_;
    };
    using RowReader = std::function<void(const Row& row)>;
    // executeQuery with the rows handed over as they stand in the statement. The reader runs
    // holding the connection's lock (taken once per row rather than on every column read):
    // read the row and fill objects with it, but wait for no other thread.
    bool readQuery(const std::string& sql, const nlohmann::json& arguments, const RowReader& row);

    // The row id of the last successful insert on this connection.
    std::int64_t lastInsertRowId() const;
    // The last error's text, for tests and the debugger.
    std::string lastErrorMessage() const;

private:
    // readQuery without the lock: the reader takes it where it reads.
    bool stepRows(const std::string& sql, const nlohmann::json& arguments, const RowReader& row);

    std::string path_;
    sqlite3* db_ = nullptr;
};
