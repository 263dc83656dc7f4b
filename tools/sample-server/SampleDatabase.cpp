/*
 * Opens one SQLite connection, runs fixed SQL on it and turns SQLite's error codes into
 * exceptions. SampleTransaction drives BEGIN, COMMIT and ROLLBACK through the same exec(). The
 * connection is opened without SQLite's own mutex, so threads must hold lock() while they use it.
 */
#include "tools/sample-server/SampleDatabase.h"

#include <stdexcept>

#include <sqlite3.h>

namespace qvs::sample {

SampleDatabase::SampleDatabase(const std::string& path) : path_(path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle: its message is copied before the close frees it.
        // The destructor does not run after a throwing constructor, so the close happens here.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

SampleDatabase::~SampleDatabase() { sqlite3_close(db_); }

void SampleDatabase::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("SQL failed: " + message);
    }
}

long long SampleDatabase::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int SampleDatabase::changes() const { return sqlite3_changes(db_); }

SampleTransaction::SampleTransaction(SampleDatabase& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

SampleTransaction::~SampleTransaction() {
    if (done_) return;
    try {
        db_.exec("ROLLBACK");
    } catch (const std::exception&) {
        // Nothing was written, or the connection is gone: either way nothing to undo.
    }
}

void SampleTransaction::commit() {
    // A COMMIT that throws leaves done_ false, so the destructor still rolls back.
    db_.exec("COMMIT");
    done_ = true;
}

}  // namespace qvs::sample
