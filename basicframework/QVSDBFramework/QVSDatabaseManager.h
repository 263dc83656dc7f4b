#pragma once
// The registry of connection pools, one per database file path. The database helper runs
// every statement through executeDatabaseInPool(), which lends a connection of the path's pool
// for the length of one handler. Thread-safe: the name suggestions query from background
// queues while the main thread writes.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class QVSConnectionPool;
class QVSSQLiteConnection;

class QVSDatabaseManager {
public:
    // Connections of one path, idle and lent together.
    static constexpr int kMaxConnections = 10;

    static QVSDatabaseManager& defaultManager();

    // Registers a pool for the path; one already there is reconnected (its connections dropped
    // and a new pool put in its place).
    bool createDBPool(const std::string& path);
    // A new pool of at most 10 connections under the path, replacing any entry.
    bool createDBPoolPrivate(const std::string& path);
    bool reconnectDBPool(const std::string& oldPath, const std::string& newPath);
    // Drops the pool's connections and forgets it.
    void removeDBPool(const std::string& path);
    // Drops every connection of the path's pool; the pool, or nothing when there is none.
    std::shared_ptr<QVSConnectionPool> releaseAllDB(const std::string& path);
    // releaseAllDB() keeping the pool registered.
    void clearAllConnection(const std::string& path);
    void setMaxConnectionCount(const std::string& path, int count);
    // Runs the handler once with a connection of the path's pool (nothing when none is free)
    // and gives it back; without a pool for the path the handler is not run.
    void executeDatabaseInPool(const std::string& path, const std::function<void(QVSSQLiteConnection*)>& handler);
    // Runs `work` inside one transaction of the path's pool (QVSConnectionPool::inTransaction);
    // false without a pool.
    bool executeDatabaseInTransaction(const std::string& path, const std::function<bool()>& work);

    // The path's pool, or nothing.
    std::shared_ptr<QVSConnectionPool> pool(const std::string& path) const;

private:
    QVSDatabaseManager() = default;

    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<QVSConnectionPool>> databasepools;
};
