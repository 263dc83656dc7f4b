/*
 * Registers the HTTP handlers for sign-in, registration, password reset, profiles, likes,
 * messages, reports and shares. Handlers check their input, refuse by throwing SampleRefusal, and
 * otherwise return the reply as JSON. They share state through the database: sendCode stores a
 * code that checkCode later tests and may delete, and both login routes end in signIn, which opens
 * the session. List handlers select ids only and let SamplePaging and SampleShapes turn them into
 * a page of objects.
 */
#include "tools/sample-server/UserRoutes.h"

#include <ctime>
#include <random>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleAccounts.h"
#include "tools/sample-server/SampleCall.h"
#include "tools/sample-server/SampleContext.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SamplePaging.h"
#include "tools/sample-server/SampleProfileAge.h"
#include "tools/sample-server/SampleRefusal.h"
#include "tools/sample-server/SampleRouter.h"
#include "tools/sample-server/SampleShapes.h"
#include "tools/sample-server/SampleStatement.h"

using nlohmann::json;

namespace qvs::sample {

namespace {

// Comes to 1800, compared with differences of sampleNow(). The test uses ">", so a code aged
// exactly 1800 still passes.
constexpr long long kCodeLifetime = 30 * 60;
// A batch of exactly 500 is accepted; 501 is refused before any entry is looked at.
constexpr std::size_t kMaxLikesPerBatch = 500;
// Limit handed to the text readers for nicknames, provinces and cities alike.
constexpr std::size_t kNameBytes = 60;

// The login code (a phone number): text as typed, or a number.
std::string phoneOf(const json& body, const char* key) {
    auto found = body.find(key);
    std::string phone;
    // A positive JSON integer is turned into its digits so that both forms meet the same test
    // below; zero, negatives and other types go to the text reader.
    if (found != body.end() && found->is_number_integer() && found->get<long long>() > 0)
        phone = std::to_string(found->get<long long>());
    else
        phone = SampleCall::text(body, key, 20);
    // Requires eleven ASCII digits starting with 1, so a "+" prefix, a space or a ten-digit number
    // is refused.
    if (phone.size() != 11 || phone[0] != '1' || phone.find_first_not_of("0123456789") != std::string::npos)
        throw SampleRefusal::badRequest("请输入正确的手机号");
    return phone;
}

// The client sends a digest in place of the typed password. Its form is checked here, before login
// compares it or registration and reset hash it again for storage.
std::string passwordOf(const json& body) {
    std::string digest = SampleCall::text(body, "password", 64);
    if (!SampleAccounts::isDigest(digest)) throw SampleRefusal::badRequest("密码格式不正确");
    return digest;
}

// An empty result means that no account has this number. Accounts created by the third-party login
// are inserted with a NULL loginCode, so they do not match here.
std::optional<long long> userByPhone(SampleDatabase& db, const std::string& phone) {
    SampleStatement query(db, "SELECT userid FROM users WHERE loginCode = ?1");
    query.with(phone);
    if (!query.step()) return std::nullopt;
    return query.integer(0);
}

// One refusal covers three cases: no code for this phone and purpose, a different code, and one
// that is too old. With consume false the row stays, so the same code can be presented again.
void checkCode(SampleDatabase& db, const std::string& phone, const char* purpose, const std::string& code,
               bool consume) {
    SampleStatement query(db, "SELECT code, createTime FROM sms WHERE phone = ?1 AND purpose = ?2");
    query.with(phone, purpose);
    // step() has to come first, because the two column reads need a current row.
    if (!query.step() || query.text(0) != code || sampleNow() - query.integer(1) > kCodeLifetime)
        throw SampleRefusal(kWrongCode, "验证码错误或已过期");
    if (consume) SampleStatement(db, "DELETE FROM sms WHERE phone = ?1 AND purpose = ?2").with(phone, purpose).run();
}

// Common end of both login routes. It records the login time, opens a session, hands its token to
// the client as a cookie and returns the account in its owner's view.
json signIn(SampleCall& call, long long userid) {
    auto& db = call.context.db;
    SampleStatement(db, "UPDATE users SET loginTime = ?1 WHERE userid = ?2").with(sampleNow(), userid).run();
    const std::string token = call.context.accounts.openSession(db, userid);
    // Max-Age is 30 days in seconds (30 * 86400 = 2592000). HttpOnly keeps page scripts from
    // reading the token, and Path=/ makes the cookie go with requests to every route.
    call.addHeader("Set-Cookie",
                   std::string(SampleAccounts::kCookieName) + "=" + token + "; Path=/; Max-Age=2592000; HttpOnly");
    return call.shapes().user(userid, true);
}

// Checks run from device to phone number to registration state, and a code is stored only when all
// of them pass. The reply is an empty object, so the caller doesn't learn the code from it.
json sendCode(SampleCall& call, const char* purpose) {
    const json& body = call.body();
    const std::string deviceId = call.request.get_header_value("devcode");
    const std::string digest = SampleCall::text(body, "devcode", 64);
    // The device id comes in a header and its digest in the body; deviceDigest must map one to the
    // other. An id of 1 to 128 bytes is accepted.
    if (deviceId.empty() || deviceId.size() > 128 || call.context.accounts.deviceDigest(deviceId) != digest)
        throw SampleRefusal::badRequest("设备校验失败");
    auto phone = call.context.accounts.decryptPhone(SampleCall::text(body, "mn", 256));
    if (!phone) throw SampleRefusal::badRequest("请输入正确的手机号");
    // The decrypted number is wrapped in an object so that phoneOf can apply its usual format
    // test. Its return value is dropped because only the refusal it may throw matters.
    const json checked = {{"loginCode", *phone}};
    phoneOf(checked, "loginCode");
    const bool registered = userByPhone(call.context.db, *phone).has_value();
    // The two purposes need opposite states: registration a free number, a reset one that already
    // has an account.
    if (std::string(purpose) == "reg" && registered) throw SampleRefusal(kConflict, "该手机号已注册");
    if (std::string(purpose) == "reset" && !registered) throw SampleRefusal(kNotFound, "该手机号还没有注册");
    // A code set in the options wins. Otherwise the remainder, 0 to 899999, is shifted by 100000,
    // giving 100000 to 999999: six digits, with no leading zero to lose.
    std::string code = call.context.options.smsCode;
    if (code.empty()) code = std::to_string(100000 + std::random_device()() % 900000);
    // OR REPLACE drops an older row that clashes on a unique key, and the fresh createTime starts
    // the lifetime anew.
    SampleStatement(call.context.db,
                    "INSERT OR REPLACE INTO sms (phone, purpose, code, createTime) VALUES (?1, ?2, ?3, ?4)")
        .with(*phone, purpose, code, sampleNow())
        .run();
    // The log callback may be unset, hence the test before the call.
    if (call.context.log) call.context.log("SMS code for " + *phone + " (" + purpose + "): " + code);
    return json::object();
}

// Item ids as [{"itemId": id}, ...], each a known item.
json itemIds(SampleDatabase& db, const json& body, const char* key) {
    // A missing list gives an empty array, so a caller that must tell "not sent" from "sent" has
    // to test for the key itself.
    const json* list = SampleCall::optionalArray(body, key);
    json ids = json::array();
    if (!list) return ids;
    if (list->size() > 50) throw SampleRefusal::badRequest();
    SampleStatement known(db, "SELECT 1 FROM items WHERE itemId = ?1");
    for (const auto& entry : *list) {
        // An entry may also be a bare id, which is wrapped in a small object so the same integer
        // reader can check it: [{"itemId": 4}, 7] becomes [4, 7].
        const long long id = entry.is_object() ? SampleCall::integer(entry, "itemId") : SampleCall::integer({{"i", entry}}, "i");
        // One prepared statement serves the whole list. SQLite refuses new bindings on a statement
        // that has been stepped and not reset, so the reset comes first.
        known.reset();
        known.with(id);
        if (!known.step()) throw SampleRefusal::badRequest("项目不存在");
        ids.push_back(id);
    }
    return ids;
}

// Gives two results: the profile's JSON text as the return value and the account type through the
// reference. A user id without a row is treated as not signed in.
std::string currentProfile(SampleDatabase& db, long long userid, long long& type) {
    SampleStatement query(db, "SELECT type, profile FROM users WHERE userid = ?1");
    query.with(userid);
    if (!query.step()) throw SampleRefusal::notSignedIn();
    type = query.integer(0);
    return query.text(1);
}

// Updates the common columns present in the body; the others keep their values.
void updateCommon(SampleDatabase& db, long long userid, const json& body, const char* nameKey) {
    // A missing value leaves its column alone. The column name is joined into the SQL, so it must
    // stay a literal from this function; the value itself is bound.
    auto setText = [&](const char* column, std::optional<std::string> value) {
        if (!value) return;
        std::string sql = std::string("UPDATE users SET ") + column + " = ?1 WHERE userid = ?2";
        SampleStatement(db, sql).with(*value, userid).run();
    };
    // Both limits are inclusive: with 0 and 120, an age of 120 is stored and 121 is refused.
    auto setNumber = [&](const char* column, std::optional<long long> value, long long low, long long high) {
        if (!value) return;
        if (*value < low || *value > high) throw SampleRefusal::badRequest();
        std::string sql = std::string("UPDATE users SET ") + column + " = ?1 WHERE userid = ?2";
        SampleStatement(db, sql).with(*value, userid).run();
    };
    // A missing name keeps the old one, while a name sent empty is refused. The key varies because
    // doctors and hospitals send theirs under other names.
    if (auto name = SampleCall::optionalText(body, nameKey, kNameBytes)) {
        if (name->empty()) throw SampleRefusal::badRequest("昵称不能为空");
        setText("nickname", name);
    }
    // An empty address is let through and saved as empty text when it has no stored form; a
    // non-empty address that pictureRef cannot convert is refused.
    if (auto head = SampleCall::optionalText(body, "headUrl", 500)) {
        auto ref = SampleShapes::pictureRef(*head);
        if (!ref && !head->empty()) throw SampleRefusal::badRequest("头像地址不正确");
        setText("headUrl", ref.value_or(""));
    }
    setNumber("sex", SampleCall::optionalInteger(body, "sex"), 0, 2);
    setNumber("age", SampleCall::optionalInteger(body, "age"), 0, 120);
    setText("province", SampleCall::optionalText(body, "province", kNameBytes));
    setText("city", SampleCall::optionalText(body, "city", kNameBytes));
    setText("introduction", SampleCall::optionalText(body, "introduction", 2000));
}

// The body's id of the account ("userid", "doctorId", "hospitalId") must be the signed-in one.
void ownAccount(const json& body, const char* key, long long userid) {
    // A body without the id passes, since the account acted on comes from the session and not from
    // this field.
    if (auto id = SampleCall::optionalInteger(body, key); id && *id != userid) throw SampleRefusal::forbidden();
}

// Shared by the three profile routes. The stored profile is read, the keys present in the body are
// replaced, and the whole object is written back, so keys that were not sent survive. textKeys are
// copied as text, itemKeys go through itemIds, and columns common to all accounts go through
// updateCommon.
void profileUpdate(SampleCall& call, long long kind, const char* idKey, const char* nameKey,
                   const std::vector<const char*>& textKeys, const std::vector<const char*>& itemKeys) {
    // The editor sends a birth date as "age"; the server keeps years.
    const json body = SampleProfileAge::withAgeInYears(call.body(), sampleNow());
    const long long userid = call.user();
    long long type = 0;
    // With exceptions turned off, text that is not valid JSON yields a discarded value, which the
    // next line replaces with an empty object, as it does a valid non-object.
    json profile = json::parse(currentProfile(call.context.db, userid, type), nullptr, false);
    if (!profile.is_object()) profile = json::object();
    // Each route serves one account type, so a doctor's account cannot write through the hospital
    // route. This comes before the first update.
    if (type != kind) throw SampleRefusal::forbidden();
    ownAccount(body, idKey, userid);
    updateCommon(call.context.db, userid, body, nameKey);
    for (const char* key : textKeys)
        if (auto value = SampleCall::optionalText(body, key, 500)) profile[key] = *value;
    // The presence test is needed because itemIds returns an empty array for a missing list, which
    // would otherwise wipe the stored one.
    for (const char* key : itemKeys)
        if (SampleCall::optionalArray(body, key)) profile[key] = itemIds(call.context.db, body, key);
    // Only for doctors (kind 3) does this key name another account to remember. On the hospital
    // route it is the account's own id, already checked by ownAccount, and is not stored.
    if (auto hospital = SampleCall::optionalInteger(body, "hospitalId"); hospital && kind == 3) {
        if (*hospital < 0) throw SampleRefusal::badRequest();
        profile["hospitalId"] = *hospital;
    }
    SampleStatement(call.context.db, "UPDATE users SET profile = ?1 WHERE userid = ?2").with(profile.dump(), userid).run();
}

// Applies a batch of likes and unlikes to one kind of target. The table and idColumn arguments are
// joined into the SQL, so callers must pass literals; ids are bound.
json likes(SampleCall& call, const char* kind, const char* idKey, const char* table, const char* idColumn) {
    const json& body = call.body();
    const long long userid = call.user();
    const json* list = SampleCall::optionalArray(body, "likes");
    if (!list || list->size() > kMaxLikesPerBatch) throw SampleRefusal::badRequest();
    std::string sql = std::string("SELECT 1 FROM ") + table + " WHERE " + idColumn + " = ?1 AND deleted = 0";
    SampleStatement exists(call.context.db, sql);
    // OR IGNORE skips a like that clashes with a stored one, which keeps its first createTime.
    // Removing a like that isn't there deletes nothing, so both can be repeated.
    SampleStatement like(call.context.db,
                         "INSERT OR IGNORE INTO likes (userid, kind, targetId, createTime) VALUES (?1, ?2, ?3, ?4)");
    SampleStatement unlike(call.context.db, "DELETE FROM likes WHERE userid = ?1 AND kind = ?2 AND targetId = ?3");
    for (const auto& entry : *list) {
        const long long id = SampleCall::integer(entry, idKey);
        const long long state = SampleCall::integer(entry, "type");
        if (state != 0 && state != 1) throw SampleRefusal::badRequest();
        // The target must exist and not be deleted, even when a like is being taken back.
        exists.reset();
        exists.with(id);
        if (!exists.step()) throw SampleRefusal::notFound();
        // State 1 adds and 0 removes. The two statements have four and three placeholders, so the
        // with() calls below differ, and either may still hold values from an earlier entry until
        // reset.
        auto& statement = state ? like : unlike;
        statement.reset();
        if (state)
            statement.with(userid, kind, id, sampleNow()).run();
        else
            statement.with(userid, kind, id).run();
    }
    // Counts the entries received, not the rows changed: liking the same target twice in one batch
    // still counts 2.
    return {{"count", list->size()}};
}

}  // namespace

// The handlers capture nothing and take their state from the call. In the paths with patterns,
// each group in parentheses is read by its number, from 1, through pathId or pathPage.
void UserRoutes::install(SampleRouter& router) {
    router.post("/api/user/login", [](SampleCall& call) {
        const json& body = call.body();
        const std::string phone = phoneOf(body, "loginCode");
        const std::string digest = passwordOf(body);
        SampleStatement query(call.context.db, "SELECT userid, password FROM users WHERE loginCode = ?1");
        query.with(phone);
        // An unknown number and a wrong password get the same answer. The order matters too, as
        // the stored hash can be read only once step() has found a row.
        if (!query.step() || !SampleAccounts::verifyPassword(query.text(1), digest))
            throw SampleRefusal(kWrongPassword, "手机号或密码错误");
        return signIn(call, query.integer(0));
    });

    router.post("/api/user/thirdlogin", [](SampleCall& call) {
        const json& body = call.body();
        const long long platform = SampleCall::integer(body, "s");
        if (platform < 0 || platform > 2) throw SampleRefusal::badRequest();
        const std::string openid = SampleCall::text(body, "openid", 128);
        if (openid.empty()) throw SampleRefusal::badRequest("第三方账号信息不全");
        // The platform is part of the key, so equal openids from two platforms stay separate
        // accounts: platform 1 with "abc" is looked up as "1:abc".
        const std::string key = std::to_string(platform) + ":" + openid;
        SampleStatement query(call.context.db, "SELECT userid FROM users WHERE openid = ?1");
        query.with(key);
        // A known account signs in straight away; the name, picture and other details in the body
        // are used only when the account is first created.
        if (query.step()) return signIn(call, query.integer(0));
        auto head = SampleCall::optionalText(body, "headUrl", 500).value_or("");
        // Unlike in updateCommon, an address that can't be converted does not stop the sign-in;
        // the picture is stored empty.
        auto ref = SampleShapes::pictureRef(head);
        const long long age = SampleCall::optionalInteger(body, "age").value_or(0);
        if (age < 0 || age > 120) throw SampleRefusal::badRequest();
        // The account gets no phone number, so the phone login cannot find it. Its source is
        // platform + 1, that is 1 to 3, which leaves 0 for accounts registered by phone.
        SampleStatement(call.context.db,
                        "INSERT INTO users (loginCode, password, type, nickname, headUrl, sex, age, province, city, "
                        "level, money, approve, status, introduction, openid, source, createTime, loginTime, profile) "
                        "VALUES (NULL, '', 1, ?1, ?2, 1, ?3, ?4, ?5, 1, 0, 0, 0, '', ?6, ?7, ?8, 0, '{}')")
            .with(SampleCall::optionalText(body, "nickname", kNameBytes).value_or(""), ref.value_or(""), age,
                  SampleCall::optionalText(body, "province", kNameBytes).value_or(""),
                  SampleCall::optionalText(body, "city", kNameBytes).value_or(""), key, platform + 1, sampleNow())
            .run();
        // The new id is read before signIn runs, so inserts made while opening the session cannot
        // change it.
        return signIn(call, call.context.db.lastInsertId());
    });

    // The purpose is stored with the code and matched again by checkCode, so a registration code
    // cannot reset a password.
    router.post("/api/user/regsms", [](SampleCall& call) { return sendCode(call, "reg"); });
    router.post("/api/user/resetpwdsms", [](SampleCall& call) { return sendCode(call, "reset"); });

    router.post("/api/user/reg", [](SampleCall& call) {
        const json& body = call.body();
        const std::string phone = phoneOf(body, "loginCode");
        const std::string digest = passwordOf(body);
        const std::string code = SampleCall::text(body, "checkCode", 12);
        // Tested before the code is consumed, so this refusal leaves the code in place.
        if (userByPhone(call.context.db, phone)) throw SampleRefusal(kConflict, "该手机号已注册");
        checkCode(call.context.db, phone, "reg", code, true);
        SampleStatement(call.context.db,
                        "INSERT INTO users (loginCode, password, type, nickname, headUrl, sex, age, province, city, "
                        "level, money, approve, status, introduction, openid, source, createTime, loginTime, profile) "
                        "VALUES (?1, ?2, 1, '', '', 1, 0, '', '', 1, 0, 0, 0, '', NULL, 0, ?3, 0, '{}')")
            .with(phone, SampleAccounts::hashPassword(digest), sampleNow())
            .run();
        // Registration opens no session; the client gets only the id and has to log in afterwards.
        return json{{"userid", call.context.db.lastInsertId()}};
    });

    router.post("/api/user/resetpwd/check", [](SampleCall& call) {
        const json& body = call.body();
        // Passing false keeps the code, because the resetpwd call that follows must present it
        // again.
        checkCode(call.context.db, phoneOf(body, "mn"), "reset", SampleCall::text(body, "checkCode", 12), false);
        return json::object();
    });

    router.post("/api/user/resetpwd", [](SampleCall& call) {
        const json& body = call.body();
        const std::string phone = phoneOf(body, "loginCode");
        const std::string digest = passwordOf(body);
        auto userid = userByPhone(call.context.db, phone);
        if (!userid) throw SampleRefusal(kNotFound, "该手机号还没有注册");
        // Consumed before the password is written, so a code that has changed one password cannot
        // be used for a second change.
        checkCode(call.context.db, phone, "reset", SampleCall::text(body, "checkCode", 12), true);
        SampleStatement(call.context.db, "UPDATE users SET password = ?1 WHERE userid = ?2")
            .with(SampleAccounts::hashPassword(digest), *userid)
            .run();
        // A new password ends every session of the old one.
        SampleStatement(call.context.db, "DELETE FROM sessions WHERE userid = ?1").with(*userid).run();
        return json::object();
    });

    router.post("/api/user/info/update", [](SampleCall& call) {
        // The conversion has to come before updateCommon, whose range test of 0 to 120 expects
        // years.
        const json body = SampleProfileAge::withAgeInYears(call.body(), sampleNow());
        const long long userid = call.user();
        ownAccount(body, "userid", userid);
        updateCommon(call.context.db, userid, body, "nickname");
        // Needed only as the output argument of currentProfile; this route accepts every account
        // type.
        long long type = 0;
        json profile = json::parse(currentProfile(call.context.db, userid, type), nullptr, false);
        if (!profile.is_object()) profile = json::object();
        for (const char* key : {"beautifyWhere", "wantWhere"})
            if (SampleCall::optionalArray(body, key)) profile[key] = itemIds(call.context.db, body, key);
        SampleStatement(call.context.db, "UPDATE users SET profile = ?1 WHERE userid = ?2")
            .with(profile.dump(), userid)
            .run();
        return call.shapes().user(userid, true);
    });

    router.post("/api/my/personinfo/update", [](SampleCall& call) {
        // The account type is 1 for a person here, 3 for a doctor and 2 for a hospital in the next
        // two routes.
        profileUpdate(call, 1, "userid", "nickname", {}, {"beautifyWhere", "wantWhere"});
        return call.shapes().person(call.user());
    });
    router.post("/api/my/doctorinfo/update", [](SampleCall& call) {
        // The doctor's name goes to the common nickname column, while the keys in the lists end up
        // in the profile JSON.
        profileUpdate(call, 3, "doctorId", "doctorName", {"hospitalName", "position", "workTime"}, {"place"});
        return call.shapes().person(call.user());
    });
    router.post("/api/my/hospitalinfo/update", [](SampleCall& call) {
        // "type" here is a text key inside the profile JSON and has nothing to do with the type
        // column that decides the account kind.
        profileUpdate(call, 2, "hospitalId", "hospitalName", {"type", "buildTime", "address", "businessHours"}, {});
        return call.shapes().person(call.user());
    });

    router.post("/api/doctor/applyjoin", [](SampleCall& call) {
        const json& body = call.body();
        const long long userid = call.user();
        // The join form sends its five answers as "name", "hospitalName", "position", "phone"
        // and "email"; an older client named the doctor "doctorName".
        auto name = SampleCall::optionalText(body, "name", kNameBytes);
        if (!name) name = SampleCall::optionalText(body, "doctorName", kNameBytes);
        if (!name || name->empty()) throw SampleRefusal::badRequest("请填写医生姓名");
        // The results are dropped; the calls are made for the checks in the reader. The body is
        // then stored whole, including keys not listed here, which is why its total size is
        // limited too.
        for (const char* key : {"hospitalName", "position", "phone", "email", "workTime", "introduction", "province",
                                "city"})
            SampleCall::optionalText(body, key, 2000);
        if (body.dump().size() > 20000) throw SampleRefusal::badRequest();
        SampleStatement(call.context.db, "INSERT INTO applications (userid, body, createTime) VALUES (?1, ?2, ?3)")
            .with(userid, body.dump(), sampleNow())
            .run();
        return json::object();
    });

    router.get(R"(/api/home/([^/]+))", [](SampleCall& call) { return call.shapes().person(call.pathId(1)); });

    router.get(R"(/api/article/([^/]+)/([^/]+))", [](SampleCall& call) {
        const long long userid = call.pathId(1);
        SampleStatement query(call.context.db,
                              "SELECT aid FROM articles WHERE kind = 1 AND deleted = 0 AND userid = ?1 "
                              "ORDER BY createTime DESC, aid DESC LIMIT ?2 OFFSET ?3");
        // Only ?1 is bound here. The 2 passed to page() is the placeholder where the paging values
        // begin, LIMIT and then OFFSET, so the SQL and that number must change together.
        query.with(userid);
        auto s = call.shapes();
        return SamplePaging::page(query, 2, call.pathPage(2), [&](long long aid) { return s.post(aid); });
    });

    router.get(R"(/api/my/likearticle/([^/]+))", [](SampleCall& call) {
        // Likes of posts and of records share the kind 'a' because both live in articles; a.kind =
        // 1 picks the posts. The newest like comes first, with aid settling equal times.
        SampleStatement query(call.context.db,
                              "SELECT a.aid FROM likes l JOIN articles a ON a.aid = l.targetId WHERE l.userid = ?1 AND "
                              "l.kind = 'a' AND a.kind = 1 AND a.deleted = 0 ORDER BY l.createTime DESC, a.aid DESC "
                              "LIMIT ?2 OFFSET ?3");
        query.with(call.user());
        auto s = call.shapes();
        return SamplePaging::page(query, 2, call.pathPage(1), [&](long long aid) { return s.post(aid); });
    });

    router.get(R"(/api/my/likebeautify/([^/]+))", [](SampleCall& call) {
        const long long userid = call.user();
        // A private record is listed only for its author. If a liked record turns private, it
        // drops out of other users' lists while the like row stays. ?1 appears twice but is bound
        // once.
        SampleStatement query(call.context.db,
                              "SELECT a.aid FROM likes l JOIN articles a ON a.aid = l.targetId WHERE l.userid = ?1 AND "
                              "l.kind = 'a' AND a.kind = 2 AND a.deleted = 0 AND (a.isPrivate = 0 OR a.userid = ?1) "
                              "ORDER BY l.createTime DESC, a.aid DESC LIMIT ?2 OFFSET ?3");
        query.with(userid);
        auto s = call.shapes();
        return SamplePaging::page(query, 2, call.pathPage(1), [&](long long aid) { return s.card(aid); });
    });

    router.get(R"(/api/my/comment/([^/]+))", [](SampleCall& call) {
        SampleStatement query(call.context.db,
                              "SELECT cid FROM comments WHERE userid = ?1 AND deleted = 0 ORDER BY cid DESC "
                              "LIMIT ?2 OFFSET ?3");
        query.with(call.user());
        auto s = call.shapes();
        return SamplePaging::page(query, 2, call.pathPage(1), [&](long long cid) { return s.myReply(cid); });
    });

    router.get("/api/my/message/num", [](SampleCall& call) {
        SampleStatement query(call.context.db, "SELECT count(*) FROM messages WHERE userid = ?1 AND isRead = 0");
        query.with(call.user());
        // count(*) without grouping gives exactly one row, so the result of step() needs no test.
        query.step();
        return json{{"msgNum", query.integer(0)}};
    });

    router.get(R"(/api/my/message/([^/]+))", [](SampleCall& call) {
        const long long userid = call.user();
        const int page = call.pathPage(1);
        SampleStatement query(call.context.db,
                              "SELECT msgId FROM messages WHERE userid = ?1 ORDER BY msgId DESC LIMIT ?2 OFFSET ?3");
        query.with(userid);
        auto s = call.shapes();
        // The page is built before the update, so message() still sees the rows as they were.
        // Opening page 1 then marks all of the user's messages, including those on later pages,
        // and the unread count drops to 0.
        json list = SamplePaging::page(query, 2, page, [&](long long id) { return s.message(id); });
        // Opening the list reads the messages.
        if (page == 1) SampleStatement(call.context.db, "UPDATE messages SET isRead = 1 WHERE userid = ?1").with(userid).run();
        return list;
    });

    router.get("/api/like/gets", [](SampleCall& call) {
        SampleStatement query(call.context.db, "SELECT targetId FROM likes WHERE userid = ?1 ORDER BY targetId");
        query.with(call.user());
        json ids = json::array();
        while (query.step()) ids.push_back(query.integer(0));
        return ids;
    });

    router.post("/api/like/article",
                [](SampleCall& call) { return likes(call, "a", "aid", "articles", "aid"); });
    // The separate kind 'c' keeps a comment's like apart from that of an article with the same
    // number.
    router.post("/api/like/comment",
                [](SampleCall& call) { return likes(call, "c", "cid", "comments", "cid"); });

    router.post("/api/report", [](SampleCall& call) {
        const json& body = call.body();
        const long long userid = call.user();
        const long long aid = SampleCall::integer(body, "aid");
        const long long type = SampleCall::integer(body, "type");
        if (type < 0 || type > 20) throw SampleRefusal::badRequest();
        // A deleted article counts as missing, so it cannot be reported.
        SampleStatement exists(call.context.db, "SELECT 1 FROM articles WHERE aid = ?1 AND deleted = 0");
        exists.with(aid);
        if (!exists.step()) throw SampleRefusal::notFound();
        SampleStatement(call.context.db, "INSERT INTO reports (userid, aid, type, createTime) VALUES (?1, ?2, ?3, ?4)")
            .with(userid, aid, type, sampleNow())
            .run();
        return json::object();
    });

    router.post("/api/share", [](SampleCall& call) {
        const json& body = call.body();
        const long long userid = call.user();
        const long long gid = SampleCall::optionalInteger(body, "gid").value_or(0);
        const long long bid = SampleCall::optionalInteger(body, "bid").value_or(0);
        const long long aid = SampleCall::optionalInteger(body, "aid").value_or(0);
        // Missing ids count as 0, and a share needs a gid or an aid: gid 3 alone is stored as 3,
        // 0, 0, while bid 5 alone is refused.
        if (gid < 0 || bid < 0 || aid < 0 || (gid == 0 && aid == 0)) throw SampleRefusal::badRequest();
        SampleStatement(call.context.db,
                        "INSERT INTO shares (userid, gid, bid, aid, createTime) VALUES (?1, ?2, ?3, ?4, ?5)")
            .with(userid, gid, bid, aid, sampleNow())
            .run();
        return json::object();
    });

    // A constant reply that needs neither an account nor the database.
    router.get("/api/version", [](SampleCall&) { return json{{"version", "1.0.0"}, {"dlUrl", ""}}; });
}

}  // namespace qvs::sample
