#pragma once
// The sample server's one SQLite file. Handlers run on several threads; they take turns on the
// one connection through lock(), which is plenty for a sample peer on loopback.

#include <mutex>
#include <string>

struct sqlite3;

namespace qvs::sample {

class SampleDatabase {
public:
    // Opens (creating when missing) the file; throws std::runtime_error when it cannot.
    explicit SampleDatabase(const std::string& path);
    ~SampleDatabase();
    SampleDatabase(const SampleDatabase&) = delete;
    SampleDatabase& operator=(const SampleDatabase&) = delete;

    sqlite3* handle() const { return db_; }
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }

    // Runs fixed SQL text (schema, transactions); throws on error. Never given outside input.
    void exec(const std::string& sql);
    long long lastInsertId() const;
    int changes() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK unless commit() was called.
class SampleTransaction {
public:
    explicit SampleTransaction(SampleDatabase& db);
    ~SampleTransaction();
    void commit();

private:
    SampleDatabase& db_;
    bool done_ = false;
};

}  // namespace qvs::sample
