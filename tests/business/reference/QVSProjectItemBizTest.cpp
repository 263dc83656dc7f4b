/*
 * Exercises the project item and doctor/hospital title catalogues from request to reader. A check
 * sends the stored sign to a local API server, and an accepted reply is written below the
 * sandbox's document path, with its sign and version kept in the user defaults. The readers then
 * take that copy or fall back to the packaged one. Replies arrive on the main loop while kept
 * copies are parsed on another thread, so the fixture's check() waits for both before a test looks
 * at files, keys or lists.
 */
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/reference/QVSKeptCatalogue.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "business/reference/QVSProjectItemRequest.h"
#include "business/reference/QVSUpdateResourcesHandler.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "tests/support/ApiServerTest.h"
#include "tests/support/RunLoopPump.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

constexpr char kItemPath[] = "/api/item/all";
constexpr char kTitlePath[] = "/api/hospital/type/all";

// The second category has a null subList on purpose: the readers must turn it into an empty list,
// while the kept file must still hold the null.
const json kTwoNodes = json::parse(R"({"code":0,"sign":"s2","message":null,"obj":[
    {"itemId":1,"itemName":"眼部","subList":[{"itemId":11,"itemName":"双眼皮","subList":[]}]},
    {"itemId":2,"itemName":"鼻部","subList":null}]})");

const json kTitles = json::parse(R"({"code":0,"sign":"t1","obj":{
    "doctorPosition":["主任医师","主治医师"],"hospitalType":["公立医院"]}})");

// The business object, the sandbox paths and the user defaults are shared by the whole process, so
// the fixture resets the latter two on both sides of a test. The base's SetUp runs first and its
// TearDown last, which keeps its environment in place during those resets.
class ProjectItemBizTest : public qvs::test::ApiServerTest {
protected:
    void SetUp() override
    {
        ApiServerTest::SetUp();
        qvs::UserDefaults::standard().reload();
        QVSSandbox::resetForTesting();
        // Points at the list that collects server error notifications. Tests expect it to stay
        // empty, because these background checks must fail without telling the user.
        toasts = &observe(QVSServerErrorNotification);
    }
    void TearDown() override
    {
        // The catalogue reads the test asked for end with it, not in the next test's sandbox.
        QVSKeptCatalogue::waitForReads();
        QVSSandbox::resetForTesting();
        qvs::UserDefaults::standard().reload();
        ApiServerTest::TearDown();
    }

    QVSProjectItemBiz& biz() { return QVSProjectItemBiz::shareInstance(); }

    // Runs checks to their end: both engines' operations answered on the main loop, and what
    // they keep written and parsed on the catalogues' reading thread.
    void check(const std::function<void()>& start, std::size_t requests = 1)
    {
        // Requests are counted from here, so those of an earlier check in the same test cannot end
        // the wait too soon.
        std::size_t before = server.requestCount();
        start();
        auto& client = *QVSNetworkManager::defaultManager().shareNetworkEngine().networkEngine;
        // Both conditions are needed. The operation count may be zero before a request has
        // started, and the request count is reached while its reply is still being handled.
        ASSERT_TRUE(qvs::test::pumpUntil(
            [&] { return server.requestCount() >= before + requests && client.operationCount() == 0; }, qvs::test::kHangGuardSeconds));
        // Has to follow the pump, since it is the handling of a reply that gives the reading
        // thread its work.
        QVSKeptCatalogue::waitForReads();
    }
    void checkItems() { check([this] { biz().checkProjectItemUpdate(); }); }
    void checkTitles() { check([this] { biz().checkDoctorHospitalTitleUpdate(); }); }

    static std::string itemFile() { return QVSSandbox::docPath() + "/projectItem/projectitem.json"; }
    static std::string titleFile() { return QVSSandbox::docPath() + "/doctorhospitaltitle/doctorhospitaltitle.json"; }
    // Gives null for a file that cannot be read and a discarded value for broken JSON, so a
    // comparison with an expected catalogue fails instead of throwing.
    static json fileContent(const std::string& path)
    {
        auto text = qvs::readWholeFile(path);
        return text ? json::parse(*text, nullptr, false) : json();
    }
    static std::optional<json> stored(const char* key) { return qvs::UserDefaults::standard().objectForKey(key); }

    // A downloaded copy in place, as an earlier launch would have left it.
    static void seedDownloaded(const std::string& file, const std::string& text, const char* signKey,
                               const char* versionKey, const json& sign)
    {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ASSERT_TRUE(qvs::writeFileAtomically(file, text));
        qvs::UserDefaults::standard().setObject(signKey, sign);
        // Version "1" is what lets the readers take the downloaded copy. The same file under "0"
        // is passed over for the packaged one.
        qvs::UserDefaults::standard().setString(versionKey, "1");
    }

    static std::vector<std::string> names(const QVSProjectItemBiz::Items& items)
    {
        std::vector<std::string> names;
        for (const auto& item : items)
            names.push_back(item->itemName);
        return names;
    }
    static std::vector<std::string> packagedCategoryNames()
    {
        auto path = qvs::Bundle::main().pathForResource("projectitem", "json");
        std::vector<std::string> names;
        json catalogue = json::parse(*qvs::readWholeFile(*path));
        for (const auto& node : catalogue["obj"])
            names.push_back(node["itemName"]);
        return names;
    }

    std::vector<json>* toasts = nullptr;
};

}  // namespace

TEST_F(ProjectItemBizTest, FirstLaunchSendsEmptySignsAndReadsThePackagedCopies)
{
    // Two requests are awaited because one updateResources() call starts both the item check and
    // the title check.
    check([] { QVSUpdateResourcesHandler::defaultHandler().updateResources(); }, 2);

    // The two checks run at once, so they may reach the server in either order.
    ASSERT_EQ(server.requestCount(), 2u);
    for (const char* path : {kItemPath, kTitlePath}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(server.requestsTo(path).size(), 1u);
        // The parameter has to be present and empty, not left out, when no sign is stored.
        // hasQuery tells these two cases apart, which comparing the value alone might not.
        EXPECT_TRUE(server.requestTo(path).hasQuery("sign"));
        EXPECT_EQ(server.requestTo(path).query("sign"), "");
    }
    EXPECT_TRUE(toasts->empty()) << "the unprogrammed 404s fail silently";

    auto items = biz().getProjectItems();
    // With both requests answered by 404 nothing was downloaded, so the lists can only come from
    // the bundle.
    EXPECT_EQ(names(items), packagedCategoryNames());
    EXPECT_FALSE(biz().getDoctorTitles().empty());
    EXPECT_FALSE(biz().getHospitalTypes().empty());
}

TEST_F(ProjectItemBizTest, ItemReplyWithNodesReplacesTheCopyAndStoresSignAndVersion)
{
    server.on("GET", kItemPath, FixtureReply::json(kTwoNodes.dump()));
    checkItems();

    // The comparison covers members the readers have no use for, such as the null message and the
    // null subList.
    EXPECT_EQ(fileContent(itemFile()), kTwoNodes) << "the whole reply is kept";
    EXPECT_EQ(stored(QVSProjectItemSign), json("s2"));
    EXPECT_EQ(stored(QVSProjectItemVersionKey), json("1"));
    // The exclusion is set on the folder, not on the file, which is replaced by later downloads.
    EXPECT_TRUE(qvs::Device::isExcludedFromBackup(QVSSandbox::docPath() + "/projectItem"));

    auto items = biz().getProjectItems();
    EXPECT_EQ(names(items), (std::vector<std::string>{"眼部", "鼻部"}));
    ASSERT_EQ(items[0]->subList.size(), 1u);
    EXPECT_EQ(items[0]->subList[0]->itemId, 11);
    EXPECT_TRUE(items[1]->subList.empty());

    // The next check sends the stored sign; a reply without one keeps it.
    server.on("GET", kItemPath, FixtureReply::json(R"({"code":0,"obj":[{"itemId":3,"itemName":"胸部"}]})"));
    checkItems();
    // Requests are numbered from 0, so this is the second check. Its reply replaces the file
    // although it has no sign, and "s2" stays stored.
    EXPECT_EQ(server.request(1).query("sign"), "s2");
    EXPECT_EQ(stored(QVSProjectItemSign), json("s2"));
    EXPECT_EQ(names(biz().getProjectItems()), std::vector<std::string>{"胸部"});
}

TEST_F(ProjectItemBizTest, ItemRepliesThatChangeNothing)
{
    const std::string previous = kTwoNodes.dump();
    seedDownloaded(itemFile(), previous, QVSProjectItemSign, QVSProjectItemVersionKey, "old");
    // Covers the ways an item reply is turned down: an empty, null or missing "obj", a code other
    // than 0, an "obj" that is no array, a root that is no object, text that is no JSON, and an
    // HTTP error. Most carry the sign "new", so storing the sign without replacing the file would
    // show up below.
    const FixtureReply replies[] = {
        FixtureReply::json(R"({"code":0,"sign":"new","obj":[]})"),
        FixtureReply::json(R"({"code":0,"sign":"new","obj":null})"),
        FixtureReply::json(R"({"code":0,"sign":"new"})"),
        FixtureReply::json(R"({"code":3,"sign":"new","obj":[{"itemId":1}],"message":"no"})"),
        FixtureReply::json(R"({"code":0,"sign":"new","obj":{"itemId":1}})"),
        FixtureReply::json(R"(["code",0])"),
        FixtureReply::text("<html>busy</html>"),
        FixtureReply::withStatus(500),
    };
    for (const auto& reply : replies) {
        server.on("GET", kItemPath, reply);
        checkItems();
        // Compared as text, not as parsed JSON, so even rewriting the same catalogue in another
        // layout would fail.
        EXPECT_EQ(qvs::readWholeFile(itemFile()), previous) << reply.body;
        EXPECT_EQ(stored(QVSProjectItemSign), json("old")) << reply.body;
    }
    // The first request is enough to show that the seeded sign is sent; the loop has already shown
    // that it never changes.
    EXPECT_EQ(server.request(0).query("sign"), "old");
    EXPECT_TRUE(toasts->empty());
}

// Titles follow another rule than items. A reply with the stored sign is ignored even if its lists
// differ, and an "obj" without lists is accepted under a new sign, whereas an item reply with an
// empty array changes nothing. The steps build on one another, so their order matters: the file
// and sign left by one are the starting point of the next.
TEST_F(ProjectItemBizTest, TitleSignDecidesWhetherTheCopyIsReplaced)
{
    server.on("GET", kTitlePath, FixtureReply::json(kTitles.dump()));
    checkTitles();
    EXPECT_EQ(fileContent(titleFile()), kTitles);
    EXPECT_EQ(stored(QVSDoctorHospitalTitleSign), json("t1"));
    EXPECT_EQ(stored(QVSDoctorHospitalTitleVersionKey), json("1"));
    EXPECT_EQ(biz().getDoctorTitles(), (std::vector<std::string>{"主任医师", "主治医师"}));
    EXPECT_EQ(biz().getHospitalTypes(), std::vector<std::string>{"公立医院"});

    // The same sign keeps the file, whatever the lists say.
    server.on("GET", kTitlePath,
              FixtureReply::json(R"({"code":0,"sign":"t1","obj":{"doctorPosition":["院长"],"hospitalType":[]}})"));
    checkTitles();
    EXPECT_EQ(server.request(1).query("sign"), "t1");
    EXPECT_EQ(fileContent(titleFile()), kTitles);

    // No sign in the reply: replaced, the stored sign stays.
    server.on("GET", kTitlePath, FixtureReply::json(R"({"code":0,"obj":{"doctorPosition":["院长"]}})"));
    checkTitles();
    EXPECT_EQ(biz().getDoctorTitles(), std::vector<std::string>{"院长"});
    // The reply had no "hospitalType" at all. The old list is not carried over, because the file
    // is replaced as a whole and not merged.
    EXPECT_TRUE(biz().getHospitalTypes().empty());
    EXPECT_EQ(stored(QVSDoctorHospitalTitleSign), json("t1"));

    // Refused replies change nothing, a new sign with an "obj" that holds no lists included.
    for (const char* body : {R"({"code":1,"sign":"t3","obj":{}})", R"({"code":0,"sign":"t3"})",
                             R"({"code":0,"sign":"t3","obj":null})", R"({"code":0,"sign":"t3","obj":["院长"]})"}) {
        // All four carry the sign "t3", which differs from the stored "t1". They are therefore
        // refused for their code or the type of "obj", not for a sign that is already known.
        server.on("GET", kTitlePath, FixtureReply::json(body));
        checkTitles();
        EXPECT_EQ(stored(QVSDoctorHospitalTitleSign), json("t1")) << body;
        EXPECT_EQ(biz().getDoctorTitles(), std::vector<std::string>{"院长"}) << body;
    }

    // A new sign with an empty "obj" passes and empties both lists.
    server.on("GET", kTitlePath, FixtureReply::json(R"({"code":0,"sign":"t2","obj":{}})"));
    checkTitles();
    EXPECT_EQ(stored(QVSDoctorHospitalTitleSign), json("t2"));
    // Empty lists here mean that the downloaded copy was used: the packaged one would have given
    // titles.
    EXPECT_TRUE(biz().getDoctorTitles().empty());
    EXPECT_TRUE(toasts->empty());
}

TEST_F(ProjectItemBizTest, FailedWriteKeepsThePreviousCopyAndKeys)
{
    const std::string previous = kTwoNodes.dump();
    seedDownloaded(itemFile(), previous, QVSProjectItemSign, QVSProjectItemVersionKey, "s2");
    // Done while files can still grow, because the limit set below holds for the whole process and
    // not just for the catalogue's file.
    qvs::UserDefaults::standard().synchronize();
    server.on("GET", kItemPath,
              FixtureReply::json(R"({"code":0,"sign":"s9","obj":[{"itemId":9,"itemName":"一个很长的新目录"}]})"));

    // Files can grow to a few bytes only: the new copy cannot be written.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards. Sockets are not subject to it, so the exchange with the server
    // still works.
    tiny.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    checkItems();
    // Put back before the expectations, so that reading the results and reporting a failure run
    // under normal conditions.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(qvs::readWholeFile(itemFile()), previous);
    EXPECT_EQ(stored(QVSProjectItemSign), json("s2"));
    EXPECT_EQ(names(biz().getProjectItems()), (std::vector<std::string>{"眼部", "鼻部"}));
    std::size_t leftovers = 0;
    // Adds 1 for each entry with another name than the catalogue's. A temporary file left by the
    // failed write would be counted here.
    for (const auto& entry : std::filesystem::directory_iterator(QVSSandbox::docPath() + "/projectItem"))
        leftovers += entry.path().filename() != "projectitem.json";
    EXPECT_EQ(leftovers, 0u) << "no temporary file is left behind";
}

TEST_F(ProjectItemBizTest, UnusableDownloadedCopiesFallBackToThePackagedOnes)
{
    struct Case {
        const char* label;
        // An empty string is a different case: the file is there and holds nothing.
        std::optional<std::string> file;  // nothing: the folder without its file
        bool folder;
        const char* version;
    };
    // In the first four rows the content is at fault, in the next two the file is absent. The last
    // row has a perfectly readable catalogue, so there the version alone must turn the reader to
    // the packaged copy.
    const Case cases[] = {
        {"not JSON", "{\"code\":0,\"obj\":[{\"itemId\"", true, "1"},
        {"refused", R"({"code":5,"obj":[{"itemId":1,"itemName":"x"}]})", true, "1"},
        {"not a dictionary", R"([{"itemId":1,"itemName":"x"}])", true, "1"},
        {"empty file", "", true, "1"},
        {"folder without file", std::nullopt, true, "1"},
        {"version 1 without folder", std::nullopt, false, "1"},
        {"whole copy but version 0", kTwoNodes.dump(), true, "0"},
    };
    const auto packaged = packagedCategoryNames();
    for (const auto& c : cases) {
        // Clears what the previous row left. Otherwise the rows without a file would read an older
        // one and prove nothing.
        std::filesystem::remove_all(QVSSandbox::docPath() + "/projectItem");
        if (c.folder)
            std::filesystem::create_directories(QVSSandbox::docPath() + "/projectItem");
        if (c.file) {
            ASSERT_TRUE(qvs::writeFileAtomically(itemFile(), *c.file));
        }
        qvs::UserDefaults::standard().setString(QVSProjectItemVersionKey, c.version);
        EXPECT_EQ(names(biz().getProjectItems()), packaged) << c.label;
    }

    // The same for the titles: a corrupt copy gives the packaged lists.
    seedDownloaded(titleFile(), "{\"code\":0,\"obj\":{\"doctorPos", QVSDoctorHospitalTitleSign,
                   QVSDoctorHospitalTitleVersionKey, "t1");
    // The expected lists are read from the bundle rather than written out here, so editing the
    // packaged titles does not break the test.
    auto path = qvs::Bundle::main().pathForResource("doctorhospitaltitle", "json");
    auto packagedTitles = json::parse(*qvs::readWholeFile(*path))["obj"];
    EXPECT_EQ(json(biz().getDoctorTitles()), packagedTitles["doctorPosition"]);
    EXPECT_EQ(json(biz().getHospitalTypes()), packagedTitles["hospitalType"]);
}

// A catalogue of thousands, from the server or a kept copy, reads as its reply's bounds keep it:
// the picker's levels show a page each.
TEST_F(ProjectItemBizTest, ACatalogueOfThousandsKeepsAPageOfEachLevel)
{
    // Category ids run from 0 to 9972 and the item ids start at 100000, so none is used twice.
    // Only the first category gets a long list of its own, which shows that the bound is applied
    // at the second level as well.
    json categories = json::array();
    for (int i = 0; i < 9973; ++i)
        categories.push_back({{"itemId", i}, {"itemName", "类" + std::to_string(i)}, {"subList", json::array()}});
    json items = json::array();
    for (int i = 0; i < 500; ++i)
        items.push_back({{"itemId", 100000 + i}, {"itemName", "项"}});
    categories[0]["subList"] = items;
    const json reply = {{"code", 0}, {"sign", "big"}, {"obj", categories}};
    const std::size_t page = qvs::limits::kMaxListItems;

    seedDownloaded(itemFile(), reply.dump(), QVSProjectItemSign, QVSProjectItemVersionKey, "s");
    auto kept = biz().getProjectItems();
    ASSERT_EQ(kept.size(), page);
    EXPECT_EQ(kept[0]->subList.size(), page);
    // The bound keeps the head of the list in its order: index 59 still holds the category
    // generated with number 59.
    EXPECT_EQ(kept[59]->itemName, "类59");

    // With the seeded file gone, the second half can only see what the check downloads. It shows
    // that the bound is applied before writing, where the first half showed it for reading.
    std::filesystem::remove(itemFile());
    server.on("GET", kItemPath, FixtureReply::json(reply.dump()));
    checkItems();
    EXPECT_EQ(fileContent(itemFile())["obj"].size(), page) << "the copy kept is the reply as bounded";
    QVSKeptCatalogue::waitForReads();
    EXPECT_EQ(biz().getProjectItems().size(), page);
}

// A kept copy that no longer reads within its reply's bounds (a reply kept whole by an earlier
// version, with a member nothing reads nested past the budget) is forgotten with its sign before
// the check: sent, the sign would have the server answer that the copy is current, and the
// packaged copy would stay in use for good. The server sends the whole catalogue, which replaces it.
TEST_F(ProjectItemBizTest, APaddedKeptCatalogueIsReplacedByTheNextHonestReply)
{
    // 60 x 60 x 60 empty objects, three lists deep: each list within the bound on one.
    auto sixtyOf = [](const std::string& element) {
        // Starts with one element and appends 59 more. Applied three times to "{}" it gives 60 x
        // 60 x 60 = 216,000 objects in about 655,000 characters, while no single list has more
        // than 60 entries. A bound on list length alone would let this through.
        std::string list = "[" + element;
        for (int i = 1; i < 60; ++i)
            list += "," + element;
        return list + "]";
    };
    const std::string pad = sixtyOf(sixtyOf(sixtyOf("{}")));
    // In this notation a list of pairs that start with a string becomes an object, and braces
    // around a single string become an array of one. Both members of "obj" are thus arrays, as in
    // a server reply.
    const json titles = {{"code", 0}, {"sign", "t1"}, {"obj", {{"doctorPosition", {"院长"}}, {"hospitalType", {"私立"}}}}};
    struct Case {
        const char* name;
        const char* path;
        std::string file;
        const char* signKey;
        const char* versionKey;
        json honest;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"items", kItemPath, itemFile(), QVSProjectItemSign, QVSProjectItemVersionKey, kTwoNodes,
         [this] { biz().checkProjectItemUpdate(); }},
        {"titles", kTitlePath, titleFile(), QVSDoctorHospitalTitleSign, QVSDoctorHospitalTitleVersionKey, titles,
         [this] { biz().checkDoctorHospitalTitleUpdate(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the honest reply again by dropping its last brace, then adds the padding as one
        // more member: {"code":0,...} becomes {"code":0,...,"pad":[...]}. The catalogue itself
        // stays valid, so only the size of the unread member can make the copy unusable.
        std::string padded = c.honest.dump();
        padded.pop_back();
        padded += R"(,"pad":)" + pad + "}";
        seedDownloaded(c.file, padded, c.signKey, c.versionKey, c.honest["sign"]);
        // The server's answer to a sign: nothing new for the current one, else the whole catalogue.
        const json current = {{"code", 0}, {"sign", c.honest["sign"]}, {"obj", json::array()}};
        // The handler holds copies of both replies because it outlives this pass of the loop: the
        // item check after the loop is still answered by it, when "c" and "current" no longer
        // exist.
        server.on("GET", c.path, [current, honest = c.honest](const qvs::test::RecordedRequest& request) {
            const bool isCurrent = request.query("sign") == honest["sign"].get<std::string>();
            return FixtureReply::json((isCurrent ? current : honest).dump());
        });
        // Counted per path, so the requests made for the other catalogue do not matter.
        const std::size_t asked = server.requestsTo(c.path).size();
        check(c.start);
        ASSERT_EQ(server.requestsTo(c.path).size(), asked + 1);
        EXPECT_EQ(server.requestsTo(c.path).back().query("sign"), "") << "the padded copy's sign is not sent";
        // Not the padded copy (whose text would fill the log).
        EXPECT_TRUE(fileContent(c.file) == c.honest) << qvs::readWholeFile(c.file).value_or("").size() << " bytes";
        // The sign is the same value as before the check, but it was dropped and stored again: the
        // request above went out without it.
        EXPECT_EQ(stored(c.signKey), c.honest["sign"]);
        EXPECT_EQ(stored(c.versionKey), json("1"));
    }
    EXPECT_EQ(names(biz().getProjectItems()), (std::vector<std::string>{"眼部", "鼻部"}));
    EXPECT_EQ(biz().getDoctorTitles(), std::vector<std::string>{"院长"});

    // The next check sends the honest copy's sign, and the server's "nothing new" keeps it.
    check([this] { biz().checkProjectItemUpdate(); });
    // Now that the sign is sent, the handler left from the loop answers with an empty "obj". That
    // counts as nothing new, so the file must stay.
    EXPECT_EQ(server.requestsTo(kItemPath).back().query("sign"), "s2");
    EXPECT_EQ(fileContent(itemFile()), kTwoNodes);
}

TEST_F(ProjectItemBizTest, ReadersHandOutNewListsAtEveryCall)
{
    auto first = biz().getProjectItems();
    ASSERT_FALSE(first.empty());
    // Changing the returned lists must not reach what the next caller gets, even if the catalogue
    // behind them is held in memory.
    first.clear();
    auto titles = biz().getDoctorTitles();
    titles.push_back("改过");
    EXPECT_FALSE(biz().getProjectItems().empty());
    EXPECT_NE(biz().getDoctorTitles(), titles);

    // A missing packaged copy and no download: empty lists.
    struct ResourcesGone {
        explicit ResourcesGone(const std::filesystem::path& path) { qvs::Bundle::main().setResourcePath(path); }
        // Runs however the test body ends, a failed assertion included, so the changed resource
        // path does not reach the tests after this one.
        ~ResourcesGone() { qvs::Bundle::main().setResourcePath({}); }
    } gone(sandbox.root() / "no-resources");
    EXPECT_TRUE(biz().getProjectItems().empty());
    EXPECT_TRUE(biz().getDoctorTitles().empty());
}

TEST_F(ProjectItemBizTest, ParsingTakesOnlyWhatAnAcceptedCatalogueHolds)
{
    struct Case {
        const char* text;
        std::size_t items;
        std::vector<std::string> titles;
    };
    // A missing code and the text "0" both pass as accepted, while 1 gives nothing. The two
    // parsers differ on odd entries: the item list counts all three elements of the first row,
    // even the plain string, but the title list drops the 5 and the null. An "obj" of the wrong
    // type for a parser gives it nothing, which is why no row fills both lists.
    const Case cases[] = {
        {R"({"code":0,"obj":[{"itemId":1},{"itemName":"x"},"odd"]})", 3, {}},
        {R"({"obj":[{"itemId":1}]})", 1, {}},
        {R"({"code":"0","obj":{"doctorPosition":["医师",5,null,"院长"]}})", 0, {"医师", "院长"}},
        {R"({"code":1,"obj":{"doctorPosition":["医师"]}})", 0, {}},
        {R"({"code":0,"obj":{"doctorPosition":{"a":"医师"}}})", 0, {}},
        {R"({"code":0,"obj":null})", 0, {}},
        {"not json", 0, {}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        QVSProjectItemBiz::Items items;
        // One bean is in the list beforehand, so the first row must end with 1 + 3 = 4 entries. A
        // parser that cleared the list would leave 3.
        items.push_back(std::make_shared<QVSProjectItemBean>());
        // Compares addresses: the call returns the caller's own list, not a copy of it.
        EXPECT_EQ(&biz().changeProjectItemJson2Array(items, c.text), &items);
        EXPECT_EQ(items.size(), 1 + c.items) << c.text << ": appended, never replaced";
        QVSProjectItemBiz::Texts titles;
        biz().changeDoctorTitles(titles, c.text);
        EXPECT_EQ(titles, c.titles) << c.text;
    }
}

TEST_F(ProjectItemBizTest, PostUpdateUsesItsOwnName)
{
    // Observing has to start before the post. The single entry expected below also rules out a
    // second notification.
    auto& seen = observe(QVSUpdateResourcesNotification);
    QVSUpdateResourcesHandler::defaultHandler().postUpdate({{"v", 1}});
    EXPECT_EQ(seen, std::vector<json>{json({{"v", 1}})});
    EXPECT_STREQ(QVSUpdateResourcesNotification, "1.0.0");
}

TEST(QVSProjectItemBean, NodesAndTheirDefaults)
{
    json tree = json::parse(R"({"itemId":1,"itemName":"眼部","subList":[
        {"itemId":11,"itemName":"双眼皮","subList":[{"itemId":111,"itemName":"埋线双眼皮"}]},
        {},
        {"subList":null},
        {"itemId":"12","itemName":12}]})");
    // All four children become nodes, the empty object included. Missing or null members give id
    // 0, an empty name and no children.
    QVSProjectItemBean root(&tree);
    EXPECT_EQ(root.itemId, 1);
    ASSERT_EQ(root.subList.size(), 4u);
    EXPECT_EQ(root.subList[0]->subList[0]->itemName, "埋线双眼皮");
    for (int i : {1, 2}) {
        EXPECT_EQ(root.subList[i]->itemId, 0);
        EXPECT_EQ(root.subList[i]->itemName, "");
        EXPECT_TRUE(root.subList[i]->subList.empty());
    }
    // Values of the other type are converted, not dropped: the text "12" becomes the id 12 and the
    // number 12 the name "12".
    EXPECT_EQ(root.subList[3]->itemId, 12);
    EXPECT_EQ(root.subList[3]->itemName, "12");

    QVSProjectItemBean none(nullptr);
    EXPECT_EQ(none.itemId, 0);
    EXPECT_TRUE(none.subList.empty());
}

TEST(QVSProjectItemBean, RunawayNestingStopsAtTheDepthLimit)
{
    // Builds a single chain of 5000 nodes, the root plus 4999 descendants, far deeper than a real
    // catalogue of three levels.
    json tree = {{"itemId", 0}};
    json* at = &tree;
    for (int i = 1; i < 5000; ++i) {
        (*at)["subList"] = json::array();
        (*at)["subList"].push_back(json{{"itemId", i}});
        // The pointer stays valid because later passes only add below the node it points to and
        // never touch the array that holds it.
        at = &(*at)["subList"][0];
    }
    QVSProjectItemBean root(&tree);
    // The root counts as 1, so the limit includes it: a bean at level kMaxDepth has no children,
    // whatever the JSON below it says.
    int depth = 1;
    for (const QVSProjectItemBean* at = &root; !at->subList.empty(); at = at->subList[0].get())
        ++depth;
    EXPECT_EQ(depth, QVSProjectItemBean::kMaxDepth);
}
