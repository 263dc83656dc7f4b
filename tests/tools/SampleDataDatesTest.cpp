// The sample reads like a live community on the day it is made: everything dated in the last
// months before that day at waking hours, records after their operation, comments after what
// they answer, titles as the app composes them; a record published now is dated when it
// arrives and keeps the title the app sent.

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleAccounts.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleStatement.h"

using nlohmann::json;
using qvs::sample::SampleDataGenerator;
using qvs::sample::SampleStatement;

namespace {

// Checks a generated sample through SQL on the server's own database, and a newly published record
// through HTTP. The fixture hands madeOn to the server as the sample's day, so the expected dates
// of the generated rows hang on that member; the publishing test takes the machine's real time
// instead. rows() and firstText() run a statement under the database lock and give back plain
// values to compare with SampleDataGenerator's day starts. Days are local, so a step of 86400
// seconds can miss midnight by an hour when the clocks change; sums that need the exact day go by
// way of noon.
constexpr long long kDay = 86400;

// Noon of a local day.
long long localNoon(int year, int month, int day) {
    std::tm noon{};
    // tm counts years from 1900 and months from 0: March 2026 is 126 and 2.
    noon.tm_year = year - 1900;
    noon.tm_mon = month - 1;
    noon.tm_mday = day;
    noon.tm_hour = 12;
    // -1 lets mktime find out whether daylight saving holds on that day; a fixed 0 or 1 could put
    // the result an hour off.
    noon.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&noon));
}

class SampleDataDatesTest : public qvs::test::SampleServerFixture {
protected:
    // Reads madeOn at the time of the call, so a test that changes it must do so before it starts
    // a server again.
    void adjustOptions(qvs::sample::SampleOptions& options) override { options.sampleToday = madeOn; }

    // Each row of `sql` as its integer columns.
    std::vector<std::vector<long long>> rows(const std::string& sql, int columns) {
        auto& db = server->database();
        // Declared before the statement, so it is released after the statement is gone.
        auto lock = db.lock();
        SampleStatement query(db, sql);
        std::vector<std::vector<long long>> all;
        while (query.step()) {
            std::vector<long long> row;
            // Columns are read by index from 0, so `columns` must match what the SELECT lists.
            for (int c = 0; c < columns; ++c) row.push_back(query.integer(c));
            all.push_back(std::move(row));
        }
        return all;
    }

    // No row and an empty text both come back as an empty string, so a caller that needs a value
    // checks for that.
    std::string firstText(const std::string& sql) {
        auto& db = server->database();
        auto lock = db.lock();
        SampleStatement query(db, sql);
        return query.step() ? query.text(0) : std::string();
    }

    long long newestRecordTime() {
        // max() without GROUP BY gives one row even when nothing matches, so both at(0) calls have
        // something to read.
        return rows("SELECT max(createTime) FROM articles WHERE kind = 2", 1).at(0).at(0);
    }

    // Set when gtest constructs the fixture, before SetUp, and anew for each test, so a test may
    // move it without touching the next one.
    long long madeOn = localNoon(2026, 3, 20);
};

TEST_F(SampleDataDatesTest, EverythingIsDatedInTheLastMonthsBeforeTheMadeDayAtWakingHours) {
    const long long today = SampleDataGenerator::dayStart(madeOn);
    // What each table's times must follow: within `daysBack` before the made day, at waking hours
    // (when they carry a time of day), after the time they answer (0: nothing to follow).
    struct DatedRows {
        const char* what;
        const char* sql;  // id, time, the time it must follow
        long long daysBack;
        // False for operations, which lie at midnight and would fail the check of the hours.
        bool waking;
    };
    const std::vector<DatedRows> tables = {
        {"operations", "SELECT gid, operationTime, 0 FROM series", 250, false},
        {"diaries opened", "SELECT gid, createTime, operationTime FROM series", 250, true},
        {"records", "SELECT a.aid, a.createTime, s.operationTime FROM articles a JOIN series s ON s.gid = a.gid "
                    "WHERE a.kind = 2", 250, true},
        {"posts", "SELECT aid, createTime, 0 FROM articles WHERE kind = 1", 250, true},
        {"floors", "SELECT c.cid, c.createTime, a.createTime FROM comments c JOIN articles a ON a.aid = c.aid "
                   "WHERE c.parentId = 0", 250, true},
        {"replies", "SELECT c.cid, c.createTime, p.createTime FROM comments c JOIN comments p ON p.cid = c.parentId",
         250, true},
        {"messages", "SELECT msgId, createTime, 0 FROM messages", 250, true},
        {"likes", "SELECT targetId, createTime, 0 FROM likes", 250, true},
        {"users", "SELECT userid, createTime, 0 FROM users", 600, true},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.what);
        const auto all = rows(table.sql, 3);
        // Without this, a table left empty would pass, as the loop below would check nothing.
        ASSERT_FALSE(all.empty());
        for (const auto& row : all) {
            const long long time = row[1];
            ASSERT_LT(time, today) << "id " << row[0];
            // With the day made 20 March 2026, 250 days back is 13 July 2025; a time must be later
            // than that and before the midnight that opens 20 March.
            ASSERT_GT(time, today - table.daysBack * kDay) << "id " << row[0];
            if (table.waking) {
                const long long timeOfDay = time - SampleDataGenerator::dayStart(time);
                EXPECT_GE(timeOfDay, SampleDataGenerator::kWakingFrom) << "id " << row[0];
                EXPECT_LE(timeOfDay, SampleDataGenerator::kWakingUntil) << "id " << row[0];
            }
            // The comparison is strict, yet a record made on the day of its operation passes: the
            // operation is at midnight and the record later that day.
            if (row[2] != 0) {
                ASSERT_GT(time, row[2]) << "id " << row[0];
            }
        }
    }
    // Operations are days (local midnight), and each record sits on the day it counts from it.
    for (const auto& row : rows("SELECT gid, operationTime FROM series", 2)) {
        EXPECT_EQ(SampleDataGenerator::dayStart(row[1]), row[1]) << "gid " << row[0];
    }
    for (const auto& row : rows("SELECT a.aid, a.createTime, s.operationTime, a.day FROM articles a JOIN series s "
                                "ON s.gid = a.gid WHERE a.kind = 2",
                                4)) {
        // The half day keeps the sum on the right date over a clock change. When clocks go back in
        // between, midnight plus whole days gives 23:00 of the day before; 12 hours more gives
        // 11:00 of the day meant.
        EXPECT_EQ(SampleDataGenerator::dayStart(row[1]), SampleDataGenerator::dayStart(row[2] + row[3] * kDay + kDay / 2))
            << "aid " << row[0];
    }
    // A live community: the newest record is of the last days, not of months ago.
    EXPECT_GT(newestRecordTime(), today - 10 * kDay);
}

TEST_F(SampleDataDatesTest, RecordTitlesAreTheItemNamesAndTheDayAsTheComposerShowsThem) {
    auto& db = server->database();
    auto lock = db.lock();
    SampleStatement query(db, "SELECT a.title, a.day, s.items, s.topItemName FROM articles a JOIN series s "
                              "ON s.gid = a.gid WHERE a.kind = 2");
    int checked = 0;
    while (query.step()) {
        std::string names;
        // The comma goes in once there is a name before it, so two items read "a,b" and one item
        // reads "a".
        for (const auto& item : json::parse(query.text(2))) names += (names.empty() ? "" : ",") + item.value("itemName", "");
        if (names.empty()) names = query.text(3);
        const std::string title = query.text(0);
        // The column counts from 0 and the title from 1: day 0 reads "第1天".
        EXPECT_EQ(title, names + "第" + std::to_string(query.integer(1) + 1) + "天");
        // The cards cut titles before "第": what is left names the operation.
        EXPECT_EQ(title.rfind("术后", 0), std::string::npos) << title;
        ++checked;
    }
    // The loop proves nothing if the query finds no record, so at least one must have been
    // compared.
    EXPECT_GT(checked, 0);
}

TEST_F(SampleDataDatesTest, SystemMessagesNameTheAppAndNoOtherProduct) {
    auto& db = server->database();
    auto lock = db.lock();
    SampleStatement query(db, "SELECT content FROM messages WHERE msgType = 1");
    bool named = false;
    while (query.step()) {
        EXPECT_EQ(query.text(0).find("趣美"), std::string::npos) << query.text(0);
        // Stays true once one message has named the app; the others need not.
        named = named || query.text(0).find("Quvessa") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

TEST_F(SampleDataDatesTest, FreshRemakesTheSampleForItsDayAndARestartKeepsIt) {
    const long long first = newestRecordTime();
    // Moves the day from 20 March to 29 April. The restart must not act on it, because the data is
    // kept; the fresh start below must.
    madeOn += 40 * kDay;
    restart();
    EXPECT_EQ(newestRecordTime(), first) << "kept data keeps its dates";
    server.reset();
    startServer(true);
    // The newest record lies less than 10 days before the made day: first is before 20 March, so
    // first plus 30 days is before 19 April, and a sample remade for 29 April has a record after
    // that.
    EXPECT_GT(newestRecordTime(), first + 30 * kDay);
    EXPECT_LT(newestRecordTime(), SampleDataGenerator::dayStart(madeOn));
}

TEST_F(SampleDataDatesTest, APublishedRecordKeepsItsTitleAndIsDatedWhenItArrives) {
    auto client = qvs::test::clientOf(server->baseURL());
    const json login = {{"loginCode", SampleDataGenerator::samplePhone(0)},
                        {"password", qvs::sample::SampleAccounts::md5Upper(SampleDataGenerator::kSamplePassword)}};
    auto signedIn = client->Post("/api/user/login", login.dump(), "application/json");
    ASSERT_TRUE(signedIn);
    // The login's cookie goes with each later request, which is how the server knows the signed-in
    // user.
    const httplib::Headers cookie = {{"Cookie", signedIn->get_header_value("Set-Cookie")}};
    // Posts and returns the envelope's obj. The checks are EXPECT because gtest's ASSERT returns
    // without a value, which a lambda that returns json cannot do. A reply with no code counts as
    // -1 and so fails.
    auto post = [&](const std::string& path, const json& body) {
        auto reply = client->Post(path, cookie, body.dump(), "application/json");
        EXPECT_TRUE(reply);
        const json value = reply ? json::parse(reply->body, nullptr, false) : json();
        EXPECT_EQ(value.value("code", -1), 0) << (reply ? reply->body : "no reply");
        return value.value("obj", json::object());
    };

    // The app sends the photos' day as local midnight, the operation's too.
    const long long today = SampleDataGenerator::dayStart(std::time(nullptr));
    // Today's midnight less two days plus a half is noon of the day before yesterday, give or take
    // an hour, and dayStart takes that to its midnight. The photos of today are then day 2, which
    // titles show as "第3天".
    const long long operation = SampleDataGenerator::dayStart(today - 2 * kDay + kDay / 2);
    const long long gid = post("/api/beautify/add", {{"date", operation}, {"itemIds", {510002}}}).value("gid", 0LL);
    ASSERT_GT(gid, 0);
    const std::string itemName = firstText("SELECT itemName FROM items WHERE itemId = 510002");
    // An empty name would turn the expected titles below into a bare "第3天".
    ASSERT_FALSE(itemName.empty());

    struct Case {
        const char* name;
        json title;  // null: none sent
        std::string expected;
    };
    // The sent title says day 1 though the photos are of day 3, so a title composed by the server
    // could not pass for it.
    const std::vector<Case> cases = {
        {"the title the app sent", "全切双眼皮第1天", "全切双眼皮第1天"},
        {"no title: the composer's", nullptr, itemName + "第3天"},
        {"an empty title: the composer's", "", itemName + "第3天"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json body = {{"beautify", {{"date", today}, {"pain", 2}, {"isPrivate", 0}}}, {"content", "今天拍的"}};
        // A null title leaves the key out of the body altogether, which is a different request
        // from one with an empty title.
        if (!c.title.is_null()) body["title"] = c.title;
        // Taken in whole seconds on both sides of the request, so createTime must lie between
        // them, ends included, however long the request takes.
        const long long before = std::time(nullptr);
        const json page = post("/api/beautify/" + std::to_string(gid) + "/publish", body);
        const long long after = std::time(nullptr);
        const json& record = page.value("article", json::object());
        EXPECT_EQ(record.value("title", ""), c.expected);
        EXPECT_GE(record.value("createTime", 0LL), before);
        EXPECT_LE(record.value("createTime", 0LL), after);
        EXPECT_EQ(record["beautify"].value("day", -1), 2) << "the photos' day still counts the days";
        // The copy read back later is the same.
        auto again = client->Get("/api/beautify/one/" + std::to_string(record.value("aid", 0LL)), cookie);
        ASSERT_TRUE(again);
        const json read = json::parse(again->body, nullptr, false);
        EXPECT_EQ(read["obj"]["article"].value("title", ""), c.expected);
    }
}

}  // namespace
