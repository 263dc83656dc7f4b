/*
 * Tests the storage services from table to file: hospital, doctor and post rows in SQLite, the
 * packaged database with its sandbox copy, and the JSON list caches behind the live and discuss
 * services. The fixture sets up a sandbox and a database for a test, while the services are shared
 * instances that outlive it, so both must be in place before a service is called. List caches
 * offer direct calls and queued ones; the tests fix the order in which these take effect, the
 * thread on which answers arrive, and what a damaged or oversized file reads as.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "basicframework/QVSDBFramework/QVSDBHelper.h"
#include "basicframework/QVSDBFramework/QVSDatabaseFactory.h"
#include "basicframework/QVSDBFramework/QVSDiscussService.h"
#include "basicframework/QVSDBFramework/QVSDoctorService.h"
#include "basicframework/QVSDBFramework/QVSHospitalService.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSLiveService.h"
#include "basicframework/QVSDBFramework/QVSLocalDatabase.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "tests/basicframework/QVSDBFramework/StorageTestBeans.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempSandbox.h"

namespace fs = std::filesystem;
using nlohmann::json;
using storage_test::StoredDoctor;
using storage_test::StoredHospital;
using storage_test::StoredPost;

namespace {

// The member pointer selects which text field to collect, so one function serves hospitals,
// doctors and posts. A wrong class or an unset field gives "?", which keeps the positions aligned
// with the beans.
template <class Bean>
std::vector<std::string> names(const QVSBeanList& beans, std::optional<std::string> Bean::*field)
{
    std::vector<std::string> out;
    for (const auto& bean : beans) {
        auto typed = std::dynamic_pointer_cast<Bean>(bean);
        out.push_back(typed && (typed.get()->*field) ? *(typed.get()->*field) : "?");
    }
    return out;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so comparing with expected text also covers a missing file.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct QVSStorageServicesTest : ::testing::Test {
    qvs::test::TempSandbox sandbox;
    // Declared after sandbox because it is placed in that sandbox's root; it is also destroyed
    // first, while the folder still exists.
    qvs::test::TempDatabase database{sandbox.root()};
    QVSHospitalService& hospitals = QVSHospitalService::shareInstance();
    QVSDoctorService& doctors = QVSDoctorService::shareInstance();

    // Reset before as well as after, since the plain tests in this program do not use this fixture
    // and may leave answers behind.
    void SetUp() override { QVSSandbox::resetForTesting(); }
    void TearDown() override { QVSSandbox::resetForTesting(); }

    // A failed ASSERT in here returns from this helper and marks the test as failed, but does not
    // stop the test that called it.
    void createTables()
    {
        ASSERT_TRUE(hospitals.createHospitalTable());
        ASSERT_TRUE(doctors.createDoctorTable());
    }
};

}  // namespace

TEST_F(QVSStorageServicesTest, HospitalNamesMatchAsLikePatterns)
{
    createTables();
    // All five rows share hospital id 1, so the name is what tells them apart in the results.
    for (const char* name : {"北京整形美容医院", "上海100%美容", "O'Neil诊所", "a_b医院", "axb医院"})
        EXPECT_GT(hospitals.addHospital(StoredHospital(storage_test::hospital(1, name))), 0);

    // The text may match anywhere in the name and its wildcards stay active: "a_b" also finds
    // "axb医院", because "_" stands for any one character. The empty text matches every name. The
    // expected lists follow the order of insertion.
    const struct {
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"美容", {"北京整形美容医院", "上海100%美容"}},
        {"%", {"北京整形美容医院", "上海100%美容", "O'Neil诊所", "a_b医院", "axb医院"}},  // a wildcard
        {"a_b", {"a_b医院", "axb医院"}},                                               // "_" too
        {"O'Neil", {"O'Neil诊所"}},  // a quote is just a character
        {"没有", {}},
        {"", {"北京整形美容医院", "上海100%美容", "O'Neil诊所", "a_b医院", "axb医院"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(hospitals.getHospitalByName(c.text), &StoredHospital::hospitalName), c.expected) << c.text;

    EXPECT_TRUE(hospitals.deleteHospitals());
    // The empty text found all five rows before, so an empty answer means the table really was
    // cleared.
    EXPECT_TRUE(hospitals.getHospitalByName("").empty());
}

TEST_F(QVSStorageServicesTest, DoctorLookUpsByNameAndHospital)
{
    createTables();
    // The arguments are the hospital id, the doctor id and the name: this is doctor 101 at
    // hospital 1.
    doctors.addDoctor(storage_test::doctor(1, 101, "王建国"));
    doctors.addDoctor(storage_test::doctor(2, 102, "王丽华"));
    doctors.addDoctor(storage_test::doctor(2, 103, "李志强"));

    EXPECT_EQ(names(doctors.getDoctorByName("王"), &StoredDoctor::doctorName),
              (std::vector<std::string>{"王建国", "王丽华"}));
    // The second argument narrows the name search to one hospital, which drops 王建国 of hospital 1.
    EXPECT_EQ(names(doctors.getDoctorByName("王", 2), &StoredDoctor::doctorName), std::vector<std::string>{"王丽华"});
    EXPECT_EQ(names(doctors.getDoctorByHospitalID(2), &StoredDoctor::doctorName),
              (std::vector<std::string>{"王丽华", "李志强"}));
    EXPECT_TRUE(doctors.getDoctorByHospitalID(9).empty());

    // Transient fields are no columns: a bean read back has none.
    auto read = std::dynamic_pointer_cast<StoredDoctor>(doctors.getDoctorByName("李")[0]);
    EXPECT_FALSE(read->title.has_value());
    EXPECT_EQ(read->doctorId, 103);

    EXPECT_TRUE(doctors.deleteDoctors());
    EXPECT_TRUE(doctors.getDoctorByName("").empty());
}

TEST_F(QVSStorageServicesTest, LookUpsFromTheGlobalQueueWhileTheMainThreadWrites)
{
    createTables();
    constexpr int kWrites = 300;
    constexpr int kReaders = 6;
    std::atomic<bool> writing{true};
    std::atomic<int> lookUps{0}, bad{0};
    for (int r = 0; r < kReaders; ++r) {
        qvs::WorkQueue::global().async([&] {
            // Belongs to one reader, so it needs no lock; it remembers how many rows that reader's
            // previous look-up found.
            std::size_t lastSeen = 0;
            // The body runs before the flag is tested, so a reader that starts after the last
            // write still does one look-up. That is why at least kReaders look-ups can be expected
            // at the end.
            do {
                QVSBeanList found = QVSDoctorService::shareInstance().getDoctorByName("王");
                // Rows only ever arrive, and each one read is whole.
                if (found.size() < lastSeen)
                    ++bad;
                lastSeen = found.size();
                for (const auto& bean : found) {
                    auto d = std::dynamic_pointer_cast<StoredDoctor>(bean);
                    if (!d || d->doctorName != "王医生" || !d->doctorId)
                        ++bad;
                }
                ++lookUps;
            } while (writing);
        });
    }
    int written = 0;
    // Counts the inserts that gave a row id. Odd i writes 王医生 and even i 李医生, so 150 of the 300
    // rows match the readers' search.
    for (int i = 0; i < kWrites; ++i)
        written += doctors.addDoctor(storage_test::doctor(i % 7, 10000 + i, i % 2 ? "王医生" : "李医生")) > 0;
    // Has to come before waitIdle(), or the readers would loop on and the wait would not end. The
    // wait itself is needed because the readers use this function's locals by reference.
    writing = false;
    qvs::WorkQueue::global().waitIdle();

    EXPECT_EQ(written, kWrites);
    EXPECT_EQ(bad, 0);
    EXPECT_GE(lookUps, kReaders);
    EXPECT_EQ(doctors.getDoctorByName("王").size(), static_cast<std::size_t>(kWrites / 2));
}

TEST_F(QVSStorageServicesTest, BootstrapCreatesTheTablesAndKeepsTheVersion)
{
    {
        // Constructing this object is what a launch does to the database: it makes the tables, as
        // the insert further down needs them.
        QVSDBHelper launch;
        EXPECT_EQ(launch.dbHepler->dbPath, database.path());
    }
    // A separate helper on the same path looks at the result from outside the launch object.
    auto helper = QVSDatabaseFactory::createDBHelper("SQLiteHelper");
    helper->dbPath = database.path();
    // Making the tables leaves the version of the new file at 0.
    EXPECT_EQ(helper->currentDBVersion(), "0");
    EXPECT_GT(hospitals.addHospital(storage_test::hospital(5, "杭州整形美容医院")), 0);

    // A database of another version is left as it is; a second launch changes no table.
    ASSERT_TRUE(helper->excuteUpdateSQL("PRAGMA user_version = 3", nullptr));
    {
        // Runs against a file that already has tables, a row and version 3; all of them must
        // survive.
        QVSDBHelper secondLaunch;
    }
    EXPECT_EQ(helper->currentDBVersion(), "3");
    EXPECT_EQ(names(hospitals.getHospitalByName("杭州"), &StoredHospital::hospitalName),
              std::vector<std::string>{"杭州整形美容医院"});
}

TEST(QVSLocalDatabaseTest, PackagedDatabaseHasTheTablesAndSampleRows)
{
    auto package = QVSLocalDatabase::packagePath();
    ASSERT_TRUE(package) << "the build makes local.db";
    qvs::test::TempSandbox sandbox;
    fs::path copy = sandbox.root() / "copy.db";
    // The pool opens a copy, so nothing that SQLite writes to the file or beside it touches the
    // package.
    fs::copy_file(*package, copy);
    QVSDatabaseManager::defaultManager().createDBPool(copy.string());
    auto helper = QVSDatabaseFactory::createDBHelper("SQLiteHelper");
    helper->dbPath = copy.string();

    EXPECT_EQ(helper->currentDBVersion(), "0");
    EXPECT_GE(helper->getCount("select count(*) from QVSHospitalBean", nullptr), 200);
    EXPECT_GE(helper->getCount("select count(*) from QVSDoctorBean", nullptr), 1000);
    // sqlite_master keeps the text of the CREATE statement, so this compares the schema character
    // by character: column order, types and spacing all count.
    EXPECT_EQ(helper->getCount("select count(*) from sqlite_master where sql = ?", json::array({
        "CREATE TABLE QVSHospitalBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,hospitalId integer,hospitalName "
        "varchar,approve integer)"})), 1);
    EXPECT_EQ(helper->getCount("select count(*) from sqlite_master where sql = ?", json::array({
        "CREATE TABLE QVSDoctorBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,hospitalId integer,doctorId "
        "integer,doctorName varchar,approve integer)"})), 1);
    // Every doctor works at a hospital of the table.
    EXPECT_EQ(helper->getCount("select count(*) from QVSDoctorBean where hospitalId not in "
                               "(select hospitalId from QVSHospitalBean)", nullptr), 0);
    // Removes the pool while its file still exists; the sandbox folder goes away when the test
    // returns.
    QVSDatabaseManager::defaultManager().removeDBPool(copy.string());
}

TEST(QVSLocalDatabaseTest, EachSandboxWritesItsOwnCopyAndThePackageStaysAsShipped)
{
    // Serves as a plain folder for the package; the sandboxes made in the blocks below take over
    // as the current one.
    qvs::test::TempSandbox packageFolder;
    fs::path package = packageFolder.root() / "package";
    fs::create_directories(package);
    std::ofstream(package / "local.db") << "packaged";
    // Redirects the main bundle for the whole process, so it has to be undone at the end of the
    // test.
    qvs::Bundle::main().setResourcePath(package);

    std::string first, second;
    {
        qvs::test::TempSandbox sandbox;
        first = QVSLocalDatabase::path();
        EXPECT_EQ(fs::path(first).parent_path(), qvs::Sandbox::shared().library());
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the next line looks at it.
        std::ofstream(first) << "written in the first sandbox";
        // A second request finds the copy in place and must not overwrite it with the package.
        EXPECT_EQ(QVSLocalDatabase::path(), first);
        EXPECT_EQ(readFile(first), "written in the first sandbox");
    }
    {
        qvs::test::TempSandbox sandbox;
        // A new sandbox has no copy yet, so it starts from the package and not from what the first
        // sandbox wrote.
        second = QVSLocalDatabase::path();
        EXPECT_NE(second, first);
        EXPECT_EQ(readFile(second), "packaged");
    }
    // A writable package (a build tree) is read, never written.
    EXPECT_NE(first, (package / "local.db").string());
    EXPECT_EQ(readFile(package / "local.db"), "packaged");
    // Sets the resource path back to empty so that later tests do not look in a folder that is
    // about to be deleted.
    qvs::Bundle::main().setResourcePath({});
}

TEST(QVSLocalDatabaseTest, TheSandboxCopyIsMadeOnce)
{
    qvs::test::TempSandbox sandbox;
    fs::path package = sandbox.root() / "local.db";
    std::ofstream(package) << "packaged";

    std::string copy = QVSLocalDatabase::copyIntoSandbox(package.string());
    EXPECT_EQ(copy, QVSLocalDatabase::sandboxCopyPath());
    EXPECT_EQ(fs::path(copy).parent_path(), qvs::Sandbox::shared().library());
    EXPECT_EQ(readFile(copy), "packaged");
    // No file with the ".partial" suffix may remain beside the finished copy.
    EXPECT_FALSE(fs::exists(copy + ".partial"));

    // What the app wrote to its copy stays.
    std::ofstream(copy) << "written by the app";
    // The return value is the same whether the copy was just made or already there, so callers
    // need not ask first.
    EXPECT_EQ(QVSLocalDatabase::copyIntoSandbox(package.string()), copy);
    EXPECT_EQ(readFile(copy), "written by the app");
}

TEST_F(QVSStorageServicesTest, PostTableThroughItsDAO)
{
    auto& posts = QVSDiscussService::shareInstance();
    ASSERT_TRUE(posts.createDiscussTable());
    StoredPost post;
    post.aid = 9;
    post.title = "术后一周";
    post.photo = json::array({"a.jpg", "b.jpg"});
    // The type is what getDiscussBeans() filters on: this post is found under 2 and not under 1.
    post.type = 2;
    std::int64_t row = posts.addDiscussBean(post);
    ASSERT_GT(row, 0);

    QVSBeanList read = posts.getDiscussBeans(2);
    ASSERT_EQ(read.size(), 1u);
    auto stored = std::dynamic_pointer_cast<StoredPost>(read[0]);
    // The value returned by the insert is the row's _ID, and reading the post fills it in.
    EXPECT_EQ(stored->_ID, row);
    EXPECT_EQ(stored->photo, json::array({"a.jpg", "b.jpg"}).dump()) << "lists are kept as their JSON text";

    stored->title = "术后两周";
    // Goes through the DAO with the bean that was read back, which carries its _ID along with the
    // new title.
    EXPECT_TRUE(QVSDiscussDAO::shareInstance().updateDiscussBean(*stored));
    EXPECT_EQ(names(posts.getDiscussBeans(2), &StoredPost::title), std::vector<std::string>{"术后两周"});
    EXPECT_TRUE(posts.getDiscussBeans(1).empty());

    // This is the bean from before the update and still has the old title, so the delete cannot be
    // matching on the title.
    EXPECT_TRUE(posts.deleteDiscussBean(post));
    EXPECT_TRUE(posts.getDiscussBeans(2).empty());
}

TEST_F(QVSStorageServicesTest, ListCachesRoundTripAtomicallyWithTheBackupMark)
{
    auto& live = QVSLiveService::shareInstance();
    auto& discuss = QVSDiscussService::shareInstance();
    const json lives = json::array({{{"id", 1}, {"title", "双眼皮日记"}}});
    // Saving takes the JSON text, and reading gives the parsed document; the number selects the
    // file.
    ASSERT_TRUE(live.saveLiveInFile(lives.dump(), 0));
    EXPECT_EQ(live.getLiveBeansInFile(0), lives);

    const fs::path docs = QVSSandbox::docPath();
    // Each list type has its own file, and these names are fixed because lists saved earlier are
    // looked up under them.
    const struct {
        int type;
        const char* file;
    } files[] = {{0, "discussall.json"}, {1, "discussnew.json"}, {2, "discussgood.json"}, {3, "discussmine.json"}};
    for (const auto& f : files) {
        // The type is written into the content, so a list saved to or read from the wrong file
        // would not compare equal.
        json list = {{"listData", json::array({f.type})}, {"hasNext", true}};
        ASSERT_TRUE(discuss.saveDiscussInFile(list.dump(), f.type));
        EXPECT_EQ(readFile(docs / "discuss" / f.file), list.dump());
        EXPECT_EQ(discuss.getDiscussBeansInFile(f.type), list);
        EXPECT_TRUE(qvs::Device::isExcludedFromBackup(docs / "discuss" / f.file));
    }
    // The folder carries the mark as well as the file in it.
    EXPECT_TRUE(qvs::Device::isExcludedFromBackup(docs / "live"));
    EXPECT_TRUE(qvs::Device::isExcludedFromBackup(docs / "live" / "live.json"));
    EXPECT_TRUE(qvs::Device::isExcludedFromBackup(docs / "discuss"));

    // Nothing but the files themselves: no temporary file is left behind.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(docs / "discuss"))
        ++entries;
    // One file for each of the four types.
    EXPECT_EQ(entries, 4u);
}

TEST_F(QVSStorageServicesTest, SavesOffTheMainThreadAreReadBackInTheOrderTheyWereAsked)
{
    const QVSJsonListCache& cache = QVSDiscussService::listCache();
    // Builds a small reply that differs only by its aid, so a comparison tells which save won. The
    // pointer to const lets a queued save share the document without anyone changing it.
    auto page = [](int aid) {
        return std::make_shared<const json>(json{{"code", 0}, {"obj", {{"listData", json::array({{{"aid", aid}}})}}}});
    };
    // Many large saves queued at once: whatever is still being written, a read of the file
    // sees the last one asked, and a direct save after them is not undone.
    const std::string text(200000, 'x');
    for (int aid = 1; aid <= 20; ++aid) {
        // Copies the page, because the shared one is const and the filler has to be added. With
        // 200000 extra characters a save takes long enough for the queue to fill.
        auto large = std::make_shared<json>(*page(aid));
        (*large)["filler"] = text;
        cache.saveLater(large, 0);
    }
    // A small document after twenty large ones: if saves could overtake each other, an older page
    // would end up in the file.
    cache.saveLater(page(21), 0);
    EXPECT_EQ(cache.read(0), *page(21));
    for (int aid = 1; aid <= 5; ++aid)
        cache.saveLater(page(aid), 1);
    // A direct save asked after five queued ones must count as the newest, so page 99 has to
    // replace page 5.
    ASSERT_TRUE(cache.save(page(99)->dump(), 1));
    EXPECT_EQ(cache.read(1), *page(99));
    // Needed before looking at the file itself: readFile() goes around the cache and would not
    // know about saves still under way.
    QVSJsonListCache::waitForSaves();
    EXPECT_EQ(readFile(fs::path(QVSSandbox::docPath()) / "discuss" / "discussall.json"), page(21)->dump());
    EXPECT_TRUE(qvs::Device::isExcludedFromBackup(fs::path(QVSSandbox::docPath()) / "discuss" / "discussall.json"));
}

// The lists the screens show first are read and parsed on the list caches' reading thread: each
// answer comes on the main loop, none before it runs, in the order asked, and a read sees the
// saves asked before it.
TEST_F(QVSStorageServicesTest, ReadsLaterAnswerOnTheMainLoopInOrderAfterTheSavesAskedBefore)
{
    const QVSJsonListCache& cache = QVSDiscussService::listCache();
    const fs::path docs = QVSSandbox::docPath();
    const json kept = {{"code", 0}, {"obj", {{"listData", json::array({{{"aid", 7}}})}}}};
    // A large save still on its way when the read is asked.
    auto large = std::make_shared<json>(kept);
    (*large)["filler"] = std::string(200000, 'x');
    cache.saveLater(large, 0);
    ASSERT_TRUE(cache.save("{\"code\":0,", 1));  // cut short

    // Keeps what an answer brought and whether it arrived on the main thread, so the checks can be
    // made after the loop has run.
    struct Answer {
        std::string name;
        json document;
        bool onMainThread;
    };
    std::vector<Answer> answers;
    const auto mainThread = std::this_thread::get_id();
    // Makes a callback that files its answer under a name. The name is copied because the callback
    // runs later, while answers is shared and must outlive the reads.
    auto keep = [&](std::string name) {
        return [&answers, mainThread, name](const json& document) {
            answers.push_back({name, document, std::this_thread::get_id() == mainThread});
        };
    };
    cache.readLater(0, keep("saved"));
    cache.readLater(1, keep("corrupt"));
    cache.readLater(2, keep("missing"));
    cache.readLater(9, keep("a type without a file"));
    // The main loop has not run yet, so no answer can have been delivered, whatever the reading
    // thread has done so far.
    EXPECT_TRUE(answers.empty()) << "nothing is read on the asking thread";
    ASSERT_TRUE(qvs::RunLoop::main().runUntil([&] { return answers.size() == 4; }, 60, qvs::RunLoop::ManualTime::Holds));

    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].name, "saved");
    EXPECT_EQ(answers[0].document, *large);
    // The last three reads all answer with null: a file cut short, a file that is missing and a
    // type that has no file. A caller gets an answer in each case and has to test it.
    for (std::size_t i = 1; i < answers.size(); ++i) {
        SCOPED_TRACE(answers[i].name);
        EXPECT_TRUE(answers[i].document.is_null());
    }
    EXPECT_EQ(answers[1].name, "corrupt");
    EXPECT_EQ(answers[3].name, "a type without a file");
    for (const auto& answer : answers)
        EXPECT_TRUE(answer.onMainThread) << answer.name;
    // Reading makes the folder as well, even when the file asked for is missing.
    EXPECT_TRUE(fs::is_directory(docs / "discuss"));

    // finishReads() hands over every answer asked so far, those asked by an answer included.
    answers.clear();
    // The outer answer records nothing and asks for another read, so the one entry expected below
    // can only come from the inner read.
    cache.readLater(0, [&](const json&) { cache.readLater(2, keep("asked by an answer")); });
    QVSJsonListCache::finishReads();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].name, "asked by an answer");
}

// Whoever needs the answers now waits for no reading thread: one that a busy machine leaves
// unscheduled for seconds (here, one held) held up finishReads() until it ran.
TEST_F(QVSStorageServicesTest, FinishReadsAnswersInOrderWithoutWaitingForAHeldReadingThread)
{
    const QVSJsonListCache& cache = QVSDiscussService::listCache();
    const json kept = {{"code", 0}, {"obj", {{"listData", json::array({{{"aid", 7}}})}}}};
    // Saved directly, so the file is complete before the reading thread is held. Type 2 gets no
    // file and must read as null.
    ASSERT_TRUE(cache.save(kept.dump(), 0));

    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false, letGoByTheBound = false;
    // The hold is let go once finishReads() returned; the bound only guards a hang.
    std::thread holder([&, held = QVSJsonListCache::holdReads()]() mutable {
        // holdReads() was called while the capture was built, on the test's own thread, so the
        // hold is in place before the reads below are asked.
        std::unique_lock lock(mutex);
        // wait_for() returns the value of the predicate: false means that 20 seconds passed
        // without finishReads() returning.
        letGoByTheBound = !changed.wait_for(lock, std::chrono::seconds(20), [&] { return finished; });
        // Giving up the handle lets the reading thread go on.
        held.reset();
    });
    std::vector<std::string> answers;
    // The answers are turned into words so that one comparison checks both their content and their
    // order.
    cache.readLater(0, [&](const json& document) { answers.push_back(document == kept ? "kept" : "other"); });
    cache.readLater(2, [&](const json& document) { answers.push_back(document.is_null() ? "none" : "other"); });
    // Both answers must be delivered in here, on this thread, although the reading thread is held.
    QVSJsonListCache::finishReads();
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    changed.notify_all();
    // Joining comes before the flag is checked, since the other thread writes it.
    holder.join();
    EXPECT_FALSE(letGoByTheBound) << "finishReads() waited for the held reading thread";
    EXPECT_EQ(answers, (std::vector<std::string>{"kept", "none"}));

    // Let go, the reading thread answers neither again: the next read asked is the next answer.
    cache.readLater(9, [&](const json&) { answers.push_back("next"); });
    // Waits for three answers or more, so a repeated old answer would end the wait and fail the
    // comparison below.
    ASSERT_TRUE(qvs::RunLoop::main().runUntil([&] { return answers.size() >= 3; }, 60, qvs::RunLoop::ManualTime::Holds));
    // Runs what is still queued, so an answer given twice would show up in the list.
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::string>{"kept", "none", "next"}));
}

TEST_F(QVSStorageServicesTest, TypesWithoutAFileStillMakeTheFolder)
{
    const fs::path docs = QVSSandbox::docPath();
    // Live lists have a file for type 0 but none for 1, so nothing is saved and the result is
    // false. The folder is prepared before the type is looked at closely enough to refuse it.
    EXPECT_FALSE(QVSLiveService::shareInstance().saveLiveInFile("[]", 1));
    EXPECT_TRUE(fs::is_directory(docs / "live"));
    EXPECT_TRUE(qvs::Device::isExcludedFromBackup(docs / "live"));
    // Types 0 to 3 have files, so 4 is the first one without; it reads as null.
    EXPECT_TRUE(QVSDiscussService::shareInstance().getDiscussBeansInFile(4).is_null());
    // A missing file reads as nothing, and the folder is made on the way.
    EXPECT_TRUE(QVSDiscussService::shareInstance().getDiscussBeansInFile(0).is_null());
    EXPECT_TRUE(fs::is_directory(docs / "discuss"));
}

TEST_F(QVSStorageServicesTest, CorruptOrTruncatedCacheFilesReadAsNothing)
{
    auto& live = QVSLiveService::shareInstance();
    const json full = {{"listData", json::array({{{"title", "隆鼻"}}, {{"title", "瘦脸"}}})}, {"hasNext", false}};
    const std::string text = full.dump();
    const fs::path file = fs::path(QVSSandbox::docPath()) / "live" / "live.json";

    const std::string cases[] = {
        text.substr(0, text.size() / 2),   // cut short
        "",                                // empty
        "\xff\xfe garbage",                // not UTF-8 JSON
        "42",                              // a bare value is no list document
        std::string("[\"\xe9\x9a\"]"),     // a broken UTF-8 sequence inside a string
        std::string(text).replace(0, 1, "<"),
    };
    for (const auto& bytes : cases) {
        // Saving does not check the text: these broken contents are accepted and written, and the
        // refusal comes when they are read.
        ASSERT_TRUE(live.saveLiveInFile(bytes, 0));
        EXPECT_TRUE(live.getLiveBeansInFile(0).is_null()) << bytes;
    }
    // A good save after the broken ones makes the list readable again, so a failed read leaves no
    // lasting state.
    ASSERT_TRUE(live.saveLiveInFile(text, 0));
    EXPECT_EQ(live.getLiveBeansInFile(0), full);
    EXPECT_EQ(readFile(file), text);
}

// A kept list reads back as the reply it was: a file with a member nothing reads, nested within
// every list's and object's bound, past the reply's budget, or a file larger than a reply may
// be, reads as nothing; an honest one as it was.
TEST_F(QVSStorageServicesTest, KeptListsCostNoMoreThanTheirReply)
{
    // Writes the first element before the loop, so count must be at least 1: listOf(2, "{}") gives
    // [{},{}].
    auto listOf = [](std::size_t count, const std::string& element) {
        std::string list = "[" + element;
        for (std::size_t i = 1; i < count; ++i)
            list += "," + element;
        return list + "]";
    };
    // Numbers the members so that no key repeats: objectOf(2, "0") gives {"m0":0,"m1":0}.
    auto objectOf = [](std::size_t count, const std::string& member) {
        std::string object = "{";
        for (std::size_t i = 0; i < count; ++i)
            object += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + member;
        return object + "}";
    };
    const json page = {{"listData", json::array({{{"title", "隆鼻"}}, {{"title", "瘦脸"}}})}, {"hasNext", false}};
    // Takes off the closing brace and adds one more member, so the document stays valid JSON and
    // keeps the fields of the honest page.
    auto withMember = [&](const std::string& value) {
        std::string text = page.dump();
        text.pop_back();
        return text + R"(,"pad":)" + value + "}";
    };
    // Nesting multiplies the cost while the single lists stay short: 60 x 60 x 60 makes 216000
    // empty objects and 40 x 40 x 40 makes 64000 numbers, both refused. The same shape with 2 x 2
    // x 2, just 8 objects, is read. The last case is flat, but its padding alone is as long as the
    // largest reply.
    const struct {
        const char* name;
        std::string text;
        bool read;
    } cases[] = {
        {"honest", page.dump(), true},
        {"lists of 60 empty objects, three deep", withMember(listOf(60, listOf(60, listOf(60, "{}")))), false},
        {"objects of 40 members, three deep", withMember(objectOf(40, objectOf(40, objectOf(40, "0")))), false},
        {"a few nested lists", withMember(listOf(2, listOf(2, listOf(2, "{}")))), true},
        {"larger than a reply", withMember('"' + std::string(qvs::limits::kMaxReplyBytes, 'x') + '"'), false},
    };
    auto& live = QVSLiveService::shareInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Even the refused documents are saved without complaint, so the limits are applied when
        // the file is read.
        ASSERT_TRUE(live.saveLiveInFile(c.text, 0));
        EXPECT_EQ(!live.getLiveBeansInFile(0).is_null(), c.read);
    }
}
