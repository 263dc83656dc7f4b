/*
 * Fills an empty database with a made-up community: accounts, diaries with their records, posts,
 * comments, likes, messages and the two front-page lists. generate() runs the steps in a fixed
 * order, and each step leaves ids and times in the shared Data for the later ones to draw from.
 * The choices come from one pseudo-random sequence, so a draw added or removed in one step changes
 * what follows it. Times are counted back from the midnight of the given day and kept in waking
 * hours. The schema version goes into meta last, in the same transaction as the data, and
 * isFilled() looks for exactly that row.
 */
#include "tools/sample-server/SampleDataGenerator.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleAccounts.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleFeedbackPost.h"
#include "tools/sample-server/SamplePictures.h"
#include "tools/sample-server/SampleStatement.h"

using nlohmann::json;

namespace qvs::sample {

namespace {

// Local days can be an hour shorter or longer when clocks change. Code that steps by this value
// therefore aims at noon and lets dayStart() find the midnight.
constexpr long long kDay = 86400;
// Ordinary users count up from here. Hospitals and doctors use their ids from the packaged tables
// in the same primary key, so the ranges must not meet.
constexpr long long kFirstUserId = 100001;
// Changes with the tables; data made under another version is made again.
constexpr const char* kSchemaVersion = "3";

// Each statement carries IF NOT EXISTS, so the script can run again on a filled database. For the
// same reason it leaves an existing table as it is: a changed column shows up only in tables made
// afresh. Diary records and posts share articles, told apart by kind (2 and 1); posts have gid 0.
// The publicAid, publicTime, anyAid and anyTime columns of series are derived from articles by
// refreshSeriesLatest().
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users (userid INTEGER PRIMARY KEY, loginCode TEXT UNIQUE, password TEXT, type INTEGER,
  nickname TEXT, headUrl TEXT, sex INTEGER, age INTEGER, province TEXT, city TEXT, level INTEGER, money INTEGER,
  approve INTEGER, status INTEGER, introduction TEXT, openid TEXT UNIQUE, source INTEGER, createTime INTEGER,
  loginTime INTEGER, profile TEXT);
CREATE TABLE IF NOT EXISTS sessions (token TEXT PRIMARY KEY, userid INTEGER, createTime INTEGER);
CREATE TABLE IF NOT EXISTS sms (phone TEXT, purpose TEXT, code TEXT, createTime INTEGER, PRIMARY KEY (phone, purpose));
CREATE TABLE IF NOT EXISTS items (itemId INTEGER PRIMARY KEY, itemName TEXT, parentId INTEGER, categoryId INTEGER);
CREATE TABLE IF NOT EXISTS series (gid INTEGER PRIMARY KEY, userid INTEGER, operationTime INTEGER, topItemId INTEGER,
  topItemName TEXT, items TEXT, hospitalId INTEGER, hospitalName TEXT, doctorId INTEGER, doctorName TEXT, price REAL,
  beforePhotoes TEXT, createTime INTEGER, publicAid INTEGER, publicTime INTEGER, anyAid INTEGER, anyTime INTEGER);
CREATE INDEX IF NOT EXISTS series_public ON series (publicTime);
CREATE TABLE IF NOT EXISTS series_items (gid INTEGER, itemId INTEGER, PRIMARY KEY (gid, itemId));
CREATE TABLE IF NOT EXISTS articles (aid INTEGER PRIMARY KEY, kind INTEGER, userid INTEGER, gid INTEGER, title TEXT,
  content TEXT, photoes TEXT, createTime INTEGER, commentTime INTEGER, day INTEGER, pain INTEGER,
  isPrivate INTEGER DEFAULT 0, viewNum INTEGER DEFAULT 0, hightlight INTEGER DEFAULT 0, istop INTEGER DEFAULT 0,
  deleted INTEGER DEFAULT 0);
CREATE INDEX IF NOT EXISTS articles_list ON articles (kind, deleted, isPrivate, createTime);
CREATE INDEX IF NOT EXISTS articles_gid ON articles (gid);
CREATE INDEX IF NOT EXISTS articles_series ON articles (gid, kind, deleted, createTime);
CREATE INDEX IF NOT EXISTS articles_user ON articles (userid);
CREATE TABLE IF NOT EXISTS comments (cid INTEGER PRIMARY KEY, aid INTEGER, userid INTEGER, parentId INTEGER,
  floor INTEGER, content TEXT, photoes TEXT, touserid INTEGER, createTime INTEGER, deleted INTEGER DEFAULT 0);
CREATE INDEX IF NOT EXISTS comments_aid ON comments (aid, parentId);
CREATE INDEX IF NOT EXISTS comments_parent ON comments (parentId);
CREATE INDEX IF NOT EXISTS comments_user ON comments (userid);
CREATE TABLE IF NOT EXISTS likes (userid INTEGER, kind TEXT, targetId INTEGER, createTime INTEGER,
  PRIMARY KEY (userid, kind, targetId));
CREATE INDEX IF NOT EXISTS likes_target ON likes (kind, targetId);
CREATE TABLE IF NOT EXISTS messages (msgId INTEGER PRIMARY KEY, userid INTEGER, msgType INTEGER, fromUserid INTEGER,
  aid INTEGER, cid INTEGER, sourceCid INTEGER, content TEXT, sourceContent TEXT, createTime INTEGER,
  isRead INTEGER DEFAULT 0);
CREATE INDEX IF NOT EXISTS messages_user ON messages (userid, msgId);
CREATE TABLE IF NOT EXISTS pictures (name TEXT PRIMARY KEY, data BLOB, mime TEXT, width INTEGER, height INTEGER,
  userid INTEGER);
CREATE TABLE IF NOT EXISTS reports (id INTEGER PRIMARY KEY, userid INTEGER, aid INTEGER, type INTEGER,
  createTime INTEGER);
CREATE TABLE IF NOT EXISTS shares (id INTEGER PRIMARY KEY, userid INTEGER, gid INTEGER, bid INTEGER, aid INTEGER,
  createTime INTEGER);
CREATE TABLE IF NOT EXISTS applications (id INTEGER PRIMARY KEY, userid INTEGER, body TEXT, createTime INTEGER);
CREATE TABLE IF NOT EXISTS feed (position INTEGER PRIMARY KEY, type INTEGER, targetId INTEGER, url TEXT, title TEXT,
  link TEXT);
CREATE TABLE IF NOT EXISTS banner (position INTEGER PRIMARY KEY, type INTEGER, targetId INTEGER, url TEXT,
  title TEXT, link TEXT);
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT);
)SQL";

// makeUsers() draws from this list and the next two with the fixed sizes 20, 14 and 14, so those
// numbers must change together with the lists.
const std::vector<const char*> kSurnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                            "徐", "孙", "马", "朱", "胡", "郭", "何", "林", "罗", "高"};
const std::vector<const char*> kNickFirst = {"小",   "爱美的", "甜甜", "安静的", "微笑", "糖果", "樱桃",
                                             "蜜桃", "温柔的", "月光", "晴天",   "橙子", "布丁", "奶茶"};
const std::vector<const char*> kNickSecond = {"小鹿", "丫头", "姑娘", "猫咪", "兔子", "公主", "米粒",
                                              "花花", "叶子", "星星", "云朵", "雪梨", "果果", "晓晓"};
const std::vector<const char*> kSentences = {
    "今天拆线了，感觉比想象中轻松很多。",
    "肿胀消了一大半，镜子里的自己越来越自然。",
    "医生说恢复得很好，要继续冷敷，少吃辛辣。",
    "晚上睡觉还是有点紧绷感，不过已经可以接受。",
    "朋友们都说看不出来做过，开心！",
    "记录一下每天的变化，也给想做的姐妹们一个参考。",
    "淤青还有一点，用遮瑕就能盖住。",
    "疼痛基本没有了，只是偶尔有点痒。",
    "复诊的时候医生很耐心，解答了我所有的疑问。",
    "这几天坚持喝水、早睡，恢复速度明显快了。",
    "术前纠结了很久，现在觉得这个决定是对的。",
    "一定要选正规医院和有资质的医生，安全第一。",
    "第一次化了淡妆出门，心情特别好。",
    "有姐妹问价格，私信我就好。",
    "注意防晒！注意防晒！注意防晒！",
};
const std::vector<const char*> kPostTitles = {
    "双眼皮术后一个月，分享一下心得", "求推荐靠谱的鼻综合医生", "玻尿酸维持多久？",
    "隆胸前需要做哪些检查", "吸脂后穿塑身衣的体验", "热玛吉到底值不值", "术后饮食清单分享",
    "第一次打瘦脸针，好紧张", "祛眼袋内切还是外切？", "植发半年的变化", "面部提升真实感受",
    "想做下巴，怕不自然", "激光祛斑之后要注意什么", "整形前后的心理调整", "分享我的修复经历"};
const std::vector<const char*> kComments = {
    "恢复得真好，羡慕！", "请问是在哪家医院做的？", "加油，会越来越好看的～", "看起来好自然",
    "我也在纠结要不要做", "谢谢分享，很有帮助", "肿了几天呀？", "楼主好勇敢", "期待后续更新",
    "同款项目，一起加油", "医生是哪位呀？", "价格方便说一下吗"};
// makeLikesAndMessages() draws with a fixed 3, the size of this list.
const std::vector<const char*> kSystemMessages = {"欢迎来到Quvessa，记得完善资料哦～",
                                                  "你的日记被推荐到首页啦", "社区公约已更新，请查看"};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The texts between <tag> and </tag> in order, with the tag name, from a flat property list.
std::vector<std::pair<std::string, std::string>> plistTokens(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> tokens;
    // Closing tags and other elements fall to the else branch and are skipped.
    // "<dict><key>A</key><array><string>B</string>" gives (key, A) and (string, B). Tags with
    // attributes do not match, and entities stay undecoded. Text cut off inside an element ends
    // the scan but keeps the tokens found so far.
    for (std::size_t at = 0; (at = text.find('<', at)) != std::string::npos;) {
        auto close = text.find('>', at);
        if (close == std::string::npos) break;
        std::string tag = text.substr(at + 1, close - at - 1);
        if (tag == "key" || tag == "string") {
            auto end = text.find("</" + tag + ">", close);
            if (end == std::string::npos) break;
            tokens.emplace_back(tag, text.substr(close + 1, end - close - 1));
            // Continues at the closing tag, which is then read as "/key" or "/string" and passed
            // over.
            at = end;
        } else {
            at = close;
        }
    }
    return tokens;
}

}  // namespace

// What the making steps hand to each other, so that they need not read ids back from the database.
// It starts empty and is filled in the order generate() calls the steps.
struct SampleDataGenerator::Data {
    struct Category {
        long long id;
        std::string name;
        // Only the second level is kept here; the third goes straight to the items table.
        std::vector<std::pair<long long, std::string>> items;  // second level
    };
    std::vector<Category> categories;
    std::vector<std::pair<std::string, std::vector<std::string>>> provinces;
    std::vector<long long> users;      // ordinary users
    std::vector<long long> doctors;    // doctor accounts
    std::vector<long long> hospitals;  // hospital accounts
    // Hospitals first, then doctors, then ordinary users, in the order makeUsers() adds them.
    std::vector<long long> everyone;
    std::vector<long long> records;
    // Runs parallel to records: makeDiaries() appends to both together, and makePosts() reads both
    // at the same index to date the floors.
    std::vector<long long> recordTimes;  // each record's createTime
    std::vector<long long> posts;
    std::vector<long long> series;
    // Shared by diary records and posts, since both are rows of articles.
    long long nextAid = 1;
    // Counts floors and replies alike without gaps, so the ids from 1 to nextCid - 1 have all been
    // given out. The likes on comments rely on that.
    long long nextCid = 1;
};

// Only stores its settings; nothing is written before generate(). The scale is a percentage lifted
// to at least 1, and the given moment is moved back to its local midnight, so runs at different
// hours of one day count from the same point.
SampleDataGenerator::SampleDataGenerator(SampleDatabase& db, std::string resourcesDir, int scalePercent,
                                         long long today)
    : db_(db), resourcesDir_(std::move(resourcesDir)), scale_(std::clamp(scalePercent, 1, kMaxScalePercent)),
      today_(dayStart(today)), data_(std::make_unique<Data>()) {}

// Defined here because the unique_ptr can delete Data only where the type is complete.
SampleDataGenerator::~SampleDataGenerator() = default;

void SampleDataGenerator::createSchema(SampleDatabase& db) { db.exec(kSchema); }

bool SampleDataGenerator::isFilled(SampleDatabase& db) {
    try {
        SampleStatement query(db, "SELECT value FROM meta WHERE key = 'schema'");
        // No row, another version or an std::exception from the query all count as not filled.
        return query.step() && query.text(0) == kSchemaVersion;
    } catch (const std::exception&) {
        return false;
    }
}

// Recomputes the latest-record columns of one series, or of all of them when gid is empty, because
// a null ?1 makes the WHERE clause true for each row. The public pair leaves out private records,
// the other pair only deleted ones. When no record qualifies the subqueries give NULL, so a series
// with private records alone has a NULL publicAid but a set anyAid. Between records of the same
// second the higher aid wins: of 7 and 9 it is 9. Changes to a record's time, privacy or deletion
// leave these columns stale until this runs.
void SampleDataGenerator::refreshSeriesLatest(SampleDatabase& db, std::optional<long long> gid) {
    static const char* const update =
        "UPDATE series SET "
        "publicAid = (SELECT aid FROM articles a WHERE a.gid = series.gid AND kind = 2 AND deleted = 0 AND isPrivate = 0 "
        "ORDER BY createTime DESC, aid DESC LIMIT 1), "
        "publicTime = (SELECT max(createTime) FROM articles a WHERE a.gid = series.gid AND kind = 2 AND deleted = 0 "
        "AND isPrivate = 0), "
        "anyAid = (SELECT aid FROM articles a WHERE a.gid = series.gid AND kind = 2 AND deleted = 0 "
        "ORDER BY createTime DESC, aid DESC LIMIT 1), "
        "anyTime = (SELECT max(createTime) FROM articles a WHERE a.gid = series.gid AND kind = 2 AND deleted = 0) "
        "WHERE ?1 IS NULL OR gid = ?1";
    SampleStatement statement(db, update);
    if (gid)
        statement.bind(1, *gid);
    else
        statement.bindNull(1);
    statement.run();
}

std::string SampleDataGenerator::samplePhone(int n) {
    std::string digits = std::to_string(n);
    // Pads to four digits: 7 gives 13800000007. The min() keeps the unsigned subtraction from
    // wrapping for longer numbers, which then simply make a longer text: 12345 gives twelve
    // digits.
    return "1380000" + std::string(4 - std::min<std::size_t>(4, digits.size()), '0') + digits;
}

// Joins the item names with commas and adds the day, counted from 1. Items A and B on day 4 give
// "A,B第5天". Entries without a text itemName are passed over, and with no usable name at all
// topItemName stands in.
std::string SampleDataGenerator::recordTitle(const std::string& itemsJson, const std::string& topItemName,
                                             long long day) {
    std::string names;
    // Parsed without exceptions: unreadable text gives a value that is not an array, so the title
    // falls back to topItemName.
    const json items = json::parse(itemsJson, nullptr, false);
    if (items.is_array()) {
        for (const auto& item : items) {
            if (!item.is_object() || !item.contains("itemName") || !item["itemName"].is_string()) continue;
            if (!names.empty()) names += ",";
            names += item["itemName"].get<std::string>();
        }
    }
    // The app cuts titles before their first "第": a name holding one would lose the rest.
    if (names.empty() || names.find("第") != std::string::npos) names = topItemName;
    // The stored day counts from 0 and the title from 1. A negative day is shown as the first.
    return names + "第" + std::to_string(std::max(0LL, day) + 1) + "天";
}

// Local midnight of the day holding the moment, so the result depends on the time zone of the
// machine.
long long SampleDataGenerator::dayStart(long long moment) {
    const std::time_t at = static_cast<std::time_t>(moment);
    std::tm local{};
    localtime_r(&at, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    // Lets mktime() work out whether summer time holds at midnight; the flag taken from the moment
    // itself could be wrong on the day the clocks change.
    local.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&local));
}

// Spreads a dice value evenly over the waking window: 0 gives its start, and 20000 of 40000 its
// middle. The clamp holds the dice to range - 1, so the end is not reached. Multiplying before
// dividing matters, as dice / range alone would be 0. The range must be positive and should be the
// one the dice was drawn with.
long long SampleDataGenerator::wakingTime(long long day, int dice, int range) {
    return day + kWakingFrom + (kWakingUntil - kWakingFrom) * std::clamp(dice, 0, range - 1) / range;
}

// Adds the seconds and, when the result falls in the night, carries the time spent there into the
// next waking window. Half an hour past kWakingUntil becomes half an hour past kWakingFrom on the
// following day. Time only moves forward, so a chain of calls, each starting from the last result,
// stays in order.
long long SampleDataGenerator::wakingAfter(long long moment, long long seconds) {
    long long at = moment + seconds;
    // Checks again after each shift, since a moved time may itself lie past the end of the window.
    for (;;) {
        const long long day = dayStart(at), time = at - day;
        if (time < kWakingFrom) {
            at = day + kWakingFrom + time;
        } else if (time > kWakingUntil) {
            // A day and a half after midnight is about noon of the next day, even when the day has
            // 23 or 25 hours; dayStart() then gives that day's true midnight.
            at = dayStart(day + kDay + kDay / 2) + kWakingFrom + (time - kWakingUntil);
        } else {
            return at;
        }
    }
}

// Each call advances state_, which must not start at 0: shifting and xoring zero gives zero for
// good.
unsigned SampleDataGenerator::next() {
    // xorshift: the same numbers on every machine, unlike the standard distributions.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// The order matters. Users need the categories and provinces, diaries and posts need the users,
// likes and feed need the ids of both, and the latest-record columns can be computed only once the
// articles are in.
void SampleDataGenerator::generate() {
    createSchema(db_);
    // Runs before the transaction starts, so its tables do not depend on the commit. A later run
    // finds them in place and skips the script.
    loadReferenceTables();
    SampleTransaction transaction(db_);
    loadItems();
    loadProvinces();
    makeUsers();
    makeDiaries();
    makePosts();
    SampleFeedbackPost::add(db_, data_->everyone.empty() ? 0 : data_->everyone.front(), daysBefore(30) + 10 * 3600);
    makeLikesAndMessages();
    makeFeed();
    // makeDiaries() leaves the four derived series columns NULL; this fills them for all series at
    // once.
    refreshSeriesLatest(db_, std::nullopt);
    // Written inside the transaction, so the version that isFilled() looks for becomes visible
    // together with the data.
    SampleStatement(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES ('generated', ?1), ('schema', ?2)")
        .with(std::to_string(scale_), kSchemaVersion)
        .run();
    transaction.commit();
}

void SampleDataGenerator::loadReferenceTables() {
    // The packaged hospital and doctor tables, exactly as the app ships them.
    SampleStatement query(db_, "SELECT count(*) FROM sqlite_master WHERE name = 'QVSHospitalBean'");
    // A count(*) gives one row even for no match, so the result of step() needs no test.
    query.step();
    if (query.integer(0) == 0) db_.exec(readFile(resourcesDir_ + "/local.sql"));
}

// Stores the catalogue as a tree of up to three levels. A category has parentId 0 and its own id
// as categoryId; items and their sub-items point to the level above but carry the id of the top
// category. The at() calls throw on a missing field, while a missing subList counts as empty.
void SampleDataGenerator::loadItems() {
    json catalogue = json::parse(readFile(resourcesDir_ + "/projectitem.json"));
    SampleStatement insert(db_, "INSERT OR REPLACE INTO items (itemId, itemName, parentId, categoryId) VALUES (?1, ?2, ?3, ?4)");
    for (const auto& category : catalogue.at("obj")) {
        Data::Category entry{category.at("itemId").get<long long>(), category.at("itemName").get<std::string>(), {}};
        // The one prepared statement serves each row, so it has to be reset before new values are
        // bound.
        insert.reset();
        insert.with(entry.id, entry.name, 0LL, entry.id).run();
        for (const auto& item : category.value("subList", json::array())) {
            const long long id = item.at("itemId").get<long long>();
            entry.items.emplace_back(id, item.at("itemName").get<std::string>());
            insert.reset();
            insert.with(id, entry.items.back().second, entry.id, entry.id).run();
            for (const auto& sub : item.value("subList", json::array())) {
                insert.reset();
                insert.with(sub.at("itemId").get<long long>(), sub.at("itemName").get<std::string>(), id, entry.id)
                    .run();
            }
        }
        data_->categories.push_back(std::move(entry));
    }
    // The catalogue's sign, the titles' sign and the titles themselves go into meta, the last as
    // JSON text. A missing sign is stored as an empty text.
    SampleStatement sign(db_, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
    sign.with("itemSign", catalogue.value("sign", "")).run();
    json titles = json::parse(readFile(resourcesDir_ + "/doctorhospitaltitle.json"));
    sign.reset();
    sign.with("titleSign", titles.value("sign", "")).run();
    sign.reset();
    sign.with("titles", titles.at("obj").dump()).run();
}

// A key opens a new province and the strings after it become its cities. Strings before the first
// key have no province to join and are dropped.
void SampleDataGenerator::loadProvinces() {
    std::string current;
    for (auto& [tag, text] : plistTokens(readFile(resourcesDir_ + "/ProvincesAndCities.plist"))) {
        if (tag == "key") {
            data_->provinces.push_back({text, {}});
        } else if (!data_->provinces.empty()) {
            data_->provinces.back().second.push_back(text);
        }
    }
    // makeUsers() draws an index into this list, so it must hold at least one entry.
    if (data_->provinces.empty()) data_->provinces.push_back({"北京", {"朝阳区"}});
}

// Makes a JSON array of name, width and height; a count of 0 gives "[]". No picture is stored
// here: the numbers that describe one go into its name through sampleName().
std::string SampleDataGenerator::picturesJson(int count, bool allowOrientation) {
    json pictures = json::array();
    for (int i = 0; i < count; ++i) {
        const bool portrait = below(3) != 0;
        // Two pictures in three are portrait, 480 to 640 wide; the others are 640 to 800 wide. The
        // height follows at 3:4 or 4:3, so a portrait 480 wide is 640 high and a landscape 640
        // wide is 480 high.
        const int width = portrait ? 480 + below(5) * 40 : 640 + below(5) * 40;
        const int height = portrait ? width * 4 / 3 : width * 3 / 4;
        // One picture in eight gets orientation 6 or 3, the rest 1. With allowOrientation false
        // the test stops early and uses up no random number.
        const int orientation = allowOrientation && below(8) == 0 ? (below(2) ? 6 : 3) : 1;
        pictures.push_back({{"name", SamplePictures::sampleName(next() % 100000, width, height, orientation)},
                            {"w", width},
                            {"h", height}});
    }
    return pictures.dump();
}

std::string SampleDataGenerator::paragraph(int sentences) {
    std::string text;
    for (int i = 0; i < sentences; ++i) {
        text += kSentences[below(static_cast<int>(kSentences.size()))];
        // Breaks the line after each fourth sentence: nine sentences get two breaks, after the
        // fourth and the eighth.
        if (i % 4 == 3) text += "<br/>";
    }
    // Now and then a web address, written as the app writes one: wrapped in a link.
    if (below(10) == 0) text += "详情可以看<a href=\"http://www.quvessa.cn/m/agreement\">http://www.quvessa.cn/m/agreement</a>";
    return text;
}

// Makes three groups of accounts sharing one password: hospitals and doctors from the packaged
// tables, under their own ids, then ordinary users to reach the total. Login phones are unique in
// the table, so each group has its own prefix: 1390000, 1390001 and the one of samplePhone().
void SampleDataGenerator::makeUsers() {
    // The client sends the digest and not the password, so the digest is what add() hashes for
    // each account.
    const std::string password = SampleAccounts::md5Upper(kSamplePassword);
    SampleStatement insert(db_,
                           "INSERT INTO users (userid, loginCode, password, type, nickname, headUrl, sex, age, province, "
                           "city, level, money, approve, status, introduction, openid, source, createTime, loginTime, "
                           "profile) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, ?7, ?8, ?9, ?10, ?11, ?12, 0, ?13, NULL, 0, "
                           "?14, 0, ?15)");
    auto add = [&](long long userid, const std::string& phone, int type, const std::string& name, int age,
                   const std::string& introduction, const json& profile, int approve) {
        const auto& [province, cities] = data_->provinces[below(static_cast<int>(data_->provinces.size()))];
        // A province without cities gives its own name as the city.
        const std::string city = cities.empty() ? province : cities[below(static_cast<int>(cities.size()))];
        insert.reset();
        insert
            .with(userid, phone, SampleAccounts::hashPassword(password), type, name,
                  SamplePictures::sampleName(next() % 100000, 200, 200, 1), age, province, city, 1 + below(15),
                  below(500), approve, introduction, daysBefore(250 + below(300)) + 10 * 3600, profile.dump())
            .run();
        data_->everyone.push_back(userid);
    };
    // At scale 100 this is 200 accounts, with up to 20 hospitals and 30 doctors. At scale 1 the
    // lower bounds hold: 12 accounts, 2 hospitals and 3 doctors, which leaves 7 ordinary users.
    const int total = std::max(12, 200 * scale_ / 100);
    const int hospitals = std::max(2, total / 10), doctors = std::max(3, total * 3 / 20);

    SampleStatement hospitalRows(db_, "SELECT hospitalId, hospitalName FROM QVSHospitalBean ORDER BY hospitalId LIMIT ?1");
    hospitalRows.with(hospitals);
    std::vector<std::pair<long long, std::string>> hospitalList;
    while (hospitalRows.step()) hospitalList.emplace_back(hospitalRows.integer(0), hospitalRows.text(1));
    for (std::size_t i = 0; i < hospitalList.size(); ++i) {
        const auto& [id, name] = hospitalList[i];
        json profile = {{"type", below(2) ? "民营整形美容医院" : "医疗美容门诊部"},
                        {"buildTime", std::to_string(1995 + below(20)) + "年"},
                        {"address", name + "院区一楼"},
                        {"businessHours", "09:00-18:00"}};
        // Starting at 1000 keeps the tail at four digits, so the first hospital logs in with
        // 13900001000.
        add(id, "1390000" + std::to_string(1000 + i), 2, name, 0, "专注医疗美容，安全第一。", profile, 1);
        data_->hospitals.push_back(id);
    }
    SampleStatement doctorRows(db_,
                               "SELECT d.doctorId, d.doctorName, d.hospitalId, h.hospitalName FROM QVSDoctorBean d "
                               "JOIN QVSHospitalBean h ON h.hospitalId = d.hospitalId WHERE d.hospitalId <= ?1 "
                               "ORDER BY d.doctorId LIMIT ?2");
    // The hospitals were taken in id order from the lowest, so the last id is an upper bound that
    // admits only doctors whose hospital has an account too. With no hospitals the bound is 0.
    doctorRows.with(hospitalList.empty() ? 0 : hospitalList.back().first, doctors);
    std::vector<std::tuple<long long, std::string, long long, std::string>> doctorList;
    while (doctorRows.step())
        doctorList.emplace_back(doctorRows.integer(0), doctorRows.text(1), doctorRows.integer(2), doctorRows.text(3));
    static const char* const positions[] = {"主任医师", "副主任医师", "主治医师", "医疗美容主诊医师"};
    for (std::size_t i = 0; i < doctorList.size(); ++i) {
        const auto& [id, name, hospitalId, hospitalName] = doctorList[i];
        const auto& category = data_->categories[below(static_cast<int>(data_->categories.size()))];
        json place = json::array({category.id});
        if (!category.items.empty()) place.push_back(category.items[0].first);
        json profile = {{"hospitalId", hospitalId},
                        {"hospitalName", hospitalName},
                        {"position", positions[below(4)]},
                        {"workTime", std::to_string(5 + below(20)) + "年"},
                        {"place", place}};
        add(id, "1390001" + std::to_string(1000 + i), 3, name, 35 + below(20), "从事整形外科工作多年。", profile, 1);
        data_->doctors.push_back(id);
    }
    // Counted from the rows actually found: when the packaged tables hold fewer hospitals or
    // doctors than asked for, ordinary users make up the difference.
    const int ordinary = total - static_cast<int>(hospitalList.size() + doctorList.size());
    for (int i = 0; i < ordinary; ++i) {
        std::string name = below(3) == 0 ? std::string(kSurnames[below(20)]) + kNickSecond[below(14)]
                                         : std::string(kNickFirst[below(14)]) + kNickSecond[below(14)];
        // The running number keeps the nicknames of ordinary users apart when the same words are
        // drawn twice.
        name += std::to_string(i + 1);
        // Draws among the first ten categories, so the catalogue must have at least that many.
        json profile = {{"beautifyWhere", json::array({data_->categories[below(10)].id})},
                        {"wantWhere", json::array({data_->categories[below(10)].id})}};
        // Id and phone run together: the first ordinary user is 100001 with 13800000000, the next
        // 100002 with 13800000001.
        add(kFirstUserId + i, samplePhone(i), 1, name, 18 + below(25), below(2) ? "记录变美的每一天" : "",
            profile, 0);
        data_->users.push_back(kFirstUserId + i);
    }
}

// Makes each series with its items, hospital, doctor and 1 to 30 records. The records are drawn
// into memory before anything of the series row is written, because the operation date depends on
// the day of the last one.
void SampleDataGenerator::makeDiaries() {
    SampleStatement series(db_,
                           "INSERT INTO series (gid, userid, operationTime, topItemId, topItemName, items, hospitalId, "
                           "hospitalName, doctorId, doctorName, price, beforePhotoes, createTime) VALUES (?1, ?2, ?3, "
                           "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    SampleStatement seriesItem(db_, "INSERT OR IGNORE INTO series_items (gid, itemId) VALUES (?1, ?2)");
    // Parameter 7 fills both createTime and commentTime, so a new record counts as last commented
    // when it was written.
    SampleStatement record(db_,
                           "INSERT INTO articles (aid, kind, userid, gid, title, content, photoes, createTime, "
                           "commentTime, day, pain, isPrivate, viewNum) VALUES (?1, 2, ?2, ?3, ?4, ?5, ?6, ?7, ?7, ?8, "
                           "?9, ?10, ?11)");
    SampleStatement doctorOf(db_, "SELECT doctorId, doctorName FROM QVSDoctorBean WHERE hospitalId = ?1 LIMIT 1");
    SampleStatement hospitalOf(db_, "SELECT hospitalId, hospitalName FROM QVSHospitalBean WHERE hospitalId = ?1");
    const int count = std::max(6, 300 * scale_ / 100);
    for (int n = 0; n < count; ++n) {
        const long long gid = n + 1;
        const long long owner = data_->users[below(static_cast<int>(data_->users.size()))];
        // Goes through the categories in turn instead of drawing one, so each gets a diary once
        // there are as many series as categories.
        const auto& category = data_->categories[n % data_->categories.size()];
        json items = json::array();
        seriesItem.reset();
        // The category is linked like an item, so series_items leads to the series from either id.
        seriesItem.with(gid, category.id).run();
        for (int k = 0, wanted = 1 + below(2); k < wanted && !category.items.empty(); ++k) {
            const auto& item = category.items[below(static_cast<int>(category.items.size()))];
            // A second draw of the same item is dropped, not repeated, so a series that wanted two
            // may end up with one. A category without items leaves the list empty, and
            // recordTitle() then uses the category name.
            if (std::any_of(items.begin(), items.end(), [&](const json& i) { return i["itemId"] == item.first; }))
                continue;
            items.push_back({{"itemId", item.first}, {"itemName", item.second}});
            seriesItem.reset();
            seriesItem.with(gid, item.first).run();
        }
        hospitalOf.reset();
        hospitalOf.with(1 + below(300));
        hospitalOf.step();
        const long long hospitalId = hospitalOf.integer(0);
        const std::string hospitalName = hospitalOf.text(1);
        doctorOf.reset();
        doctorOf.with(hospitalId);
        const bool hasDoctor = doctorOf.step();
        const int daysBack = below(300);
        const double price = static_cast<double>(2000 + below(60) * 500);
        const std::string beforePhotos = picturesJson(below(4), false);

        // The records first: the operation lies far enough back for the last of them, and the
        // floors under it, to come before the made day.
        struct Record {
            long long aid;
            int day;
            std::string content, photos;
            int time, pain, isPrivate, views;
        };
        std::vector<Record> rows;
        const int records = 1 + below(30);
        int day = 0;
        for (int r = 0; r < records; ++r) {
            Record row;
            // The first seven records follow each other by one or two days, later ones by one to
            // six. The day grows with each record, so aids and days rise together.
            day += 1 + below(r < 7 ? 2 : 6);
            row.aid = data_->nextAid++;
            row.day = day;
            // Pain fades by one for each six days and never drops below 1: day 1 gives 5 or 4, day
            // 13 gives 3 or 2, and day 30 gives 1.
            row.pain = std::max(1, 5 - day / 6 - below(2));
            // Each fifth record, starting with the first, may run to 12 sentences; the others have
            // at most 4.
            row.content = paragraph(1 + below(r % 5 == 0 ? 12 : 4));
            row.photos = picturesJson(1 + below(4), true);
            // Only a dice value for now. The date is not known yet, and wakingTime() below must be
            // given the same range of 40000.
            row.time = below(40000);
            row.isPrivate = below(20) == 0 ? 1 : 0;
            row.views = below(3000);
            rows.push_back(std::move(row));
        }
        // The last record falls 3 to 62 days before the made day. With day 40 and daysBack 130 the
        // operation lies 40 + 3 + 10 = 53 days back, and the last record 13.
        const long long operationTime = daysBefore(day + 3 + daysBack % 60);
        series.reset();
        series.with(gid, owner, operationTime, category.id, category.name, items.dump(), hospitalId, hospitalName);
        if (hasDoctor) {
            // Reads the row doctorOf still stands on, so that statement must not be stepped or
            // reset between its query and this point.
            series.bind(9, doctorOf.integer(0)).bind(10, doctorOf.text(1));
        } else {
            // Without a doctor the id is NULL and the name an empty text.
            series.bindNull(9).bind(10, "");
        }
        // Opened the morning of the operation.
        series.bind(11, price).bind(12, beforePhotos).bind(13, operationTime + 9 * 3600).run();
        data_->series.push_back(gid);

        const std::string itemsText = items.dump();
        // Half a day is added before dayStart(), so the record lands on the intended date even
        // when the clocks changed since the operation.
        for (const auto& row : rows) {
            const long long created =
                wakingTime(dayStart(operationTime + row.day * kDay + kDay / 2), row.time, 40000);
            record.reset();
            record
                .with(row.aid, owner, gid, recordTitle(itemsText, category.name, row.day), row.content, row.photos,
                      created, row.day, row.pain, row.isPrivate, row.views)
                .run();
            data_->records.push_back(row.aid);
            data_->recordTimes.push_back(created);
        }
    }
}

void SampleDataGenerator::makePosts() {
    SampleStatement post(db_,
                         "INSERT INTO articles (aid, kind, userid, gid, title, content, photoes, createTime, commentTime, "
                         "day, pain, viewNum, hightlight, istop) VALUES (?1, 1, ?2, 0, ?3, ?4, ?5, ?6, ?7, 0, 0, ?8, "
                         "?9, ?10)");
    SampleStatement comment(db_,
                            "INSERT INTO comments (cid, aid, userid, parentId, floor, content, photoes, touserid, "
                            "createTime) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // Adds floors with up to three replies each and returns the time of the last floor, or the
    // created time when there are none. Replies carry the cid of their floor as parentId and
    // repeat its number; they do not move the returned time.
    auto floorsOn = [&](long long aid, long long created, int floors) {
        long long last = created;
        for (int f = 1; f <= floors; ++f) {
            const long long cid = data_->nextCid++;
            // Ten minutes to under six hours after the floor before. Replies come at most three
            // minutes after their floor, so they stay ahead of the next one.
            last = wakingAfter(last, 600 + below(20000));
            comment.reset();
            comment.with(cid, aid, data_->everyone[below(static_cast<int>(data_->everyone.size()))], 0LL, f,
                         std::string(kComments[below(static_cast<int>(kComments.size()))]),
                         below(6) == 0 ? picturesJson(1, false) : std::string("[]"));
            comment.bindNull(8).bind(9, last).run();
            for (int s = 0, subs = below(4); s < subs; ++s) {
                comment.reset();
                comment.with(data_->nextCid++, aid, data_->everyone[below(static_cast<int>(data_->everyone.size()))],
                             cid, f, std::string(kComments[below(static_cast<int>(kComments.size()))]),
                             std::string("[]"));
                comment.bindNull(8).bind(9, wakingAfter(last, 60 * (s + 1))).run();
            }
        }
        return last;
    };
    const int count = std::max(20, 1000 * scale_ / 100);
    for (int n = 0; n < count; ++n) {
        const long long aid = data_->nextAid++;
        // Four days back at least: the floors' waking hours after it end before the made day.
        const long long postDay = daysBefore(4 + below(200));
        const long long created = wakingTime(postDay, below(80000), 80000);
        const long long author = data_->everyone[below(static_cast<int>(data_->everyone.size()))];
        post.reset();
        // One post in ten is marked hightlight, and the first three made are istop.
        post.with(aid, author, std::string(kPostTitles[below(static_cast<int>(kPostTitles.size()))]),
                  paragraph(1 + below(8)), picturesJson(below(4), true), created, created, below(5000),
                  below(10) == 0 ? 1 : 0, n < 3 ? 1 : 0)
            .run();
        const long long last = floorsOn(aid, created, below(9));
        // The time of the last floor is known only after the floors are made, so the row is
        // corrected here. A post without floors keeps its created time.
        SampleStatement(db_, "UPDATE articles SET commentTime = ?1 WHERE aid = ?2").with(last, aid).run();
        data_->posts.push_back(aid);
    }
    // Floors under some diary records too.
    for (std::size_t i = 0; i < data_->records.size(); i += 3) floorsOn(data_->records[i], data_->recordTimes[i], below(5));
}

void SampleDataGenerator::makeLikesAndMessages() {
    // The evening before the made day: after everything liked.
    const long long likedAt = daysBefore(1) + 20 * 3600;
    // Targets are drawn at random and may repeat for a user; OR IGNORE drops the second like
    // instead of failing on the primary key.
    SampleStatement like(db_, "INSERT OR IGNORE INTO likes (userid, kind, targetId, createTime) VALUES (?1, ?2, ?3, ?4)");
    for (long long user : data_->everyone) {
        for (int i = 0, count = below(12); i < count; ++i) {
            const bool record = below(2) == 0;
            // Both pools go under the kind "a", since records and posts share one range of aids.
            // Neither is empty here: at least six series have a record each, and at least twenty
            // posts are made.
            const auto& pool = record ? data_->records : data_->posts;
            like.reset();
            like.with(user, "a", pool[below(static_cast<int>(pool.size()))], likedAt).run();
        }
        // The test on nextCid avoids a draw from nothing when no comment exists. With nextCid at
        // 51 the draw gives ids from 1 to 50.
        for (int i = 0, count = below(4); i < count && data_->nextCid > 1; ++i) {
            like.reset();
            like.with(user, "c", 1LL + below(static_cast<int>(data_->nextCid - 1)), likedAt).run();
        }
    }
    // Every comment on somebody else's post or record tells its author; system notes for all.
    db_.exec(
        "INSERT INTO messages (userid, msgType, fromUserid, aid, cid, sourceCid, content, sourceContent, createTime, "
        "isRead) SELECT a.userid, CASE a.kind WHEN 2 THEN 2 ELSE 3 END, c.userid, c.aid, c.cid, 0, c.content, '', "
        "c.createTime, 1 FROM comments c JOIN articles a ON a.aid = c.aid WHERE c.parentId = 0 AND c.userid != "
        "a.userid ORDER BY c.createTime");
    // Covers replies: the message goes to the author of the floor, not of the article, with type 6
    // under a record and 4 under a post. sourceCid and sourceContent keep the floor that was
    // answered.
    db_.exec(
        "INSERT INTO messages (userid, msgType, fromUserid, aid, cid, sourceCid, content, sourceContent, createTime, "
        "isRead) SELECT p.userid, CASE a.kind WHEN 2 THEN 6 ELSE 4 END, c.userid, c.aid, c.cid, p.cid, c.content, "
        "p.content, c.createTime, 1 FROM comments c JOIN comments p ON p.cid = c.parentId JOIN articles a ON a.aid = "
        "c.aid WHERE c.userid != p.userid ORDER BY c.createTime");
    SampleStatement note(db_,
                         "INSERT INTO messages (userid, msgType, fromUserid, aid, cid, sourceCid, content, "
                         "sourceContent, createTime, isRead) VALUES (?1, 1, NULL, 0, 0, 0, ?2, '', ?3, ?4)");
    for (long long user : data_->everyone) {
        note.reset();
        // Sent at nine in the morning of the day before the made day; about half are left unread.
        note.with(user, std::string(kSystemMessages[below(3)]), daysBefore(1) + 9 * 3600, below(2)).run();
    }
}

void SampleDataGenerator::makeFeed() {
    SampleStatement card(db_, "INSERT INTO feed (position, type, targetId, url, title, link) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    const int cards = std::max(12, 60 * scale_ / 100);
    for (int i = 0; i < cards; ++i) {
        // The types take turns, 1 to 4 and over again: a post, a record, a page and a series. Only
        // the page card has a link; its target stays 0.
        const int type = 1 + i % 4;
        long long target = 0;
        std::string title, link;
        if (type == 1) {
            target = data_->posts[below(static_cast<int>(data_->posts.size()))];
            title = "社区热帖";
        } else if (type == 2) {
            target = data_->records[below(static_cast<int>(data_->records.size()))];
            title = "精选日记";
        } else if (type == 3) {
            title = "变美小课堂";
            link = "/m/agreement";
        } else {
            target = data_->series[below(static_cast<int>(data_->series.size()))];
            title = "热门日记本";
        }
        card.reset();
        card.with(i + 1, type, target, SamplePictures::sampleName(next() % 100000, 640, 320, 1), title, link).run();
    }
    // The banner leads to a series and a post as well as to pages, so that both advertisement
    // pictures of the feed open screens of the app.
    SampleStatement banner(db_, "INSERT INTO banner (position, type, targetId, url, title, link) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    static const char* const titles[] = {"夏季变美季", "新人指南", "安全变美公约", "日记达人评选"};
    static const int bannerTypes[] = {4, 1, 3, 3};
    for (int i = 0; i < 4; ++i) {
        long long target = 0;
        if (bannerTypes[i] == 4 && !data_->series.empty()) target = data_->series[below(static_cast<int>(data_->series.size()))];
        if (bannerTypes[i] == 1 && !data_->posts.empty()) target = data_->posts[below(static_cast<int>(data_->posts.size()))];
        // Ids start at 1, so 0 means that no target was found. Such an entry becomes type 3, a
        // page, which needs only the link that each banner row carries.
        const int type = target == 0 ? 3 : bannerTypes[i];
        banner.reset();
        banner.with(i + 1, type, target, SamplePictures::sampleName(next() % 100000, 640, 260, 1), std::string(titles[i]),
                    std::string("/m/agreement"))
            .run();
    }
}

}  // namespace qvs::sample
