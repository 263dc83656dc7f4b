/*
 * Checks a cache with two levels: a bounded dictionary in memory, owned by one instance, and a
 * domain in the user defaults, shared by the instances. Objects travel in three forms: plain JSON,
 * request data turned into text under the MD5 of its key, and beans archived with their class
 * name. Reads that go through both levels put what they find in the domain back into memory.
 * Several tests read with a fresh instance, whose memory is empty, so that the value can come from
 * nowhere but the domain.
 */
#include "basicframework/QVSDBFramework/QVSCacheManager.h"

#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanField.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempSandbox.h"

using nlohmann::json;

namespace {

struct CachedNoteBean : QVSBean {
    static constexpr std::string_view beanClassName = "QVSTestCachedNoteBean";
    static const QVSBeanClass& staticBeanClass()
    {
        static const QVSBeanClass table = QVSBeanClass::of<CachedNoteBean>({
            QVSBeanField::make("title", &CachedNoteBean::title),
            QVSBeanField::make("count", &CachedNoteBean::count),
            QVSBeanField::make("_draft", &CachedNoteBean::draft),
        });
        return table;
    }
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }

    std::optional<std::string> title;
    std::optional<std::int32_t> count;
    std::optional<std::string> draft;
};

struct QVSCacheManagerTest : ::testing::Test {
    // Built before SetUp and destroyed after TearDown, so both reloads run while the sandbox is in
    // place.
    qvs::test::TempSandbox sandbox;
    void SetUp() override { qvs::UserDefaults::standard().reload(); }
    void TearDown() override { qvs::UserDefaults::standard().reload(); }

    static std::vector<std::string> keys(const QVSCacheManager& cache)
    {
        std::vector<std::string> names;
        // The expected lists in the tests depend on the order in which the dictionary yields its
        // keys.
        for (const auto& [key, value] : cache.cacheDictionary().items())
            names.push_back(key);
        return names;
    }
};

}  // namespace

TEST_F(QVSCacheManagerTest, SettlesOneAboveTheBoundEvictingTheFirstKey)
{
    QVSCacheManager cache;
    EXPECT_EQ(cache.maxCount(), 10);
    cache.setMaxCacheCount(2);

    // After each store: the keys left. Nothing goes until the cache holds more than 2.
    const struct {
        const char* key;
        std::vector<std::string> after;
    } steps[] = {
        {"a", {"a"}},
        {"b", {"a", "b"}},
        {"c", {"a", "b", "c"}},
        {"d", {"b", "c", "d"}},
        {"e", {"c", "d", "e"}},
        {"d", {"d", "e"}},  // above the bound again: one goes even when the key is already there
    };
    for (const auto& step : steps) {
        // The size is checked before storing, which is why the cache settles at the bound plus
        // one: "c" arrives with 2 keys held and nothing goes, "d" arrives with 3 and pushes out
        // "a".
        cache.saveObjectToCacheWithObject(json(44.5), step.key);
        EXPECT_EQ(keys(cache), step.after) << "after storing " << step.key;
    }
    EXPECT_EQ(cache.getObjectFromCacheForKey("d"), json(44.5));
}

TEST_F(QVSCacheManagerTest, ListBoundSettlesAt101)
{
    QVSCacheManager cache;
    cache.setMaxCacheCount(100);
    for (int row = 0; row < 500; ++row)
        cache.saveObjectToCacheWithObject(json(row), "row" + std::to_string(row));
    // row100 still finds 100 keys and makes 101; each later row removes one key and adds one.
    EXPECT_EQ(cache.cacheDictionary().size(), 101u);
    EXPECT_EQ(cache.getObjectFromCacheForKey("row499"), json(499));
}

TEST_F(QVSCacheManagerTest, NothingOrAnEmptyKeyStoresNothingButStillEvicts)
{
    QVSCacheManager cache;
    cache.setMaxCacheCount(1);
    cache.saveObjectToCacheWithObject(json(1), "a");
    cache.saveObjectToCacheWithObject(json(2), "b");
    // Two keys with a bound of 1 is the state in which the next call must evict.
    ASSERT_EQ(keys(cache), (std::vector<std::string>{"a", "b"}));

    // Eviction does not wait for a storable object: "a" goes though null adds nothing.
    cache.saveObjectToCacheWithObject(json(nullptr), "c");
    EXPECT_EQ(keys(cache), (std::vector<std::string>{"b"}));
    // One key is not more than the bound of 1, so this call evicts nothing.
    cache.saveObjectToCacheWithObject(json(3), "");
    EXPECT_EQ(keys(cache), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(cache.getObjectFromCacheForKey("").is_null());
    EXPECT_TRUE(cache.getObjectFromCacheForKey("missing").is_null());
}

TEST_F(QVSCacheManagerTest, MemoryWarningEmptiesMemoryButNotTheDomain)
{
    QVSCacheManager cache;
    cache.saveNormalObjectToCacheAndLocalWithObject(json("kept"), "k");
    // The next check needs the cache to have reacted by the time post returns.
    qvs::NotificationCenter::defaultCenter().post(qvs::kApplicationDidReceiveMemoryWarningNotification);

    EXPECT_TRUE(cache.cacheDictionary().empty());
    EXPECT_EQ(cache.getNormalObjectFromLocalForKey("k"), json("kept"));
    // Read through: found in the domain and put back into memory.
    EXPECT_EQ(cache.getNormalObjectFromCacheThenLocalForKey("k"), json("kept"));
    EXPECT_EQ(cache.getObjectFromCacheForKey("k"), json("kept"));

    cache.removeAllObject();
    EXPECT_TRUE(cache.cacheDictionary().empty());
    EXPECT_FALSE(qvs::UserDefaults::standard().persistentDomainForName(QVSCacheManager::domainName()).has_value());
}

TEST_F(QVSCacheManagerTest, DestroyedCacheStopsObserving)
{
    auto& center = qvs::NotificationCenter::defaultCenter();
    // The checks count from this number, so observers registered elsewhere do not disturb them.
    std::size_t before = center.observerCount(qvs::kApplicationDidReceiveMemoryWarningNotification);
    {
        QVSCacheManager cache;
        EXPECT_EQ(center.observerCount(qvs::kApplicationDidReceiveMemoryWarningNotification), before + 1);
    }
    EXPECT_EQ(center.observerCount(qvs::kApplicationDidReceiveMemoryWarningNotification), before);
    // Posting again would call into a destroyed cache if its observer were still registered.
    center.post(qvs::kApplicationDidReceiveMemoryWarningNotification);
}

TEST_F(QVSCacheManagerTest, DomainIsSharedByInstancesAndNamedAfterTheBundle)
{
    EXPECT_EQ(QVSCacheManager::domainName(), "com.quvessa.app.QVSCacheManager");
    QVSCacheManager first;
    first.saveNormalObjectToLocalWithObject(json({{"n", 1}}), "shared");
    first.saveNormalObjectToLocalWithObject(json(nullptr), "skipped");
    first.saveNormalObjectToLocalWithObject(json(1), "");

    QVSCacheManager second;
    EXPECT_EQ(second.getNormalObjectFromLocalForKey("shared"), json({{"n", 1}}));
    EXPECT_TRUE(second.getNormalObjectFromLocalForKey("skipped").is_null());
    auto domain = qvs::UserDefaults::standard().persistentDomainForName(QVSCacheManager::domainName());
    ASSERT_TRUE(domain);
    // Three saves, one entry: null and the empty key were both turned away.
    EXPECT_EQ(domain->size(), 1u);

    second.removeObjectForKey("shared");
    // Removal through one instance is seen by the other, because the domain belongs to the user
    // defaults and not to an instance.
    EXPECT_TRUE(first.getLocalObjectInDomain("shared").is_null());
}

TEST_F(QVSCacheManagerTest, RequestDataRoundTripsThroughTheDomainOnAFreshInstance)
{
    const json reply = {{"code", 0}, {"obj", {{"listData", {1, 2, "三"}}, {"hasNext", true}}}};
    {
        QVSCacheManager cache;
        cache.saveRequestDataToLocalWithObject(reply, "/api/list?page=1");
    }
    // Stored under the MD5 of the key, with its line breaks marked.
    std::string key = QVSCacheManager::keyForMD5("/api/list?page=1");
    EXPECT_EQ(key.size(), 32u);
    QVSCacheManager reader;
    json stored = reader.getLocalObjectInDomain(key);
    ASSERT_TRUE(stored.is_string());
    EXPECT_EQ(stored.get<std::string>().find('\n'), std::string::npos);
    // The reply is written over several lines, so at least one mark must be present.
    EXPECT_NE(stored.get<std::string>().find("#&@"), std::string::npos);

    EXPECT_EQ(reader.getRequestDataForKey("/api/list?page=1"), reply);
    EXPECT_TRUE(reader.getRequestDataForKey("other").is_null());
    EXPECT_TRUE(reader.getRequestDataForKey("").is_null());
}

TEST_F(QVSCacheManagerTest, RequestDataRoundTripsTextsThatHoldTheLineBreakMark)
{
    // These texts hold the mark themselves, whole or in pieces. Turning every mark back into a
    // line break would put a raw line break inside a JSON string, which the parser rejects, so a
    // mark that came from the data has to be told from one that replaced a line break.
    const json texts[] = {
        "#&@",
        "a#&@b\nc",
        "#&@#&@#&&@@",
        json::array({"#", "&@", "##&@@"}),
        {{"key#&@", {{"content", "第一行\n第二行 #&@ 完"}}}},
    };
    for (const auto& object : texts) {
        SCOPED_TRACE(object.dump());
        {
            QVSCacheManager writer;
            writer.saveRequestDataToLocalWithObject(object, "/api/detail");
            writer.saveRequestDataToCacheWithObject(object, "/api/memory");
            EXPECT_EQ(writer.getRequestDataForKey("/api/memory"), object);
        }
        // A new temporary instance has nothing in memory, so this reads the stored text.
        EXPECT_EQ(QVSCacheManager().getRequestDataForKey("/api/detail"), object);
    }

    // Text stored with every line break written as the mark, as earlier versions left it, still reads.
    const json reply = {{"code", 0}, {"obj", {{"title", "美"}}}};
    std::string legacy = reply.dump(2);
    // Searching on from the same place is enough, as the mark that now stands there holds no line
    // break.
    for (std::size_t at = legacy.find('\n'); at != std::string::npos; at = legacy.find('\n', at))
        legacy.replace(at, 1, "#&@");
    QVSCacheManager reader;
    // Saved as a plain object to keep the text exactly as built here; the request call would
    // encode it again.
    reader.saveNormalObjectToLocalWithObject(legacy, QVSCacheManager::keyForMD5("/api/old"));
    EXPECT_EQ(reader.getRequestDataForKey("/api/old"), reply);
}

TEST_F(QVSCacheManagerTest, RequestDataInMemoryAndBareValues)
{
    QVSCacheManager cache;
    cache.saveRequestDataToCacheWithObject(json(42), "answer");
    // What lies in memory is the text "42", not the number; reading parses it back.
    EXPECT_EQ(cache.getObjectFromCacheForKey(QVSCacheManager::keyForMD5("answer")), json("42"));
    EXPECT_EQ(cache.getRequestDataForKey("answer"), json(42));

    // A stored text that is not JSON reads as nothing.
    cache.saveNormalObjectToLocalWithObject(json("{broken"), QVSCacheManager::keyForMD5("broken"));
    EXPECT_TRUE(cache.getRequestDataForKey("broken").is_null());
}

// Request data reads back as the reply to its key: its lists bounded, and a reply with a member
// nothing reads, nested past the reply's budget (lists of 60 empty objects, three deep), is none.
TEST_F(QVSCacheManagerTest, RequestDataReadsBackWithinItsReplysBudget)
{
    const json sixty = json(std::vector<json>(60, json::object()));
    const json reply = {{"code", 0}, {"obj", {{"listData", std::vector<json>(100, json{{"aid", 1}})}}}};
    json padded = reply;
    // Adds 60 × 60 × 60 = 216000 empty objects in a member beside the usual "code" and "obj".
    padded["pad"] = json(std::vector<json>(60, json(std::vector<json>(60, sixty))));
    QVSCacheManager writer;
    writer.saveRequestDataToLocalWithObject(reply, "/api/beautify/list/1?page=1");
    writer.saveRequestDataToLocalWithObject(padded, "/api/beautify/list/2");
    QVSCacheManager reader;
    const json page = reader.getRequestDataForKey("/api/beautify/list/1?page=1");
    ASSERT_TRUE(page.is_object());
    // The 100 stored items come back cut to the limit.
    EXPECT_EQ(page["obj"]["listData"].size(), qvs::limits::kMaxListItems);
    // The whole reply is refused, although its "obj" is the same as the accepted one's.
    EXPECT_TRUE(reader.getRequestDataForKey("/api/beautify/list/2").is_null());
}

TEST(QVSCacheManagerKeys, Md5IsLowerCaseHexOfTheUtf8Bytes)
{
    EXPECT_EQ(QVSCacheManager::keyForMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(QVSCacheManager::keyForMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Every UTF-8 byte counts, not a UTF-16 length.
    EXPECT_EQ(QVSCacheManager::keyForMD5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST_F(QVSCacheManagerTest, CustomObjectsAreArchivedBeans)
{
    CachedNoteBean note;
    note.title = "术后第3天";
    note.count = 7;
    note.draft = "草稿";
    {
        QVSCacheManager cache;
        cache.saveCustomObjectToCacheAndLocalWithObject(&note, "note");
        cache.saveCustomObjectToLocalWithObject(nullptr, "none");
    }
    QVSCacheManager cache;
    // The writer is gone, so the bean is rebuilt from the domain and returned as a pointer to its
    // base; the cast proves that the archive led to the right class.
    auto restored = std::dynamic_pointer_cast<CachedNoteBean>(cache.getCustomObjectFromCacheThenLocalForKey("note"));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title, note.title);
    EXPECT_EQ(restored->count, note.count);
    EXPECT_EQ(restored->draft, note.draft);
    EXPECT_FALSE(cache.getObjectFromCacheForKey("note").is_null());
    EXPECT_EQ(cache.getCustomObjectFromLocalForKey("none"), nullptr);
    // A class name with no registered table and a value that is no archive both give null instead
    // of failing.
    EXPECT_EQ(QVSCacheManager::unarchive(json({{"class", "NoSuchBean"}})), nullptr);
    EXPECT_EQ(QVSCacheManager::unarchive(json("garbage")), nullptr);
}
