/*
 * Follows the hospital and doctor lists from a server reply into database tables and out again
 * through the look-ups. A refresh sends the stored sign, its reply is handled on the main loop,
 * and the rows are then written on the global work queue; the new sign is stored only if the whole
 * table was replaced. The fixture's refresh() waits for these stages in that order. Further tests
 * cover look-ups from other threads, the shortening of names, and which of a doctor bean's values
 * reach the table.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "basicframework/QVSBeanConverter.h"
#include "basicframework/QVSDBFramework/QVSDBHelper.h"
#include "basicframework/QVSDBFramework/QVSDatabaseFactory.h"
#include "basicframework/QVSDBFramework/QVSDoctorService.h"
#include "basicframework/QVSDBFramework/QVSHospitalService.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSDoctorBiz.h"
#include "business/reference/QVSDoctorRequest.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/reference/QVSHospitalBiz.h"
#include "business/reference/QVSHospitalRequest.h"
#include "business/reference/QVSItemBean.h"
#include "business/user/QVSReplyValue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "tests/support/ApiServerTest.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempDatabase.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

// Gives a test its own server, user defaults and database. The business objects and services are
// shared instances, so a test starts from an empty table only because the database behind them is
// new.
class ReferenceDataTest : public qvs::test::ApiServerTest {
protected:
    void SetUp() override
    {
        ApiServerTest::SetUp();
        qvs::UserDefaults::standard().reload();
        // Has to exist before the QVSDBHelper below, whose construction creates the tables in it.
        // That object is needed for nothing else.
        database = std::make_unique<qvs::test::TempDatabase>(sandbox.root());
        QVSDBHelper launch;  // the tables, as at every launch
        toasts = &observe(QVSServerErrorNotification);
    }
    void TearDown() override
    {
        // The database lives below the sandbox's root, so it is closed before the base class takes
        // its environment down.
        database.reset();
        qvs::UserDefaults::standard().reload();
        ApiServerTest::TearDown();
    }

    // Runs a refresh to its end: the reply on the main thread, then the table work.
    void refresh(const std::function<void()>& start)
    {
        std::size_t before = server.requestCount();
        start();
        auto& client = *QVSNetworkManager::defaultManager().shareNetworkEngine().networkEngine;
        // A request must have arrived and the client must have no operation left. Either test
        // alone could pass while the reply is still outstanding.
        ASSERT_TRUE(qvs::test::pumpUntil(
            [&] { return server.requestCount() > before && client.operationCount() == 0; }, qvs::test::kHangGuardSeconds));
        // Comes after the pump because handling the reply is what queues the table work. Waiting
        // earlier could find the queue idle and return before any row is written.
        qvs::WorkQueue::global().waitIdle();
    }

    std::vector<std::string> hospitalNames(const std::string& text)
    {
        std::vector<std::string> names;
        // An empty text matches every hospital, which the tests use to list the whole table. A row
        // without a name shows up as "?" instead of being lost.
        for (const auto& h : QVSHospitalBiz::shareInstance().getHospitalLikeName(text))
            names.push_back(h->hospitalName.value_or("?"));
        return names;
    }

    static std::optional<json> stored(const char* key) { return qvs::UserDefaults::standard().objectForKey(key); }

    void seedHospitals()
    {
        // A single row with id 1, which no reply in these tests contains. Finding it later means
        // that the table was not replaced.
        QVSHospitalBean hospital;
        hospital.hospitalId = 1;
        hospital.hospitalName = "旧医院";
        ASSERT_GT(QVSHospitalService::shareInstance().addHospital(hospital), 0);
    }

    // Runs SQL of the test's own on the database, beside the app's connections.
    void execute(const std::string& sql)
    {
        // A separate helper on the same database file, so a test can add or drop triggers without
        // going through the services under test.
        auto helper = QVSDatabaseFactory::createDBHelper("SQLiteHelper");
        helper->dbPath = database->path();
        ASSERT_TRUE(helper->excuteUpdateSQL(sql, nullptr)) << sql;
    }

    std::unique_ptr<qvs::test::TempDatabase> database;
    std::vector<json>* toasts = nullptr;
};

}  // namespace

TEST_F(ReferenceDataTest, HospitalRefreshReplacesTheTableThenTheSign)
{
    seedHospitals();
    server.on("GET", "/api/hospital/all", FixtureReply::json(R"({"code":0,"sign":"s1","obj":[
        {"hospitalId":11,"hospitalName":"北京整形美容医院","approve":1},
        {"hospitalId":12,"hospitalName":"上海医疗美容门诊部","approve":0,"unknown":"x"}]})"));
    refresh([] { QVSHospitalBiz::shareInstance().checkHospitalUpdate(); });

    EXPECT_EQ(server.request(0).query("sign"), "") << "no sign stored yet";
    EXPECT_TRUE(server.request(0).hasQuery("sign"));
    // The seeded hospital is gone, so the rows were replaced and not added to. The unknown member
    // in the second entry did no harm.
    EXPECT_EQ(hospitalNames(""), (std::vector<std::string>{"北京整形美容医院", "上海医疗美容门诊部"}));
    auto found = QVSHospitalBiz::shareInstance().getHospitalLikeName("上海");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->hospitalId, 12);
    EXPECT_EQ(found[0]->approve, 0);
    EXPECT_EQ(stored(QVSHospitalSign), json("s1"));

    refresh([] { QVSHospitalBiz::shareInstance().checkHospitalUpdate(); });
    EXPECT_EQ(server.request(1).query("sign"), "s1");
    EXPECT_EQ(server.request(1).path, "/api/hospital/all");
}

TEST_F(ReferenceDataTest, RefusedOrEmptyHospitalRepliesChangeNothingSilently)
{
    seedHospitals();
    qvs::UserDefaults::standard().setObject(QVSHospitalSign, "old");
    // Each refusal has a different cause: no rows, a code other than 0, an "obj" that is no array,
    // text that is no JSON, and an HTTP error. Where a sign is given it is "new", so it would be
    // noticed if it were stored.
    const FixtureReply replies[] = {
        FixtureReply::json(R"({"code":0,"sign":"new","obj":[]})"),
        FixtureReply::json(R"({"code":0,"sign":"new","obj":null})"),
        FixtureReply::json(R"({"code":0,"sign":"new"})"),
        FixtureReply::json(R"({"code":3,"sign":"new","obj":[{"hospitalName":"x"}],"message":"no"})"),
        FixtureReply::json(R"({"code":0,"sign":"new","obj":{"hospitalName":"x"}})"),
        FixtureReply::text("<html>busy</html>"),
        FixtureReply::withStatus(500),
    };
    for (const auto& reply : replies) {
        server.on("GET", "/api/hospital/all", reply);
        refresh([] { QVSHospitalBiz::shareInstance().checkHospitalUpdate(); });
        EXPECT_EQ(hospitalNames(""), std::vector<std::string>{"旧医院"}) << reply.body;
        EXPECT_EQ(stored(QVSHospitalSign), json("old")) << reply.body;
    }
    EXPECT_TRUE(toasts->empty());
    EXPECT_EQ(server.request(0).query("sign"), "old");
}

TEST_F(ReferenceDataTest, ARefreshWithAFailedInsertKeepsTheOldTableAndSign)
{
    seedHospitals();
    QVSDoctorBean doctor;
    doctor.hospitalId = 1;
    doctor.doctorName = "旧医生";
    ASSERT_GT(QVSDoctorService::shareInstance().addDoctor(doctor), 0);
    qvs::UserDefaults::standard().setObject(QVSHospitalSign, "old");
    qvs::UserDefaults::standard().setObject(QVSDoctorSign, "old");
    // The database refuses one row of each list, the way a full disk or a broken file would.
    for (const char* table : {"QVSHospitalBean", "QVSDoctorBean"}) {
        // RAISE(ABORT) makes just the INSERT of hospital 66 fail and lets the others through. That
        // row stands between 11 and 12 in the hospital list, so a row has already been written
        // when the refusal comes and must be undone.
        execute(std::string("CREATE TRIGGER refuse_") + table + " BEFORE INSERT ON " + table +
                " WHEN NEW.hospitalId = 66 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    server.on("GET", "/api/hospital/all", FixtureReply::json(R"({"code":0,"sign":"new","obj":[
        {"hospitalId":11,"hospitalName":"一院"},{"hospitalId":66,"hospitalName":"坏"},{"hospitalId":12,"hospitalName":"二院"}]})"));
    // The doctor in the second group has no hospitalId of its own. It gets 66 from its group, and
    // that is what sets off the trigger on the doctor table.
    server.on("GET", "/api/doctor/all", FixtureReply::json(R"({"code":0,"sign":"new","obj":[
        {"hospitalId":11,"doctors":[{"doctorId":1,"doctorName":"王"}]},
        {"hospitalId":66,"doctors":[{"doctorId":2,"doctorName":"坏"}]}]})"));

    refresh([] { QVSHospitalBiz::shareInstance().checkHospitalUpdate(); });
    refresh([] { QVSDoctorBiz::shareInstance().checkDoctorUpdate(); });
    // Neither the old row is lost nor the accepted row 11 left behind, so the clearing and the
    // inserts succeed or fail together.
    EXPECT_EQ(hospitalNames(""), std::vector<std::string>{"旧医院"});
    EXPECT_EQ(stored(QVSHospitalSign), json("old")) << "the next refresh must ask again";
    auto doctors = QVSDoctorBiz::shareInstance().getDoctorLikeName("");
    ASSERT_EQ(doctors.size(), 1u);
    EXPECT_EQ(doctors[0]->doctorName, "旧医生");
    EXPECT_EQ(stored(QVSDoctorSign), json("old"));

    // Once the rows can be written, the same replies mend both tables.
    execute("DROP TRIGGER refuse_QVSHospitalBean");
    execute("DROP TRIGGER refuse_QVSDoctorBean");
    refresh([] { QVSHospitalBiz::shareInstance().checkHospitalUpdate(); });
    refresh([] { QVSDoctorBiz::shareInstance().checkDoctorUpdate(); });
    // Because the old sign was kept, the request still tells the server that this client is
    // behind. A stored "new" could have left the old table in place for good.
    EXPECT_EQ(server.requestsTo("/api/hospital/all").back().query("sign"), "old");
    EXPECT_EQ(hospitalNames(""), (std::vector<std::string>{"一院", "坏", "二院"}));
    EXPECT_EQ(stored(QVSHospitalSign), json("new"));
    EXPECT_EQ(QVSDoctorBiz::shareInstance().getDoctorLikeName("").size(), 2u);
    EXPECT_EQ(stored(QVSDoctorSign), json("new"));
}

TEST_F(ReferenceDataTest, LookUpsDuringARefreshSeeTheOldTableOrTheNewOneWhole)
{
    seedHospitals();
    // The seeded name and all the new ones contain the text searched for. A complete table
    // therefore gives 1 row before the refresh and 400 after it, and any other count is a
    // half-written state.
    constexpr int kHospitals = 400;
    json list = json::array();
    for (int i = 0; i < kHospitals; ++i)
        list.push_back({{"hospitalId", 100 + i}, {"hospitalName", "新医院" + std::to_string(i)}});
    server.on("GET", "/api/hospital/all", FixtureReply::json(json{{"code", 0}, {"sign", "s"}, {"obj", list}}.dump()));

    std::atomic<bool> refreshing{true};
    std::mutex seenMutex;
    std::set<std::size_t> seen;
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            // The loop tests its flag last, so a reader looks at least once even if the refresh is
            // over before its thread starts.
            do {
                std::size_t found = QVSHospitalBiz::shareInstance().getHospitalLikeName("医院").size();
                // Taken only after the look-up. Held any earlier, it would make the readers take
                // turns and hide clashes between them.
                std::lock_guard lock(seenMutex);
                seen.insert(found);
            } while (refreshing);
        });
    }
    refresh([] { QVSHospitalBiz::shareInstance().checkHospitalUpdate(); });
    // A failed assertion inside refresh() leaves only that method, so this line and the joins are
    // still reached and no thread is left running. After the joins the set can be read without the
    // lock.
    refreshing = false;
    for (auto& reader : readers)
        reader.join();

    for (std::size_t count : seen)
        EXPECT_TRUE(count == 1 || count == kHospitals) << "a look-up saw " << count << " rows";
    EXPECT_EQ(hospitalNames("医院").size(), static_cast<std::size_t>(kHospitals));
}

TEST_F(ReferenceDataTest, DoctorsTakeTheirGroupsHospital)
{
    // Doctor 3 names hospital 9 but stands in the group of hospital 7, and the group wins. The
    // last group has no id, so its doctor is stored without a hospital.
    server.on("GET", "/api/doctor/all", FixtureReply::json(R"({"code":0,"sign":"d7","obj":[
        {"hospitalId":7,"doctors":[{"doctorId":3,"doctorName":"x","hospitalId":9},
                                   {"doctorId":4,"doctorName":"王建国","approve":1}]},
        {"hospitalId":8,"doctors":[{"doctorId":5,"doctorName":"王丽华"}]},
        {"doctors":[{"doctorId":6,"doctorName":"无医院"}]}]})"));
    refresh([] { QVSDoctorBiz::shareInstance().checkDoctorUpdate(); });

    auto& biz = QVSDoctorBiz::shareInstance();
    auto ofSeven = biz.getDoctorByHospitalID(7);
    ASSERT_EQ(ofSeven.size(), 2u);
    EXPECT_EQ(ofSeven[0]->doctorId, 3);
    EXPECT_EQ(ofSeven[0]->hospitalId, 7);
    EXPECT_EQ(ofSeven[1]->doctorName, "王建国");
    EXPECT_EQ(ofSeven[1]->approve, 1);
    // Confirms that the id given inside the doctor's own entry was not used.
    EXPECT_TRUE(biz.getDoctorByHospitalID(9).empty());

    EXPECT_EQ(biz.getDoctorLikeName("王").size(), 2u);
    // The second argument narrows the name search to one hospital: of the two doctors matching in
    // the whole table, only the one in 8 remains.
    auto inEight = biz.getDoctorLikeName("王", 8);
    ASSERT_EQ(inEight.size(), 1u);
    EXPECT_EQ(inEight[0]->doctorName, "王丽华");
    EXPECT_TRUE(biz.getDoctorLikeName("王", 9).empty());
    auto orphan = biz.getDoctorLikeName("无医院");
    ASSERT_EQ(orphan.size(), 1u);
    // The missing hospital is kept as no value, not as 0, and such a doctor can still be found by
    // name.
    EXPECT_FALSE(orphan[0]->hospitalId.has_value());

    EXPECT_EQ(stored(QVSDoctorSign), json("d7"));
    EXPECT_EQ(server.request(0).query("sign"), "");
}

TEST_F(ReferenceDataTest, TheTablesKeepWhatThePickersShowOfANameAsARepliesTextsDo)
{
    // The piece is 19 bytes long in UTF-8, five characters of 3 bytes and one of 4, so the loop
    // stops at 5264 copies, or 100,016 bytes. Mixed widths mean that a cut at an arbitrary byte
    // could split a character.
    std::string name = "很长的名字😀";
    while (name.size() < 100000) name += "很长的名字😀";
    const std::string kept = QVSReplyValue::keptText(name, QVSReplyValue::TextLength::Short);
    // Makes sure that the expected text really is a shortened one; otherwise the comparisons below
    // would also pass if the tables kept names whole.
    ASSERT_LT(kept.size(), 1000u);
    server.on("GET", "/api/hospital/all", FixtureReply::json(json{{"code", 0}, {"sign", "h"},
        {"obj", {{{"hospitalId", 11}, {"hospitalName", name}}}}}.dump()));
    server.on("GET", "/api/doctor/all", FixtureReply::json(json{{"code", 0}, {"sign", "d"},
        {"obj", {{{"hospitalId", 11}, {"doctors", {{{"doctorId", 3}, {"doctorName", name}}}}}}}}.dump()));
    refresh([] { QVSHospitalBiz::shareInstance().checkHospitalUpdate(); });
    refresh([] { QVSDoctorBiz::shareInstance().checkDoctorUpdate(); });
    EXPECT_EQ(hospitalNames(""), std::vector<std::string>{kept});
    const auto doctors = QVSDoctorBiz::shareInstance().getDoctorByHospitalID(11);
    ASSERT_EQ(doctors.size(), 1u);
    EXPECT_EQ(doctors[0]->doctorName, kept);
}

TEST_F(ReferenceDataTest, DoctorsReadFromTheTableHaveNoTransientValues)
{
    QVSDoctorBean doctor;
    doctor.hospitalId = 2;
    doctor.doctorId = 20;
    doctor.doctorName = "李志强";
    // The members with a leading underscore are filled here so that their absence after reading
    // shows they were not stored, rather than never set.
    doctor._headurl = "http://pic/head.jpg";
    doctor._title = "主任医师";
    doctor._projects = {std::make_shared<QVSItemBean>()};
    ASSERT_GT(QVSDoctorService::shareInstance().addDoctor(doctor), 0);

    auto read = QVSDoctorBiz::shareInstance().getDoctorByHospitalID(2);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->doctorName, "李志强");
    EXPECT_FALSE(read[0]->_headurl.has_value());
    EXPECT_FALSE(read[0]->_title.has_value());
    EXPECT_TRUE(read[0]->_projects.empty());
    // The converter's list of names leaves those members out and fixes the order of the rest.
    EXPECT_EQ(QVSBeanConverter::convertBeanParamName2Array(doctor),
              json({"hospitalId", "doctorId", "doctorName", "approve"}));
}

TEST_F(ReferenceDataTest, HospitalLookUpsFromTheGlobalQueueComeBackToTheMainLoop)
{
    seedHospitals();
    std::vector<std::string> shown;
    qvs::WorkQueue::global().async([&] {
        auto found = QVSHospitalBiz::shareInstance().getHospitalLikeName("医院");
        // The result is captured by value because the outer function has ended by the time the
        // main loop runs this one. Only the main thread touches "shown", in here and in the pump's
        // condition, so it needs no lock.
        qvs::RunLoop::main().post([&, found] {
            for (const auto& h : found)
                shown.push_back(*h->hospitalName);
        });
    });
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown, std::vector<std::string>{"旧医院"});
}

TEST(QVSDoctorBeanTest, DoctorJoinBodyFillsMissingTextsOnTheBean)
{
    QVSDoctorBean doctor;
    doctor.doctorName = "王建国";
    // Besides building the body, the call writes to the bean: texts that were unset are empty
    // strings afterwards, as the next checks show. The member _title goes out under the key
    // "position".
    EXPECT_EQ(doctor.getDoctorDic(),
              json({{"name", "王建国"}, {"hospitalName", ""}, {"phone", ""}, {"email", ""}, {"position", ""}}));
    EXPECT_EQ(doctor._hospitalName, "");
    EXPECT_EQ(doctor._phone, "");
    EXPECT_EQ(doctor._email, "");
    EXPECT_EQ(doctor._title, "");

    QVSDoctorBean blank;
    doctor._phone = "13800000000";
    EXPECT_EQ(blank.getDoctorDic()["name"], "");
    // A text that is set is passed on as it is, even after an earlier call had filled it with an
    // empty one.
    EXPECT_EQ(doctor.getDoctorDic()["phone"], "13800000000");
}
