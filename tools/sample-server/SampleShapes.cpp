/*
 * Builds the JSON objects the API replies with out of database rows, and checks the pictures that
 * clients send. Columns are read by position, so a changed column list needs its numbers changed
 * too. Larger shapes are put together from smaller ones, as a card from a series and a record.
 * Pictures are stored as bare names and get the host's address only on the way out. A missing row
 * mostly gives an empty object, while person() refuses. Nothing here opens a transaction or takes
 * the lock, so a shape made of several queries is consistent only under the caller's lock.
 */
#include "tools/sample-server/SampleShapes.h"

#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleRefusal.h"
#include "tools/sample-server/SampleStatement.h"

using nlohmann::json;

namespace qvs::sample {

namespace {

constexpr int kSubCommentsShown = 3;
constexpr std::size_t kSummaryCharacters = 40;

// The first column of the first row for the id bound to ?1, or 0 without a row. It also serves to
// look up a gid or an owner, where 0 means none was found.
long long count(SampleDatabase& db, const char* sql, long long id) {
    SampleStatement query(db, sql);
    query.with(id);
    return query.step() ? query.integer(0) : 0;
}

// Only unparsable text gives the fallback: valid JSON of another kind, such as a number, is
// returned as it is.
json parsedOr(const std::string& text, json fallback) {
    json value = json::parse(text, nullptr, false);
    return value.is_discarded() ? fallback : value;
}

// The text without its markup, cut to a number of characters.
std::string summaryOf(const std::string& content) {
    std::string plain;
    bool inTag = false;
    std::size_t characters = 0;
    for (char c : content) {
        // A tag is all from '<' to the next '>'; a '<' that is never closed drops the rest of the
        // text.
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) {
            // In UTF-8 the bytes 10xxxxxx continue a character, so only the others are counted.
            // The loop ends on the first byte of the 41st character, which keeps the last one
            // whole: 40 Chinese characters of three bytes give 120 bytes.
            if ((static_cast<unsigned char>(c) & 0xc0) != 0x80 && ++characters > kSummaryCharacters) break;
            plain += c;
        }
    }
    return plain;
}

// Fifteen steps in three shapes of five: level 3 is x with 3, level 7 is z with 2, level 12 is h
// with 2. Level 0 and below show as x with 1, levels above 15 as h with 5.
json levelShape(long long level) {
    if (level <= 5) return {{"shape", "x"}, {"shapeNum", std::max(1LL, level)}};
    if (level <= 10) return {{"shape", "z"}, {"shapeNum", level - 5}};
    return {{"shape", "h"}, {"shapeNum", std::min(5LL, level - 10)}};
}

// Keeps the order and the duplicates of ids, and passes over entries that are no integer or name
// no item; anything but a list gives an empty one.
json itemNodes(SampleDatabase& db, const json& ids) {
    json nodes = json::array();
    if (!ids.is_array()) return nodes;
    SampleStatement query(db, "SELECT itemName FROM items WHERE itemId = ?1");
    for (const auto& id : ids) {
        if (!id.is_number_integer()) continue;
        // One prepared statement serves all ids, so it is reset before the next one is bound.
        query.reset();
        query.with(id.get<long long>());
        if (query.step()) nodes.push_back({{"itemId", id}, {"itemName", query.text(0)}});
    }
    return nodes;
}

}  // namespace

// Stored names get the current base address, so the data stays valid when the port changes; a full
// outside address is passed on as it is.
std::string SampleShapes::pictureUrl(const std::string& stored) const {
    if (stored.empty()) return "";
    if (stored.find("://") != std::string::npos) return stored;
    return baseURL_ + "/pic/" + stored;
}

// The reverse of pictureUrl(): what to store for an address a client sends back, which is a bare
// picture name, an outside address as it stands, or nothing when it is refused.
std::optional<std::string> SampleShapes::pictureRef(const std::string& url) {
    if (url.empty() || url.size() > 500) return std::nullopt;
    // The host before the last "/pic/" is not compared, so an address made under another port
    // still gives its name: "old-host/pic/a_1.jpg" gives "a_1.jpg", five characters past the
    // match.
    auto at = url.rfind("/pic/");
    if (at != std::string::npos) {
        std::string name = url.substr(at + 5);
        // A slash, a query or a capital letter fails this test; an http address then still has the
        // outside rule below to pass.
        if (!name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.") == std::string::npos &&
            name.ends_with(".jpg"))
            return name;
    }
    if (url.starts_with("http://") || url.starts_with("https://")) {
        // An outside address (a social account's avatar): kept only when it is plain.
        if (url.find_first_of(" \"'<>\\\r\n") == std::string::npos) return url;
    }
    return std::nullopt;
}

// Turns the stored list of name, w and h into what the client reads; text that cannot be parsed
// gives no pictures, and a missing size gives 0.
json SampleShapes::pictures(const std::string& stored) const {
    json out = json::array();
    for (const auto& picture : parsedOr(stored, json::array())) {
        out.push_back({{"url", pictureUrl(picture.value("name", ""))},
                       {"w", picture.value("w", 0)},
                       {"h", picture.value("h", 0)},
                       {"status", 0},
                       {"desc", ""}});
    }
    return out;
}

// The stored form of the pictures a client sends, as pictures() reads it. One bad entry refuses
// the whole list, so nothing is dropped silently; a null pointer gives "[]".
std::string SampleShapes::storedPictures(const json* photoes, std::size_t maxCount) {
    json stored = json::array();
    if (!photoes) return stored.dump();
    if (!photoes->is_array() || photoes->size() > maxCount) throw SampleRefusal::badRequest("图片不正确");
    for (const auto& photo : *photoes) {
        if (!photo.is_object()) throw SampleRefusal::badRequest("图片不正确");
        auto url = photo.find("url");
        if (url == photo.end() || !url->is_string()) throw SampleRefusal::badRequest("图片不正确");
        auto name = pictureRef(url->get<std::string>());
        // pictureRef() also lets outside addresses through, which suit an avatar but not this
        // list: only names of this host are stored.
        if (!name || name->find("://") != std::string::npos) throw SampleRefusal::badRequest("图片不正确");
        // Both sides are required, from 0 to 100000. The range is tested on the double because
        // converting one that does not fit an int is undefined; a fraction is cut off, 640.7
        // giving 640.
        auto side = [&](const char* key) {
            auto found = photo.find(key);
            if (found == photo.end() || !found->is_number() || found->get<double>() < 0 ||
                found->get<double>() > 100000)
                throw SampleRefusal::badRequest("图片不正确");
            return static_cast<int>(found->get<double>());
        };
        stored.push_back({{"name", *name}, {"w", side("w")}, {"h", side("h")}});
    }
    return stored.dump();
}

// The user as embedded in other shapes. `own` adds the login code and openid, so it is to be set
// only in a reply to that same user.
json SampleShapes::user(long long userid, bool own) const {
    SampleStatement query(db_,
                          "SELECT userid, loginCode, type, nickname, headUrl, sex, age, province, city, level, money, "
                          "approve, status, openid, source, loginTime FROM users WHERE userid = ?1");
    query.with(userid);
    if (!query.step()) return json::object();
    json user = {{"userid", query.integer(0)},   {"type", query.integer(2)},     {"nickname", query.text(3)},
                 {"headUrl", pictureUrl(query.text(4))}, {"sex", query.integer(5)}, {"age", query.integer(6)},
                 {"province", query.text(7)},    {"city", query.text(8)},        {"level", query.integer(9)},
                 {"money", query.integer(10)},   {"approve", query.integer(11)}, {"status", query.integer(12)},
                 {"levelShape", levelShape(query.integer(9))}};
    if (own) {
        // The phone number is the account's login code; a social account has none.
        auto code = query.text(1);
        if (!code.empty() && code.find_first_not_of("0123456789") == std::string::npos)
            user["loginCode"] = std::stoll(code);
        user["openid"] = query.text(13);
        user["source"] = query.integer(14);
        user["loginTime"] = query.integer(15);
        // isFirst stays 1 until the account has a nickname.
        user["isFirst"] = query.text(3).empty() ? 1 : 0;
    }
    return user;
}

json SampleShapes::group(long long gid) const {
    SampleStatement query(db_,
                          "SELECT gid, operationTime, topItemId, topItemName, items, hospitalId, hospitalName, doctorId, "
                          "doctorName, price, beforePhotoes FROM series WHERE gid = ?1");
    query.with(gid);
    if (!query.step()) return json::object();
    // A hospital or doctor may be known by name alone; its id is then null, not 0.
    auto idOrNull = [&](int column) { return query.isNull(column) ? json(nullptr) : json(query.integer(column)); };
    // sum() over no rows is null, which coalesce turns into 0. CROSS JOIN makes SQLite keep
    // articles as the outer loop, so it goes through the articles of the series and looks up the
    // likes of each.
    json counts = {
        {"articleNum", count(db_, "SELECT count(*) FROM articles WHERE gid = ?1 AND deleted = 0 AND isPrivate = 0", gid)},
        {"commentNum", count(db_,
                             "SELECT count(*) FROM comments c JOIN articles a ON a.aid = c.aid "
                             "WHERE a.gid = ?1 AND a.deleted = 0 AND c.deleted = 0",
                             gid)},
        {"viewNum", count(db_, "SELECT coalesce(sum(viewNum), 0) FROM articles WHERE gid = ?1 AND deleted = 0", gid)},
        {"dingNum", count(db_,
                          "SELECT count(*) FROM articles a CROSS JOIN likes l ON l.kind = 'a' AND l.targetId = a.aid "
                          "WHERE a.gid = ?1 AND a.deleted = 0",
                          gid)}};
    return {{"gid", query.integer(0)},
            {"operationTime", query.integer(1)},
            {"topItem", {{"itemId", query.integer(2)}, {"itemName", query.text(3)}}},
            {"items", parsedOr(query.text(4), json::array())},
            {"hospital", {{"hospitalId", idOrNull(5)}, {"hospitalName", query.text(6)}}},
            {"doctor", {{"doctorId", idOrNull(7)}, {"doctorName", query.text(8)}}},
            {"price", query.real(9)},
            {"beforePhotoes", pictures(query.text(10))},
            {"groupNum", std::move(counts)}};
}

// Articles of kind 2 that are not deleted; others give an empty object. A private record is
// returned like any other, with isPrivate set, so the caller has to ask recordVisible() first.
json SampleShapes::record(long long aid) const {
    SampleStatement query(db_,
                          "SELECT aid, userid, gid, title, content, photoes, createTime, day, pain, isPrivate, viewNum "
                          "FROM articles WHERE aid = ?1 AND kind = 2 AND deleted = 0");
    query.with(aid);
    if (!query.step()) return json::object();
    const std::string content = query.text(4);
    // The nested calls run statements of their own, so query stays on its row while its columns
    // are read between them.
    return {{"aid", query.integer(0)},
            {"user", user(query.integer(1))},
            {"title", query.text(3)},
            {"content", content},
            {"summery", summaryOf(content)},
            {"createTime", query.integer(6)},
            {"photoes", pictures(query.text(5))},
            {"beautify",
             {{"gid", query.integer(2)},
              {"isPrivate", query.integer(9)},
              {"pain", query.integer(8)},
              {"day", query.integer(7)},
              {"suggestUser", json::object()},
              {"suggest", ""}}},
            {"articleNum",
             {{"dingNum", count(db_, "SELECT count(*) FROM likes WHERE kind = 'a' AND targetId = ?1", aid)},
              {"commentNum", count(db_, "SELECT count(*) FROM comments WHERE aid = ?1 AND deleted = 0", aid)},
              {"viewNum", query.integer(10)},
              {"money", 0}}},
            {"extend", {{"isSpesial", 0}, {"adminPublish", 0}}}};
}

// Articles of kind 1; a record's aid gives an empty object here, as a post's does in record().
json SampleShapes::post(long long aid) const {
    SampleStatement query(db_,
                          "SELECT aid, userid, title, content, photoes, createTime, commentTime, viewNum, hightlight, "
                          "istop FROM articles WHERE aid = ?1 AND kind = 1 AND deleted = 0");
    query.with(aid);
    if (!query.step()) return json::object();
    const std::string content = query.text(3);
    // Made before the reply because the pinned test needs to know whether there are pictures, and
    // they are moved away afterwards.
    json photoes = pictures(query.text(4));
    // A pinned post with pictures is shown as a special post: one large picture.
    const int special = query.integer(9) != 0 && !photoes.empty() ? 1 : 0;
    return {{"aid", query.integer(0)},
            {"userid", query.integer(1)},
            {"user", user(query.integer(1))},
            {"title", query.text(2)},
            {"content", content},
            {"summery", summaryOf(content)},
            {"photoes", std::move(photoes)},
            {"createTime", query.integer(5)},
            {"commentTime", query.integer(6)},
            {"hightlight", query.integer(8)},
            {"istop", query.integer(9)},
            {"display", 1},
            {"status", 0},
            {"mark", ""},
            {"score", 0},
            {"articleNum",
             {{"dingNum", count(db_, "SELECT count(*) FROM likes WHERE kind = 'a' AND targetId = ?1", aid)},
              {"commentNum", count(db_, "SELECT count(*) FROM comments WHERE aid = ?1 AND deleted = 0", aid)},
              {"viewNum", query.integer(7)}}},
            {"extend", {{"isSpesial", special}, {"adminPublish", 0}}}};
}

json SampleShapes::card(long long aid) const {
    long long gid = count(db_, "SELECT gid FROM articles WHERE aid = ?1", aid);
    return {{"group", group(gid)}, {"article", record(aid)}};
}

// False for a deleted or unknown record and for a post. A public record is visible to everyone, a
// private one only to its owner, so never without a viewer.
bool SampleShapes::recordVisible(long long aid, std::optional<long long> viewer) const {
    SampleStatement query(db_, "SELECT userid, isPrivate FROM articles WHERE aid = ?1 AND kind = 2 AND deleted = 0");
    query.with(aid);
    if (!query.step()) return false;
    return query.integer(1) == 0 || (viewer && *viewer == query.integer(0));
}

// "days" lists the records of the same series that the viewer may see, in order of day, so the
// owner gets the private ones too. Whether aid itself may be seen is not tested here.
json SampleShapes::recordPage(long long aid, std::optional<long long> viewer) const {
    long long gid = count(db_, "SELECT gid FROM articles WHERE aid = ?1", aid);
    json days = json::array();
    SampleStatement query(db_,
                          "SELECT aid, day FROM articles WHERE gid = ?1 AND kind = 2 AND deleted = 0 "
                          "AND (isPrivate = 0 OR userid = ?2) ORDER BY day, aid");
    // Without a viewer -1 is bound, which stands for no owner and so leaves the public records.
    query.with(gid, viewer.value_or(-1));
    while (query.step()) days.push_back({{"aid", query.integer(0)}, {"day", query.integer(1)}});
    return {{"group", group(gid)}, {"article", record(aid)}, {"days", std::move(days)}};
}

json SampleShapes::seriesHead(long long gid) const {
    long long owner = count(db_, "SELECT userid FROM series WHERE gid = ?1", gid);
    return {{"group", group(gid)}, {"user", user(owner)}};
}

json SampleShapes::subComment(long long cid) const {
    SampleStatement query(db_,
                          "SELECT cid, aid, userid, parentId, floor, content, touserid, createTime FROM comments "
                          "WHERE cid = ?1 AND deleted = 0");
    query.with(cid);
    if (!query.step()) return json::object();
    // touserid is null when the reply is addressed to no one user; touser is then an empty object,
    // so that the key is there in either case.
    return {{"cid", query.integer(0)},
            {"aid", query.integer(1)},
            {"userid", query.integer(2)},
            {"user", user(query.integer(2))},
            {"parentId", query.integer(3)},
            {"floor", query.integer(4)},
            {"content", query.text(5)},
            {"touser", query.isNull(6) ? json::object() : user(query.integer(6))},
            {"createTime", query.integer(7)},
            {"status", 0},
            {"type", 0},
            {"commentNum",
             {{"commentNum", 0},
              {"dingNum", count(db_, "SELECT count(*) FROM likes WHERE kind = 'c' AND targetId = ?1", cid)}}}};
}

// Without the sub-comments the key "subComments" is absent, not an empty list.
json SampleShapes::floor(long long cid, bool withSubComments) const {
    SampleStatement query(db_,
                          "SELECT cid, aid, userid, floor, content, photoes, createTime FROM comments "
                          "WHERE cid = ?1 AND deleted = 0");
    query.with(cid);
    if (!query.step()) return json::object();
    // commentNum counts all replies not deleted, not just those listed: with 5 replies it is 5
    // while subComments holds 3, so a client can tell that there are more.
    json floor = {
        {"cid", query.integer(0)},
        {"aid", query.integer(1)},
        {"userid", query.integer(2)},
        {"user", user(query.integer(2))},
        {"floor", query.integer(3)},
        {"content", query.text(4)},
        {"photoes", pictures(query.text(5))},
        {"createTime", query.integer(6)},
        {"status", 0},
        {"commentNum",
         {{"commentNum", count(db_, "SELECT count(*) FROM comments WHERE parentId = ?1 AND deleted = 0", cid)},
          {"dingNum", count(db_, "SELECT count(*) FROM likes WHERE kind = 'c' AND targetId = ?1", cid)}}}};
    if (withSubComments) {
        json subs = json::array();
        SampleStatement list(db_, "SELECT cid FROM comments WHERE parentId = ?1 AND deleted = 0 ORDER BY cid LIMIT ?2");
        list.with(cid, kSubCommentsShown);
        while (list.step()) subs.push_back(subComment(list.integer(0)));
        floor["subComments"] = std::move(subs);
    }
    return floor;
}

json SampleShapes::message(long long msgId) const {
    SampleStatement query(db_,
                          "SELECT msgId, msgType, fromUserid, aid, cid, sourceCid, content, sourceContent, createTime "
                          "FROM messages WHERE msgId = ?1");
    query.with(msgId);
    if (!query.step()) return json::object();
    const long long type = query.integer(1);
    json message = {{"msgId", query.integer(0)},
                    {"msgType", type},
                    {"createTime", query.integer(8)},
                    {"formUser", query.isNull(2) ? json::object() : user(query.integer(2))}};
    // One object is added under a key that depends on the type; a type not listed keeps just the
    // common fields.
    switch (type) {
        case 1: message["sys"] = {{"content", query.text(6)}}; break;
        case 2:
        case 3:
            message["article"] = {{"aid", query.integer(3)}, {"cid", query.integer(4)}, {"comment", query.text(6)}};
            break;
        case 4:
        case 6:
            message["comment"] = {{"aid", query.integer(3)},      {"cid", query.integer(4)},
                                  {"sourceCid", query.integer(5)}, {"comment", query.text(6)},
                                  {"sourceComment", query.text(7)}};
            break;
        // For this type the content column holds the article's title.
        case 5: message["sysArticle"] = {{"aid", query.integer(3)}, {"title", query.text(6)}}; break;
        default: break;
    }
    return message;
}

json SampleShapes::myReply(long long cid) const {
    SampleStatement query(db_,
                          "SELECT c.cid, c.aid, c.parentId, c.content, c.createTime, a.kind, a.userid, a.title "
                          "FROM comments c JOIN articles a ON a.aid = c.aid WHERE c.cid = ?1");
    query.with(cid);
    if (!query.step()) return json::object();
    // type says both what is answered and where: 1 is an article of kind 2, 2 an article of
    // another kind, 3 a comment under the latter, 4 a comment under the former.
    const bool onRecord = query.integer(5) == 2;
    const long long parent = query.integer(2);
    json reply = {{"comment",
                   {{"cid", query.integer(0)},
                    {"aid", query.integer(1)},
                    {"content", query.text(3)},
                    {"createTime", query.integer(4)}}}};
    // Parent 0 marks a comment on the article itself.
    if (parent == 0) {
        reply["type"] = onRecord ? 1 : 2;
        reply["toArticle"] = {{"aid", query.integer(1)}, {"user", user(query.integer(6))}, {"title", query.text(7)}};
    } else {
        reply["type"] = onRecord ? 4 : 3;
        SampleStatement to(db_, "SELECT userid, content FROM comments WHERE cid = ?1");
        to.with(parent);
        // When the parent's row is gone, toComment is missing though type still says 3 or 4.
        if (to.step())
            reply["toComment"] = {
                {"cid", parent}, {"aid", query.integer(1)}, {"user", user(to.integer(0))}, {"content", to.text(1)}};
    }
    return reply;
}

// The page of one account, under the key "doctor", "hospital" or "user" after its type. Unlike
// user() it throws for an unknown id, so the request ends in a refusal.
json SampleShapes::person(long long userid) const {
    SampleStatement query(db_,
                          "SELECT type, nickname, headUrl, sex, age, province, city, level, money, approve, createTime, "
                          "introduction, profile FROM users WHERE userid = ?1");
    query.with(userid);
    if (!query.step()) throw SampleRefusal::notFound();
    const long long type = query.integer(0);
    // Fields particular to a type are kept as JSON in one column; broken text counts as an empty
    // profile, and each missing field gets the default given below.
    const json profile = parsedOr(query.text(12), json::object());
    // The same two counts go into all three shapes, under doctorNum, hospitalNum or userNum.
    const json counts = {
        {"beautifyNum", count(db_, "SELECT count(*) FROM series WHERE userid = ?1", userid)},
        {"articleNum", count(db_, "SELECT count(*) FROM articles WHERE userid = ?1 AND kind = 1 AND deleted = 0",
                             userid)}};
    json person = {{"userid", userid}, {"type", type}};
    const std::string headUrl = pictureUrl(query.text(2));
    if (type == 3) {
        // The shared nickname column holds the doctor's name. The hospital's name comes from the
        // doctor's profile, not from the hospital's own row, so it does not follow a change there.
        person["doctor"] = {{"doctorName", query.text(1)},
                            {"headUrl", headUrl},
                            {"sex", query.integer(3)},
                            {"age", query.integer(4)},
                            {"province", query.text(5)},
                            {"city", query.text(6)},
                            {"approve", query.integer(9)},
                            {"introduction", query.text(11)},
                            {"hospitalId", profile.value("hospitalId", 0LL)},
                            {"hospitalName", profile.value("hospitalName", "")},
                            {"position", profile.value("position", "")},
                            {"workTime", profile.value("workTime", "")},
                            {"place", itemNodes(db_, profile.value("place", json::array()))},
                            {"doctorNum", counts}};
    } else if (type == 2) {
        json doctors = json::array();
        // A hospital is a user row as well, and its doctors are those of type 3 whose profile has
        // its userid as hospitalId.
        SampleStatement list(db_,
                             "SELECT userid, nickname, headUrl, profile FROM users WHERE type = 3 AND "
                             "json_extract(profile, '$.hospitalId') = ?1 ORDER BY userid");
        list.with(userid);
        while (list.step()) {
            const json doctor = parsedOr(list.text(3), json::object());
            doctors.push_back({{"doctorId", list.integer(0)},
                               {"doctorName", list.text(1)},
                               {"headUrl", pictureUrl(list.text(2))},
                               {"position", doctor.value("position", "")},
                               {"palce", itemNodes(db_, doctor.value("place", json::array()))}});
        }
        // The braces are evaluated from left to right, so doctorNum reads the size before doctors
        // is moved away; the other way round it would be 0.
        person["hospital"] = {{"hospitalName", query.text(1)},
                              {"headUrl", headUrl},
                              {"province", query.text(5)},
                              {"city", query.text(6)},
                              {"approve", query.integer(9)},
                              {"createTime", query.integer(10)},
                              {"introduction", query.text(11)},
                              {"type", profile.value("type", "")},
                              {"buildTime", profile.value("buildTime", "")},
                              {"address", profile.value("address", "")},
                              {"businessHours", profile.value("businessHours", "")},
                              {"doctorNum", doctors.size()},
                              {"doctors", std::move(doctors)},
                              {"hospitalNum", counts}};
    } else {
        // Any type other than 2 and 3 ends here.
        person["user"] = {{"nickname", query.text(1)},
                          {"headUrl", headUrl},
                          {"sex", query.integer(3)},
                          {"age", query.integer(4)},
                          {"province", query.text(5)},
                          {"city", query.text(6)},
                          {"level", query.integer(7)},
                          {"money", query.integer(8)},
                          {"approve", query.integer(9)},
                          {"createTime", query.integer(10)},
                          {"introduction", query.text(11)},
                          {"levelShape", levelShape(query.integer(7))},
                          {"beautifyWhere", itemNodes(db_, profile.value("beautifyWhere", json::array()))},
                          {"wantWhere", itemNodes(db_, profile.value("wantWhere", json::array()))},
                          {"userNum", counts}};
    }
    return person;
}

}  // namespace qvs::sample
