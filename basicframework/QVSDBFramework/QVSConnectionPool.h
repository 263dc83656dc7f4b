#pragma once
// The connections to one database file: an idle list and a lent list under one lock, and a
// maximum for both together (0: no limit). A handler borrows a connection for its run and
// gives it back; the last idle connection is lent first. The pool never waits: with every
// connection lent out a handler runs with no connection at all, and its statements answer
// their failure values. Connections are used outside the lock, each by one handler at a time.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QVSSQLiteConnection;

class QVSConnectionPool {
public:
    using Handler = std::function<void(QVSSQLiteConnection* connection)>;

    QVSConnectionPool(std::string path, int maximumConnections);
    ~QVSConnectionPool();

    const std::string& path() const { return path_; }
    int maximumConnections() const;
    void setMaximumConnections(int count);

    // Runs the handler once with a lent connection (nothing when none can be lent), then gives
    // the connection back. Inside inTransaction() on the same thread, the handler runs on the
    // transaction's connection instead.
    void inConnection(const Handler& handler);
    // Runs `work` inside one write transaction: every statement it runs through this pool on
    // this thread goes to the transaction's connection, and is committed when `work` answers
    // true, rolled back otherwise. False when nothing was committed (no connection, the write
    // lock not had within the busy wait, `work` refused, the commit failed). A transaction
    // begun inside another on the same thread joins it.
    bool inTransaction(const std::function<bool()>& work);

    // A connection for one handler, or nothing (the maximum is reached, the file cannot be
    // opened). Give it back with giveBack().
    std::shared_ptr<QVSSQLiteConnection> lend();
    // Moves the connection from the lent list to the idle list; nothing does nothing.
    void giveBack(const std::shared_ptr<QVSSQLiteConnection>& connection);
    // Drops every connection, idle and lent; one still in a handler's hands comes back to the
    // idle list when that handler ends.
    void releaseAll();

    std::size_t idleCount() const;
    std::size_t lentCount() const;

private:
    std::string path_;
    mutable std::mutex mutex_;
    int maximum_;
    std::vector<std::shared_ptr<QVSSQLiteConnection>> idle_;
    std::vector<std::shared_ptr<QVSSQLiteConnection>> lent_;
};
