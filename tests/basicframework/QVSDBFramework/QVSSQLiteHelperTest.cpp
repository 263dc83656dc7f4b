/*
 * Drives the SQLite helper, the database manager and the connection pool against a real database
 * file in a temporary sandbox. The fixture registers a pool under the file's path before a test
 * and removes it afterwards; the helper finds that pool through its dbPath, so both must carry the
 * same path. Beans go in and come back as StoredHospital, and failures are read from return
 * values: -1, false, an empty list, 0 or nullopt. Later tests lend connections directly or hold
 * them on other threads, to pin down limits, reuse, transactions and a writer working beside a
 * reader.
 */
#include "basicframework/QVSDBFramework/QVSSQLiteHelper.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "basicframework/QVSDBFramework/QVSConnectionPool.h"
#include "basicframework/QVSDBFramework/QVSDatabaseFactory.h"
#include "basicframework/QVSDBFramework/QVSDatabaseManager.h"
#include "basicframework/QVSDBFramework/QVSSQLiteConnection.h"
#include "tests/basicframework/QVSDBFramework/StorageTestBeans.h"
#include "tests/support/TempSandbox.h"

using nlohmann::json;
using storage_test::StoredHospital;

namespace {

struct QVSSQLiteHelperTest : ::testing::Test {
    // Must stay the first member: path is built from sandbox.root(), and members are initialized
    // in the order they are declared. Destruction runs in reverse, so the folder also outlives the
    // helper.
    qvs::test::TempSandbox sandbox;
    std::string path = (sandbox.root() / "helper.db").string();
    // The default manager is shared by the whole process, and HeldConnections reaches the same
    // pools through it. A pool registered in one test would still be there in the next if TearDown
    // did not remove it.
    QVSDatabaseManager& manager = QVSDatabaseManager::defaultManager();
    std::unique_ptr<QVSDBHelperAstract> helper = QVSDatabaseFactory::createDBHelper("SQLiteHelper");

    void SetUp() override
    {
        ASSERT_TRUE(helper);
        // The helper looks up its pool by this path, so it has to equal the one given to
        // createDBPool below.
        helper->dbPath = path;
        ASSERT_TRUE(manager.createDBPool(path));
    }
    // Some tests have already removed the pool by the time this runs, so removing an unknown path
    // has to be harmless.
    void TearDown() override { manager.removeDBPool(path); }

    // A bean of another class, or one without a name, becomes "?" instead of being skipped. The
    // result keeps one entry per bean, so a failed comparison shows which position was wrong.
    std::vector<std::string> hospitalNames(const QVSBeanList& beans)
    {
        std::vector<std::string> names;
        for (const auto& bean : beans) {
            auto hospital = std::dynamic_pointer_cast<StoredHospital>(bean);
            names.push_back(hospital && hospital->hospitalName ? *hospital->hospitalName : "?");
        }
        return names;
    }
};

// Holds `count` connections of the path's pool in handlers on their own threads until released.
class HeldConnections {
public:
    // Returns once count handlers have a connection in hand, so the caller can rely on that many
    // being lent. The pool must be able to lend count connections: a handler given null is not
    // counted, and the wait below would then not end.
    HeldConnections(const std::string& path, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The path is copied into the thread, but the mutex and flags are reached through
            // this, so the object must stay in place until the threads are joined.
            threads_.emplace_back([this, path] {
                QVSDatabaseManager::defaultManager().executeDatabaseInPool(path, [this](QVSSQLiteConnection* c) {
                    // A connection stays lent while its handler runs, so blocking inside the
                    // handler is what holds it.
                    std::unique_lock lock(mutex_);
                    if (c)
                        ++holding_;
                    changed_.notify_all();
                    // Waiting lets go of the mutex, which allows the other handlers to enter and
                    // count themselves. With the predicate, a handler that arrives after the
                    // release passes straight through.
                    changed_.wait(lock, [this] { return released_; });
                });
            });
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return holding_ == count; });
    }
    ~HeldConnections() { release(); }
    void release()
    {
        {
            // The flag changes under the mutex so that a handler between testing it and falling
            // asleep cannot miss the wake-up.
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        // After the joins the handlers have returned and their connections are back in the pool.
        // The joinable() test lets release() run twice, once by hand and once from the destructor.
        for (auto& t : threads_)
            if (t.joinable())
                t.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int holding_ = 0;
    bool released_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

TEST_F(QVSSQLiteHelperTest, BeansRoundTripThroughARealFile)
{
    StoredHospital first = storage_test::hospital(11, "北京整形美容医院");
    ASSERT_TRUE(helper->createBean(first));
    // The result numbers the row, not the hospital: hospital 11 becomes row 1 and hospital 12
    // becomes row 2.
    EXPECT_EQ(helper->addBean(first), 1);
    EXPECT_EQ(helper->addBean(storage_test::hospital(12, "上海医疗美容门诊部", 0)), 2);

    // The doubled braces make a JSON object, {"hospitalId": 12}, because the inner list is a pair
    // that starts with a string. The key names the column and the value is what it must equal.
    QVSBeanList found = helper->getBeans("QVSHospitalBean", {{"hospitalId", 12}});
    ASSERT_EQ(found.size(), 1u);
    auto read = std::dynamic_pointer_cast<StoredHospital>(found[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->hospitalId, 12);
    EXPECT_EQ(read->hospitalName, "上海医疗美容门诊部");
    EXPECT_EQ(read->approve, 0);

    StoredHospital renamed = storage_test::hospital(12, "上海丽颜医疗美容诊所");
    // The condition picks the row and the bean supplies the new values, so the row for hospital 11
    // keeps its name.
    EXPECT_TRUE(helper->updateBean(renamed, {{"hospitalId", 12}}));
    EXPECT_EQ(hospitalNames(helper->getBeans("QVSHospitalBean", {{"hospitalId", 12}})),
              std::vector<std::string>{"上海丽颜医疗美容诊所"});

    EXPECT_TRUE(helper->deleteBean(renamed, {{"hospitalId", 12}}));
    QVSBeanList gone = helper->getBeans("QVSHospitalBean", {{"hospitalId", 12}});
    EXPECT_TRUE(gone.empty());
    // Hospital 11 is the one row left, which shows that the delete kept to its condition.
    EXPECT_EQ(helper->getCount("select count(*) from QVSHospitalBean", nullptr), 1);
}

TEST_F(QVSSQLiteHelperTest, RawStatementsBindTheirArguments)
{
    ASSERT_TRUE(helper->excuteUpdateSQL(
        "CREATE TABLE QVSHospitalBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,hospitalId integer,hospitalName "
        "varchar,approve integer,extra text)",
        nullptr));
    // A name that would end the statement early is just a value.
    const std::string hostile = "x'); DROP TABLE QVSHospitalBean; --";
    // The JSON null fills the third placeholder, and approve is stored as SQL NULL.
    EXPECT_TRUE(helper->excuteUpdateSQL("insert into QVSHospitalBean (hospitalId, hospitalName, approve) values (?, ?, ?)",
                                        json::array({1, hostile, nullptr})));
    EXPECT_TRUE(helper->excuteUpdateSQL("insert into QVSHospitalBean (hospitalId, hospitalName) values (?, ?)",
                                        json::array({2, "二"})));
    EXPECT_TRUE(helper->excuteUpdateSQL("insert into QVSHospitalBean (hospitalId, hospitalName) values (?, ?)",
                                        json::array({3, "三"})));
    // Too few or too many arguments for the placeholders: refused.
    EXPECT_FALSE(helper->excuteUpdateSQL("insert into QVSHospitalBean (hospitalId) values (?)", json::array()));
    EXPECT_FALSE(helper->excuteUpdateSQL("insert into QVSHospitalBean (hospitalId) values (?)", json::array({1, 2})));

    // The first argument names the bean class to build, the second is the full statement. The ids
    // 1, 2 and 3 are all below 10, and the order by fixes the sequence that the name list is
    // compared with.
    QVSBeanList rows = helper->excuteQuerySQL("QVSHospitalBean", "select * from QVSHospitalBean where hospitalId < ? order by hospitalId",
                                              json::array({10}));
    EXPECT_EQ(hospitalNames(rows), (std::vector<std::string>{hostile, "二", "三"}));
    // NULL reads as nothing; the columns _ID and extra have no field and are dropped.
    EXPECT_FALSE(std::dynamic_pointer_cast<StoredHospital>(rows[0])->approve.has_value());

    // The first column of the last row.
    EXPECT_EQ(helper->getCount("select hospitalId, 'x' from QVSHospitalBean order by hospitalId", nullptr), 3);
    // No row gives 0, the same answer as a failed statement, so a caller cannot tell the two apart
    // from the count alone.
    EXPECT_EQ(helper->getCount("select hospitalId from QVSHospitalBean where hospitalId > ?", json::array({99})), 0);
    // A class nobody registered makes no beans.
    EXPECT_TRUE(helper->excuteQuerySQL("NoSuchBean", "select * from QVSHospitalBean", nullptr).empty());
}

TEST_F(QVSSQLiteHelperTest, FailuresAnswerByValue)
{
    StoredHospital hospital = storage_test::hospital(1, "x");
    // No table yet.
    EXPECT_EQ(helper->addBean(hospital), -1);
    // With no table the statement cannot be prepared; the helper reports that through the result
    // rather than by throwing.
    EXPECT_FALSE(helper->updateBean(hospital, {{"hospitalId", 1}}));
    EXPECT_TRUE(helper->getBeans("QVSHospitalBean", {{"hospitalId", 1}}).empty());
    EXPECT_FALSE(helper->excuteUpdateSQL("not sql at all", nullptr));
    EXPECT_EQ(helper->getCount("select nothing from nowhere", nullptr), 0);

    ASSERT_TRUE(helper->createBean(hospital));
    // Keys and tables that are not plain names never reach the statement.
    EXPECT_FALSE(helper->deleteBean(hospital, {{"hospitalId = 1 or 1", 1}}));
    EXPECT_TRUE(helper->getBeans("QVSHospitalBean; drop table x", {{"hospitalId", 1}}).empty());
    // An empty condition does not mean the whole table: the delete is refused.
    EXPECT_FALSE(helper->deleteBean(hospital, json::object()));
    // A digit may not come first, while a leading underscore is accepted.
    EXPECT_FALSE(QVSSQLiteHelper::isPlainIdentifier("9lives"));
    EXPECT_TRUE(QVSSQLiteHelper::isPlainIdentifier("_ID"));

    // Without a pool for the path nothing runs.
    manager.removeDBPool(path);
    EXPECT_FALSE(helper->createBean(hospital));
    EXPECT_EQ(helper->addBean(hospital), -1);
    EXPECT_FALSE(helper->updateBean(hospital, {{"hospitalId", 1}}));
    EXPECT_FALSE(helper->deleteBean(hospital, {{"hospitalId", 1}}));
    EXPECT_TRUE(helper->getBeans("QVSHospitalBean", {{"hospitalId", 1}}).empty());
    EXPECT_FALSE(helper->excuteUpdateSQL("delete from QVSHospitalBean", nullptr));
    EXPECT_TRUE(helper->excuteQuerySQL("QVSHospitalBean", "select * from QVSHospitalBean", nullptr).empty());
    // With a pool this statement would give 5, so 0 shows that it did not run.
    EXPECT_EQ(helper->getCount("select 5", nullptr), 0);
    EXPECT_FALSE(helper->upgradeDB("2", [](const std::string&) { return true; }));
    // nullopt means the version could not be read, which differs from "0", the version of a new
    // database.
    EXPECT_EQ(helper->currentDBVersion(), std::nullopt);

    // An unknown helper name gives null, so the pointer has to be tested before use, as SetUp
    // does.
    EXPECT_EQ(QVSDatabaseFactory::createDBHelper("FMDBHelper"), nullptr);
}

TEST_F(QVSSQLiteHelperTest, AQueryThatFailsPartWayAnswersItsFailureValue)
{
    // This bean gives the table its columns but adds no row, so the inserts below are rows 1 to 3.
    ASSERT_TRUE(helper->createBean(storage_test::hospital(1, "x")));
    for (std::int64_t id : {1, 2})
        ASSERT_GT(helper->addBean(storage_test::hospital(id, "医院")), 0);
    // abs() of the smallest integer overflows: the statement fails at the third row.
    ASSERT_TRUE(helper->excuteUpdateSQL("insert into QVSHospitalBean (hospitalId, hospitalName) values (?, ?)",
                                        json::array({std::numeric_limits<std::int64_t>::min(), "坏"})));
    // Ordering by rowid puts the overflowing value last: abs(1) and abs(2) are delivered first,
    // then the third row raises the error.
    const std::string failing = "select abs(hospitalId) as hospitalId, hospitalName from QVSHospitalBean order by rowid";
    // The statement itself is sound: without the last row it reads both.
    EXPECT_EQ(helper->excuteQuerySQL("QVSHospitalBean", failing + " limit 2", nullptr).size(), 2u);
    // The two rows read before the error are thrown away; a caller gets the complete result or
    // nothing.
    EXPECT_TRUE(helper->excuteQuerySQL("QVSHospitalBean", failing, nullptr).empty());
    // The last good row held 2, but a query that breaks off answers 0 and not the value reached so
    // far.
    EXPECT_EQ(helper->getCount(failing, nullptr), 0);
    EXPECT_TRUE(helper->getBeans("QVSHospitalBean", {{"hospitalName", "医院"}}).size() == 2u) << "the table is fine";
}

TEST_F(QVSSQLiteHelperTest, SchemaVersionUpgrade)
{
    EXPECT_EQ(helper->currentDBVersion(), "0");
    int asked = 0;
    // The comma expression counts the call and agrees to the upgrade, so the false result comes
    // from the versions being equal.
    EXPECT_FALSE(helper->upgradeDB("0", [&](const std::string&) { return ++asked, true; }));
    EXPECT_EQ(asked, 0) << "the same version asks nothing";

    std::string seen;
    // The callback receives the version still in the file, here "0", and the new number is stored
    // after it agrees.
    EXPECT_TRUE(helper->upgradeDB("1", [&](const std::string& current) { return seen = current, true; }));
    EXPECT_EQ(seen, "0");
    EXPECT_EQ(helper->currentDBVersion(), "1");

    EXPECT_TRUE(helper->upgradeDB("2", [&](const std::string& current) { return seen = current, true; }));
    EXPECT_EQ(seen, "1");
    EXPECT_EQ(helper->currentDBVersion(), "2");

    // A callback that declines leaves the stored version at "2".
    EXPECT_FALSE(helper->upgradeDB("3", [](const std::string&) { return false; }));
    EXPECT_EQ(helper->currentDBVersion(), "2");
    // Only a number is written into the PRAGMA.
    EXPECT_FALSE(helper->upgradeDB("4; drop table x", [](const std::string&) { return true; }));
}

TEST_F(QVSSQLiteHelperTest, AnEleventhOperationFailsAtOnceWhileTenHandlersRun)
{
    // Creating the table needs a connection too, so it has to happen before the pool is used up.
    ASSERT_TRUE(helper->createBean(storage_test::hospital(1, "x")));
    auto pool = manager.pool(path);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->maximumConnections(), 10);
    {
        HeldConnections held(path, 10);
        EXPECT_EQ(pool->lentCount(), 10u);

        // The handlers are let go at the end of this block, so a call that queued for a connection
        // would hang here. The six calls together must take less than one second.
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(helper->addBean(storage_test::hospital(2, "y")), -1);
        EXPECT_FALSE(helper->excuteUpdateSQL("delete from QVSHospitalBean", nullptr));
        EXPECT_TRUE(helper->getBeans("QVSHospitalBean", {{"hospitalId", 1}}).empty());
        EXPECT_EQ(helper->getCount("select count(*) from QVSHospitalBean", nullptr), 0);
        EXPECT_EQ(helper->currentDBVersion(), std::nullopt);
        EXPECT_FALSE(helper->upgradeDB("5", [](const std::string&) { return true; }));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "nothing waits";
    }
    // Leaving the block joined the ten threads, so their connections have moved from lent to idle.
    EXPECT_EQ(pool->lentCount(), 0u);
    EXPECT_EQ(pool->idleCount(), 10u);
    // Row 1 confirms that the insert refused above wrote nothing.
    EXPECT_EQ(helper->addBean(storage_test::hospital(2, "y")), 1);
    EXPECT_EQ(pool->idleCount(), 10u) << "an idle connection was reused";
}

TEST_F(QVSSQLiteHelperTest, PoolLendsTheLastIdleConnectionFirst)
{
    auto pool = manager.pool(path);
    auto a = pool->lend();
    auto b = pool->lend();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The idle list works as a stack: a goes in, then b on top, so the next two loans are b and a.
    pool->giveBack(a);
    pool->giveBack(b);
    // Giving back null is ignored and does not end up in the idle list, as the next two loans
    // show.
    pool->giveBack(nullptr);
    EXPECT_EQ(pool->lend(), b);
    EXPECT_EQ(pool->lend(), a);

    pool->setMaximumConnections(2);
    // Both connections are out again, which already meets the limit of 2.
    EXPECT_EQ(pool->lend(), nullptr);
    pool->setMaximumConnections(0);  // no limit
    EXPECT_NE(pool->lend(), nullptr);

    // The manager changes the limit on the pool object already in use, so the pointer fetched
    // earlier sees it.
    manager.setMaxConnectionCount(path, 3);
    EXPECT_EQ(pool->maximumConnections(), 3);
}

TEST_F(QVSSQLiteHelperTest, AFileThatCannotBeOpenedLendsNothing)
{
    // SQLite can create a missing database file but not a missing folder, so this path cannot be
    // opened.
    std::string unreachable = (sandbox.root() / "no-such-folder" / "x.db").string();
    // Creating the pool succeeds because no connection is opened yet; the failure shows at the
    // first loan.
    ASSERT_TRUE(manager.createDBPool(unreachable));
    bool ran = false;
    // A marker that is never dereferenced. It differs from null, so finding null later proves that
    // the handler stored it.
    QVSSQLiteConnection* given = reinterpret_cast<QVSSQLiteConnection*>(1);
    // The handler runs even when no connection could be opened, so it has to check its argument.
    manager.executeDatabaseInPool(unreachable, [&](QVSSQLiteConnection* c) {
        ran = true;
        given = c;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(given, nullptr);
    EXPECT_EQ(manager.pool(unreachable)->lentCount() + manager.pool(unreachable)->idleCount(), 0u);
    manager.removeDBPool(unreachable);

    bool ranWithoutPool = false;
    // Without a pool the handler is not called at all, so a result variable keeps whatever value
    // it started with.
    manager.executeDatabaseInPool(unreachable, [&](QVSSQLiteConnection*) { ranWithoutPool = true; });
    EXPECT_FALSE(ranWithoutPool);
}

TEST_F(QVSSQLiteHelperTest, ReconnectingDropsTheOldPoolsConnections)
{
    // Any statement will do here: it makes the pool open a connection, which then rests in the
    // idle list.
    helper->getCount("select 1", nullptr);
    auto first = manager.pool(path);
    ASSERT_EQ(first->idleCount(), 1u);

    // Registering the same path again replaces the pool and empties the old one, even for code
    // that still holds a pointer to it.
    EXPECT_TRUE(manager.createDBPool(path));
    auto second = manager.pool(path);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->idleCount() + first->lentCount(), 0u);
    EXPECT_EQ(second->maximumConnections(), 10);

    // A handler that holds a connection through a release gives it back to the idle list.
    manager.executeDatabaseInPool(path, [&](QVSSQLiteConnection* c) {
        ASSERT_NE(c, nullptr);
        // The release happens while c is still in use: the lent count drops to 0 at once, and c
        // joins the idle list when its handler returns.
        EXPECT_EQ(manager.releaseAllDB(path), second);
        EXPECT_EQ(second->lentCount(), 0u);
    });
    EXPECT_EQ(second->idleCount(), 1u);
    // This empties the idle list but leaves the pool registered, unlike removeDBPool.
    manager.clearAllConnection(path);
    EXPECT_EQ(second->idleCount(), 0u);
    EXPECT_EQ(manager.pool(path), second);

    EXPECT_EQ(manager.releaseAllDB("/nowhere.db"), nullptr);
    EXPECT_TRUE(manager.reconnectDBPool(path, path));
    EXPECT_NE(manager.pool(path), second);
}

TEST_F(QVSSQLiteHelperTest, TransactionsCommitOrRollBackAsAWhole)
{
    ASSERT_TRUE(helper->createBean(storage_test::hospital(1, "x")));
    // The calling thread decides what this sees: inside a transaction it reads that transaction's
    // rows, from another thread the committed ones.
    auto count = [&] { return helper->getCount("select count(*) from QVSHospitalBean", nullptr); };

    EXPECT_FALSE(helper->inTransaction([&] {
        EXPECT_GT(helper->addBean(storage_test::hospital(1, "一")), 0);
        EXPECT_GT(helper->addBean(storage_test::hospital(2, "二")), 0);
        EXPECT_EQ(count(), 2) << "the work reads its own writes";
        return false;
    }));
    EXPECT_EQ(count(), 0) << "refused work leaves nothing";

    // Starts at -1 so that the 0 expected later must really have been read.
    long seenElsewhere = -1;
    EXPECT_TRUE(helper->inTransaction([&] {
        helper->addBean(storage_test::hospital(1, "一"));
        // A transaction begun inside joins the outer one.
        EXPECT_TRUE(helper->inTransaction([&] { return helper->addBean(storage_test::hospital(2, "二")) > 0; }));
        // The inner transaction has already ended here, so a count of 0 also shows that its end
        // committed nothing. The join makes sure the count is taken before the outer commit.
        std::thread other([&] { seenElsewhere = count(); });
        other.join();
        return true;
    }));
    EXPECT_EQ(seenElsewhere, 0) << "other connections see nothing before the commit";
    EXPECT_EQ(count(), 2);

    manager.removeDBPool(path);
    bool ran = false;
    // The work would return true, so the refusal comes from the missing pool.
    EXPECT_FALSE(helper->inTransaction([&] { return ran = true; }));
    EXPECT_FALSE(ran);
}

TEST_F(QVSSQLiteHelperTest, AWriterDoesNotWaitForAReaderMidQuery)
{
    ASSERT_TRUE(helper->createBean(storage_test::hospital(1, "x")));
    for (int i = 0; i < 3; ++i)
        ASSERT_GT(helper->addBean(storage_test::hospital(i, "医院")), 0);

    std::string journal;
    long cacheSize = 0;
    manager.executeDatabaseInPool(path, [&](QVSSQLiteConnection* c) {
        ASSERT_TRUE(c);
        c->executeQuery("PRAGMA journal_mode", nullptr, [&](const json&, const json& v) { journal = v[0].get<std::string>(); });
        c->executeQuery("PRAGMA cache_size", nullptr, [&](const json&, const json& v) { cacheSize = v[0].get<long>(); });
    });
    // In WAL mode a writer appends to a separate log, so an open read does not block it; the rest
    // of this test depends on that.
    EXPECT_EQ(journal, "wal");
    // A page cache that holds a whole reference table (negative: in KiB).
    EXPECT_EQ(cacheSize, -QVSSQLiteConnection::kCacheKiB);

    // A reader stops after its first row, holding its read open, until the writer is done.
    std::mutex mutex;
    std::condition_variable changed;
    bool reading = false, written = false;
    std::thread reader([&] {
        manager.executeDatabaseInPool(path, [&](QVSSQLiteConnection* c) {
            ASSERT_TRUE(c);
            // The callback runs while the statement is still stepping, so blocking in it keeps the
            // read open. Once written is true, the remaining rows pass without waiting.
            c->executeQuery("select * from QVSHospitalBean", nullptr, [&](const json&, const json&) {
                std::unique_lock lock(mutex);
                reading = true;
                changed.notify_all();
                changed.wait(lock, [&] { return written; });
            });
        });
    });
    {
        std::unique_lock lock(mutex);
        // Waiting for the first row guarantees that the insert below overlaps an open read.
        changed.wait(lock, [&] { return reading; });
    }
    std::int64_t rowId = helper->addBean(storage_test::hospital(9, "新医院"));
    {
        // Set after the insert has returned. The reader cannot finish before this, so an insert
        // that needed it to finish could not have succeeded.
        std::lock_guard lock(mutex);
        written = true;
    }
    changed.notify_all();
    reader.join();
    EXPECT_GT(rowId, 0) << "the insert went through at once";
    EXPECT_EQ(helper->getCount("select count(*) from QVSHospitalBean", nullptr), 4);
}
