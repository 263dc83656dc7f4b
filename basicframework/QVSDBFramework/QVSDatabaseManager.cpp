/*
 * Keeps a map from file path to connection pool, guarded by one mutex that is held only while the
 * map is read or changed. Callers get a shared_ptr copy from pool() and work on it after the lock
 * is released, so a slow statement on one path does not block look-ups of another.
 */
#include "basicframework/QVSDBFramework/QVSDatabaseManager.h"

#include "basicframework/QVSDBFramework/QVSAllocatorTuning.h"
#include "basicframework/QVSDBFramework/QVSConnectionPool.h"

QVSDatabaseManager& QVSDatabaseManager::defaultManager()
{
    static QVSDatabaseManager* manager = [] {
        // Runs once, before the first manager exists and so before any pool is made through it.
        QVSAllocatorTuning::keepFreedMemoryForReuse();
        return new QVSDatabaseManager;
    }();
    return *manager;
}

bool QVSDatabaseManager::createDBPool(const std::string& path)
{
    if (pool(path))
        return reconnectDBPool(path, path);
    return createDBPoolPrivate(path);
}

bool QVSDatabaseManager::createDBPoolPrivate(const std::string& path)
{
    if (path.empty())
        return false;
    // Built before the lock is taken, which leaves only the map assignment under it.
    auto created = std::make_shared<QVSConnectionPool>(path, kMaxConnections);
    std::lock_guard lock(mutex_);
    databasepools[path] = std::move(created);
    return true;
}

bool QVSDatabaseManager::reconnectDBPool(const std::string& oldPath, const std::string& newPath)
{
    // The old entry goes first, so an empty newPath answers false with the old pool already gone.
    removeDBPool(oldPath);
    return createDBPoolPrivate(newPath);
}

void QVSDatabaseManager::removeDBPool(const std::string& path)
{
    // Called before locking: releaseAllDB() takes mutex_ itself through pool(), and a std::mutex
    // locked twice by one thread is undefined behaviour.
    if (!releaseAllDB(path))
        return;
    std::lock_guard lock(mutex_);
    databasepools.erase(path);
}

std::shared_ptr<QVSConnectionPool> QVSDatabaseManager::releaseAllDB(const std::string& path)
{
    auto found = pool(path);
    if (found)
        found->releaseAll();
    return found;
}

void QVSDatabaseManager::clearAllConnection(const std::string& path) { releaseAllDB(path); }

void QVSDatabaseManager::setMaxConnectionCount(const std::string& path, int count)
{
    // The count belongs to the pool, not the path: set to 3 and then reconnected, the path is back
    // at kMaxConnections, 10.
    if (auto found = pool(path))
        found->setMaximumConnections(count);
}

void QVSDatabaseManager::executeDatabaseInPool(const std::string& path,
                                               const std::function<void(QVSSQLiteConnection*)>& handler)
{
    // The pool lives for this run even if another thread removes it meanwhile.
    if (auto found = pool(path))
        found->inConnection(handler);
}

bool QVSDatabaseManager::executeDatabaseInTransaction(const std::string& path, const std::function<bool()>& work)
{
    auto found = pool(path);
    return found && found->inTransaction(work);
}

std::shared_ptr<QVSConnectionPool> QVSDatabaseManager::pool(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    auto found = databasepools.find(path);
    return found == databasepools.end() ? nullptr : found->second;
}
