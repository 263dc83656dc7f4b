// Hostile requests to the sample server: each is refused (a refusal envelope or a 4xx status)
// and leaves every table as it was.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SampleAccounts.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SamplePictures.h"
#include "tools/sample-server/SampleStatement.h"

using nlohmann::json;
using qvs::sample::SampleStatement;

namespace {

enum class Cookie { None, Valid, Forged, Someone };

struct HostileCase {
    const char* name;
    const char* method;
    std::string path;
    std::string body;
    Cookie cookie = Cookie::Valid;
    const char* contentType = "application/json";
};

class SampleServerHostileTest : public qvs::test::SampleServerFixture {
protected:
    void serverStarted() override {
        client = qvs::test::clientOf(server->baseURL());
        const json login = {{"loginCode", qvs::sample::SampleDataGenerator::samplePhone(0)},
                            {"password", qvs::sample::SampleAccounts::md5Upper(
                                             qvs::sample::SampleDataGenerator::kSamplePassword)}};
        auto reply = client->Post("/api/user/login", login.dump(), "application/json");
        ASSERT_TRUE(reply);
        ASSERT_EQ(json::parse(reply->body).value("code", -1), 0) << reply->body;
        setCookie = reply->get_header_value("Set-Cookie");
        me = json::parse(reply->body)["obj"].value("userid", 0LL);
    }

    // Every row of every table, in order: what "unchanged" compares.
    std::string snapshot() {
        auto& db = server->database();
        auto lock = db.lock();
        std::vector<std::string> tables;
        SampleStatement names(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (names.step()) tables.push_back(names.text(0));
        std::string all;
        for (const auto& table : tables) {
            // Table names come from the schema itself, not from a request.
            SampleStatement rows(db, "SELECT * FROM \"" + table + "\" ORDER BY 1");
            all += "#" + table + "\n";
            while (rows.step()) {
                for (int column = 0; column < 24; ++column) all += rows.text(column) + "|";
                all += "\n";
            }
        }
        return all;
    }

    long long someone(const char* sql) {
        auto& db = server->database();
        auto lock = db.lock();
        SampleStatement query(db, sql);
        query.with(me);
        EXPECT_TRUE(query.step());
        return query.integer(0);
    }

    httplib::Result send(const HostileCase& c) {
        httplib::Headers headers;
        if (c.cookie == Cookie::Valid) headers.emplace("Cookie", setCookie);
        if (c.cookie == Cookie::Forged) headers.emplace("Cookie", "qvs_session=0123456789abcdef0123456789abcdef; HttpOnly");
        if (std::string(c.method) == "GET") return client->Get(c.path, headers);
        return client->Post(c.path, headers, c.body, c.contentType);
    }

    std::unique_ptr<httplib::Client> client;
    std::string setCookie;
    long long me = 0;
};

std::string multipart(const std::string& boundary, const std::string& content, const std::string& mime) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\n0\r\n--" + boundary +
           "\r\nContent-Disposition: form-data; name=\"picture\"; filename=\"uploadPic.jpg\"\r\nContent-Type: " + mime +
           "\r\n\r\n" + content + "\r\n--" + boundary + "--\r\n";
}

TEST_F(SampleServerHostileTest, HostileRequestsAreRefusedAndChangeNothing) {
    const long long othersSeries = someone("SELECT gid FROM series WHERE userid != ?1 LIMIT 1");
    const long long othersRecord = someone("SELECT aid FROM articles WHERE kind = 2 AND userid != ?1 LIMIT 1");
    const long long othersComment = someone("SELECT cid FROM comments WHERE userid != ?1 AND deleted = 0 LIMIT 1");
    const long long othersPost = someone("SELECT aid FROM articles WHERE kind = 1 AND userid != ?1 LIMIT 1");
    const long long somePost = someone("SELECT aid FROM articles WHERE kind = 1 AND ?1 = ?1 LIMIT 1");
    const std::string post = R"({"title":"标题","content":"正文"})";
    const std::string sql = "'; DROP TABLE users; --";
    const std::string boundary = "----qvsboundary";
    const std::string jpeg = qvs::sample::SamplePictures::drawJpeg(3, 64, 64, 1);

    const std::vector<HostileCase> cases = {
        {"malformed json", "POST", "/api/article/publish", R"({"title": "a", "content": )"},
        {"body not an object", "POST", "/api/article/publish", "[1, 2, 3]"},
        {"empty body", "POST", "/api/beautify/add", ""},
        {"form instead of json", "POST", "/api/article/publish", "title=a&content=b", Cookie::Valid,
         "application/x-www-form-urlencoded"},
        {"title of the wrong type", "POST", "/api/article/publish", R"({"title": 5, "content": "x"})"},
        {"content an object", "POST", "/api/article/publish", R"({"title": "x", "content": {"a": 1}})"},
        {"missing date", "POST", "/api/beautify/add", R"({"itemIds": [510002]})"},
        {"item ids as text", "POST", "/api/beautify/add", json{{"date", 1433116800}, {"itemIds", {sql}}}.dump()},
        {"unknown item", "POST", "/api/beautify/add", R"({"date": 1433116800, "itemIds": [42]})"},
        {"login code with sql", "POST", "/api/user/login", json{{"loginCode", sql}, {"password", sql}}.dump(),
         Cookie::None},
        {"login with a wrong password", "POST", "/api/user/login",
         json{{"loginCode", qvs::sample::SampleDataGenerator::samplePhone(1)},
              {"password", qvs::sample::SampleAccounts::md5Upper("654321")}}
             .dump(),
         Cookie::None},
        {"register with sql in the code", "POST", "/api/user/reg",
         json{{"loginCode", "13912340000"}, {"password", qvs::sample::SampleAccounts::md5Upper("x")}, {"checkCode", sql}}
             .dump(),
         Cookie::None},
        {"register without an sms", "POST", "/api/user/reg",
         json{{"loginCode", "13912340000"}, {"password", qvs::sample::SampleAccounts::md5Upper("x")},
              {"checkCode", kSmsCode}}
             .dump(),
         Cookie::None},
        {"sms with a forged device digest", "POST", "/api/user/regsms",
         json{{"mn", "00112233445566778899AABBCCDDEEFF"}, {"devcode", sql}}.dump(), Cookie::None},
        {"social login with sql as the platform", "POST", "/api/user/thirdlogin", json{{"s", sql}, {"openid", sql}}.dump(),
         Cookie::None},
        {"profile with sql as the age", "POST", "/api/user/info/update", json{{"age", sql}}.dump()},
        {"profile with a foreign avatar path", "POST", "/api/user/info/update",
         json{{"headUrl", "file:///etc/passwd"}}.dump()},
        {"profile of somebody else", "POST", "/api/my/personinfo/update", json{{"userid", me + 1}, {"nickname", "x"}}.dump()},
        {"doctor profile of a plain user", "POST", "/api/my/doctorinfo/update", json{{"doctorName", "x"}}.dump()},
        {"path id not a number", "POST", "/api/comment/abc/delete", ""},
        {"path id with sql", "GET", "/api/beautify/one/1%20OR%201=1", ""},
        {"negative path id", "POST", "/api/beautify/-5/private", R"({"isPrivate": 1})"},
        {"path id too long", "GET", "/api/home/99999999999999999999999", ""},
        {"page zero", "GET", "/api/beautify/list/0", ""},
        {"page with sql", "GET", "/api/article/list/1;DELETE%20FROM%20articles", ""},
        {"related items with sql", "GET", "/api/beautify/related/1/1,2)%20OR%20(1=1", ""},
        {"unknown record", "GET", "/api/beautify/one/987654321", ""},
        {"others' private switch", "POST", "/api/beautify/" + std::to_string(othersRecord) + "/private",
         R"({"isPrivate": 1})"},
        {"private switch to 7", "POST", "/api/beautify/" + std::to_string(othersRecord) + "/private",
         R"({"isPrivate": 7})"},
        {"publish into others' series", "POST", "/api/beautify/" + std::to_string(othersSeries) + "/publish",
         R"({"beautify": {"date": 1433116800, "pain": 2, "isPrivate": 0}, "content": "冒充"})"},
        {"update others' operation", "POST", "/api/beautify/" + std::to_string(othersSeries) + "/operation/update",
         R"({"hospital": {"hospitalId": 1, "hospitalName": "x"}, "doctor": {"doctorId": null, "doctorName": ""},
             "price": 100, "beforePhotoes": []})"},
        {"publish into an unknown series", "POST", "/api/beautify/987654/publish",
         R"({"beautify": {"date": 1433116800, "pain": 2, "isPrivate": 0}, "content": "x"})"},
        {"delete others' comment", "POST", "/api/comment/" + std::to_string(othersComment) + "/delete", ""},
        {"delete others' post", "POST", "/api/article/" + std::to_string(othersPost) + "/delete", ""},
        {"delete an unknown comment", "POST", "/api/comment/987654321/delete", ""},
        {"comment on an unknown article", "POST", "/api/comment/987654321/publish", R"({"content": "x"})"},
        {"comment aid not matching its path", "POST", "/api/comment/" + std::to_string(somePost) + "/publish",
         R"({"aid": 1, "content": "x"})"},
        {"reply to an unknown user", "POST", "/api/comment/sub/" + std::to_string(othersComment) + "/publish",
         R"({"content": "x", "touser": {"userid": 987654321}})"},
        {"photo from elsewhere", "POST", "/api/article/publish",
         R"({"title": "x", "content": "y", "photoes": [{"url": "file:///etc/passwd", "w": 1, "h": 1}]})"},
        {"photo path that climbs", "POST", "/api/article/publish",
         R"({"title": "x", "content": "y", "photoes": [{"url": "http://h/pic/../../etc/passwd", "w": 1, "h": 1}]})"},
        {"huge title", "POST", "/api/article/publish", json{{"title", std::string(100000, 'a')}, {"content", "x"}}.dump()},
        {"text that is not utf-8", "POST", "/api/article/publish", "{\"title\": \"\xff\xfe\", \"content\": \"x\"}"},
        {"likes with one bad element", "POST", "/api/like/article",
         json{{"likes", {{{"aid", somePost}, {"type", 1}}, {{"aid", sql}, {"type", 1}}}}}.dump()},
        {"like of an unknown record", "POST", "/api/like/article", R"({"likes": [{"aid": 987654321, "type": 1}]})"},
        {"like state 5", "POST", "/api/like/comment",
         json{{"likes", {{{"cid", othersComment}, {"type", 5}}}}}.dump()},
        {"report of nothing", "POST", "/api/report", R"({"aid": 987654321, "type": 1})"},
        {"publish without a cookie", "POST", "/api/article/publish", post, Cookie::None},
        {"publish with a forged cookie", "POST", "/api/article/publish", post, Cookie::Forged},
        {"my list without a cookie", "GET", "/api/my/beautify/1", "", Cookie::None},
        {"upload without a cookie", "POST", "/api/imgupload", multipart(boundary, jpeg, "image/jpg"), Cookie::None,
         "multipart/form-data; boundary=----qvsboundary"},
        {"upload of text", "POST", "/api/imgupload", multipart(boundary, "<?php system($_GET['c']); ?>", "image/jpg"),
         Cookie::Valid, "multipart/form-data; boundary=----qvsboundary"},
        {"upload of a truncated jpeg", "POST", "/api/imgupload", multipart(boundary, jpeg.substr(0, 3), "image/jpg"),
         Cookie::Valid, "multipart/form-data; boundary=----qvsboundary"},
        {"upload over the size limit", "POST", "/api/imgupload",
         multipart(boundary, jpeg + std::string(540 * 1024, '\0'), "image/jpg"), Cookie::Valid,
         "multipart/form-data; boundary=----qvsboundary"},
        {"upload without the picture", "POST", "/api/imgupload", "--" + boundary + "--\r\n", Cookie::Valid,
         "multipart/form-data; boundary=----qvsboundary"},
        {"picture name that climbs", "GET", "/pic/..%2F..%2Fetc%2Fpasswd", "", Cookie::None},
        {"page of an unknown post", "GET", "/m/article/987654321", "", Cookie::None},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = snapshot();
        auto reply = send(c);
        ASSERT_TRUE(reply) << "no answer";
        if (reply->status == 200) {
            json envelope = json::parse(reply->body, nullptr, false);
            ASSERT_TRUE(envelope.is_object()) << reply->body.substr(0, 200);
            EXPECT_NE(envelope.value("code", 0), 0) << reply->body.substr(0, 200);
            EXPECT_TRUE(envelope["obj"].is_null());
            EXPECT_FALSE(envelope.value("message", "").empty());
        } else {
            EXPECT_GE(reply->status, 400);
            EXPECT_LT(reply->status, 500);
        }
        EXPECT_EQ(reply->get_header_value("Set-Cookie"), "");
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(SampleServerHostileTest, TextThatLooksLikeSqlIsKeptAsText) {
    const std::string title = "Robert'); DROP TABLE articles; --";
    httplib::Headers headers{{"Cookie", setCookie}};
    auto reply = client->Post("/api/article/publish", headers, json{{"title", title}, {"content", "' OR '1'='1"}}.dump(),
                              "application/json");
    ASSERT_TRUE(reply);
    json envelope = json::parse(reply->body);
    ASSERT_EQ(envelope.value("code", -1), 0);
    const long long aid = envelope["obj"].value("aid", 0LL);
    auto read = client->Get("/api/article/one/" + std::to_string(aid));
    ASSERT_TRUE(read);
    EXPECT_EQ(json::parse(read->body)["obj"].value("title", ""), title);
    EXPECT_EQ(json::parse(read->body)["obj"].value("content", ""), "' OR '1'='1");
}

TEST_F(SampleServerHostileTest, TheSessionCookieIsHttpOnlyAndOnlyTheTokenCounts) {
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_EQ(setCookie.find("123456"), std::string::npos);
    // The client replays the whole Set-Cookie text; a token changed by one digit is nobody.
    std::string forged = setCookie;
    auto at = forged.find('=') + 1;
    forged[at] = forged[at] == '0' ? '1' : '0';
    auto mine = client->Get("/api/my/message/num", httplib::Headers{{"Cookie", setCookie}});
    auto theirs = client->Get("/api/my/message/num", httplib::Headers{{"Cookie", forged}});
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(json::parse(mine->body).value("code", -1), 0);
    EXPECT_EQ(json::parse(theirs->body).value("code", 0), 2);
    // The password is kept salted and hashed, never as sent.
    auto& db = server->database();
    auto lock = db.lock();
    SampleStatement stored(db, "SELECT password FROM users WHERE userid = ?1");
    stored.with(me);
    ASSERT_TRUE(stored.step());
    EXPECT_EQ(stored.text(0).find(qvs::sample::SampleAccounts::md5Upper("123456")), std::string::npos);
    EXPECT_TRUE(stored.text(0).starts_with("pbkdf2-sha256$"));
}

TEST_F(SampleServerHostileTest, FaultModeAnswersWithFailuresAtTheGivenRate) {
    auto options = server->options();
    options.fresh = false;
    options.faultRate = 1.0;
    // A late reply is still the right one and a huge one parses: every other kind fails.
    auto bit = [](qvs::sample::SampleFault fault) { return 1u << (static_cast<int>(fault) - 1); };
    options.faultKinds = ~0u & ~bit(qvs::sample::SampleFault::Delay) & ~bit(qvs::sample::SampleFault::Huge);
    server.reset();
    server = std::make_unique<qvs::sample::SampleServer>(options);
    server->start();
    httplib::Client faulty(server->baseURL());
    int failures = 0;
    for (int i = 0; i < 12; ++i) {
        auto reply = faulty.Get("/api/beautify/list/1");
        if (!reply || reply->status != 200 || !json::accept(reply->body)) ++failures;
    }
    EXPECT_EQ(failures, 12);
}

}  // namespace
