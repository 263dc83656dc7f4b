/*
 * Lends SQLite connections and takes them back, moving each between two lists under one lock while
 * the statements run outside it. A transaction pins its connection in a per-thread map, where
 * inConnection looks before it borrows, so that nested calls reach the same connection.
 * TransactionScope undoes the pin, the open transaction and the loan on every way out.
 */
#include "basicframework/QVSDBFramework/QVSConnectionPool.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSSQLiteConnection.h"

namespace {

// The connection of the transaction running on this thread, per pool.
thread_local std::map<const QVSConnectionPool*, QVSSQLiteConnection*> transactionConnections;

// Ends a transaction however its work ends: the connection is unpinned, the transaction
// rolled back unless committed, and the connection given back.
struct TransactionScope {
    QVSConnectionPool& pool;
    std::shared_ptr<QVSSQLiteConnection> connection;
    bool open = false;
    ~TransactionScope()
    {
        // Needed when the work throws and skips the erase in inTransaction; otherwise it finds
        // nothing to erase.
        transactionConnections.erase(&pool);
        // The rollback comes before the return to the pool, so the next borrower does not start
        // inside this transaction.
        if (open)
            connection->executeUpdate("ROLLBACK", nullptr);
        pool.giveBack(connection);
    }
};

}  // namespace

QVSConnectionPool::QVSConnectionPool(std::string path, int maximumConnections)
    : path_(std::move(path)), maximum_(maximumConnections)
{
}

QVSConnectionPool::~QVSConnectionPool() = default;

int QVSConnectionPool::maximumConnections() const
{
    std::lock_guard lock(mutex_);
    return maximum_;
}

void QVSConnectionPool::setMaximumConnections(int count)
{
    // Lowering the maximum closes nothing; it is only checked when lend() has to make a new
    // connection.
    std::lock_guard lock(mutex_);
    maximum_ = count;
}

void QVSConnectionPool::inConnection(const Handler& handler)
{
    if (auto pinned = transactionConnections.find(this); pinned != transactionConnections.end()) {
        if (handler)
            handler(pinned->second);
        return;
    }
    std::shared_ptr<QVSSQLiteConnection> connection = lend();
    if (handler)
        handler(connection.get());
    giveBack(connection);
}

bool QVSConnectionPool::inTransaction(const std::function<bool()>& work)
{
    // Joined work has no rollback of its own: when it answers false, the outer work must answer
    // false too for its changes to be undone.
    if (transactionConnections.count(this))
        return work && work();
    TransactionScope scope{*this, lend()};
    // IMMEDIATE takes the write lock now, so the work never fails half-way for want of it.
    if (!scope.connection || !scope.connection->executeUpdate("BEGIN IMMEDIATE", nullptr))
        return false;
    scope.open = true;
    transactionConnections[this] = scope.connection.get();
    bool done = work && work();
    transactionConnections.erase(this);
    // An empty or refusing `work` and a failed commit leave `open` set, so the scope's destructor
    // rolls back.
    if (!done || !scope.connection->executeUpdate("COMMIT", nullptr))
        return false;
    scope.open = false;
    return true;
}

std::shared_ptr<QVSSQLiteConnection> QVSConnectionPool::lend()
{
    std::lock_guard lock(mutex_);
    std::shared_ptr<QVSSQLiteConnection> connection;
    if (!idle_.empty()) {
        connection = std::move(idle_.back());
        idle_.pop_back();
    } else {
        // The idle list is empty here, so with a maximum of 2 and two connections lent, the third
        // caller gets nothing.
        if (maximum_ > 0 && idle_.size() + lent_.size() >= static_cast<std::size_t>(maximum_))
            return nullptr;
        connection = std::make_shared<QVSSQLiteConnection>(path_);
    }
    // A connection that fails to open is in neither list and is dropped, so it does not count
    // towards the maximum.
    if (!connection->open())
        return nullptr;
    if (std::find(lent_.begin(), lent_.end(), connection) == lent_.end())
        lent_.push_back(connection);
    return connection;
}

void QVSConnectionPool::giveBack(const std::shared_ptr<QVSSQLiteConnection>& connection)
{
    if (!connection)
        return;
    std::lock_guard lock(mutex_);
    lent_.erase(std::remove(lent_.begin(), lent_.end(), connection), lent_.end());
    // The check keeps a connection given back twice from being listed twice, which could lend it
    // to two handlers at once.
    if (std::find(idle_.begin(), idle_.end(), connection) == idle_.end())
        idle_.push_back(connection);
}

void QVSConnectionPool::releaseAll()
{
    // Declared outside the locked block so that these references outlive the lock.
    std::vector<std::shared_ptr<QVSSQLiteConnection>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(idle_);
        dropped.insert(dropped.end(), lent_.begin(), lent_.end());
        lent_.clear();
    }
    // Idle connections close here, outside the lock; lent ones when their handler lets go.
}

std::size_t QVSConnectionPool::idleCount() const
{
    std::lock_guard lock(mutex_);
    return idle_.size();
}

std::size_t QVSConnectionPool::lentCount() const
{
    std::lock_guard lock(mutex_);
    return lent_.size();
}
