/*
 * Checks how the diary beans turn reply JSON into fields, for complete replies as well as for
 * missing, null and wrongly typed parts. Two sample objects, kGroup for the operation series and
 * kArticle for one day's record, are combined into the replies that the full-data tests parse. The
 * defaults are pinned bean by bean because they differ: a field may end up unset, zero, an empty
 * string or a run of blanks. Likes come from state that the fixture's liked() sets before a bean
 * is built. Two tests re-read operation data into an existing bean and check which fields survive.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "business/community/QVSExtandBean.h"
#include "business/community/QVSPicBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/diary/QVSSerieDay.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserInfoBean.h"
#include "tests/business/BeanTestSupport.h"

using nlohmann::json;
using qvs::test::ptr;
using qvs::test::Strings;
using qvs::test::urls;

namespace {

using DiaryBeansTest = qvs::test::BeanTest;

// Builds the expected placeholder texts, which are runs of blanks. The length depends on both
// field and bean: missing content is 15 blanks on the card, 6 on the day record and 5 on the
// record page.
std::string spaces(std::size_t n) { return std::string(n, ' '); }

// Collects the names in list order so that a whole list can be compared at once. It dereferences
// both the list and its entries, so neither may be null.
template <class List>
Strings itemNames(const List& items)
{
    Strings names;
    for (const auto& item : *items)
        names.push_back(item->itemName);
    return names;
}

// The series half of a reply. Its gid 5 differs from the 6 in kArticle, and its counters 8, 21,
// 900 and 4 differ from each other and from the record's, so a value read from the wrong place
// shows up. One photo is a jpg and one a png because thumbnail names keep the extension.
const json kGroup = {
    {"gid", 5},
    {"topItem", {{"itemId", 11}, {"itemName", "眼部"}}},
    {"items", json::array({{{"itemId", 12}, {"itemName", "双眼皮"}}, {{"itemId", 13}, {"itemName", "开眼角"}}})},
    {"groupNum", {{"articleNum", 8}, {"commentNum", 21}, {"viewNum", 900}, {"dingNum", 4}}},
    {"beforePhotoes", json::array({{{"url", "http://pic.quvessa.cn/x/a.jpg"}}, {{"url", "http://pic.quvessa.cn/x/b.png"}}})},
    {"hospital", {{"hospitalId", 31}, {"hospitalName", "美丽医院"}}},
    {"doctor", {{"doctorId", 41}, {"doctorName", "王医生"}}},
    {"operationTime", 1388534400},
    {"price", 9000.5},
};

// The record half of a reply. The gid, privacy, pain and day sit one level down under "beautify".
// Only the first photo has a width, and "money" is what the day record exposes as gold.
const json kArticle = {
    {"aid", 101},
    {"beautify", {{"gid", 6}, {"isPrivate", 1}, {"pain", 3}, {"day", 7}}},
    {"user", {{"userid", 9}, {"nickname", "小美"}}},
    {"title", "第七天"},
    {"content", "消肿了"},
    {"summery", "摘要"},
    {"createTime", 1389139200},
    {"photoes", json::array({{{"url", "http://pic.quvessa.cn/y/c.jpg"}, {"w", 800}}, {{"url", "http://pic.quvessa.cn/y/d.png"}}})},
    {"articleNum", {{"dingNum", 2}, {"commentNum", 3}, {"viewNum", 40}, {"money", 12}}},
    {"extend", {{"isSpesial", 1}, {"adminPublish", 1}}},
};

}  // namespace

// The card merges both halves of the reply: series fields come from "group" and record fields from
// "article". Where both carry a gid, the card takes the group's 5, while the record page takes the
// record's 6.
TEST_F(DiaryBeansTest, CardFromAFullReply)
{
    json reply = {{"group", kGroup}, {"article", kArticle}};
    QVSLiveBean card(&reply);
    EXPECT_EQ(card.gid, 5);
    // The id of "topItem", not a position in the items list.
    EXPECT_EQ(card.bodypostion, 11);
    EXPECT_EQ(card.topItemName, "眼部");
    EXPECT_EQ(itemNames(card.items), (Strings{"双眼皮", "开眼角"}));
    EXPECT_EQ((*card.items)[1]->itemId, 13);
    // Read from "articleNum" inside "groupNum", the number of records in the series. The
    // "articleNum" inside the article is an object holding that record's own counters.
    EXPECT_EQ(card.pageCount, 8);
    EXPECT_EQ(card.comment, 21);
    EXPECT_EQ(card.visit, 900);
    EXPECT_EQ(card.like, 4);
    // A thumbnail address gets its size in front of the extension: a.jpg becomes a.200.jpg. Photos
    // from before the operation use 200 and those from after it 260, while the big lists keep the
    // address as received.
    EXPECT_EQ(urls(card.operationBeforeUrls), (Strings{"http://pic.quvessa.cn/x/a.200.jpg", "http://pic.quvessa.cn/x/b.200.png"}));
    EXPECT_EQ(urls(card.operationBeforeBigUrls), (Strings{"http://pic.quvessa.cn/x/a.jpg", "http://pic.quvessa.cn/x/b.png"}));
    EXPECT_EQ(card.hospitalId, 31);
    EXPECT_EQ(card.hospitalName, "美丽医院");
    EXPECT_EQ(card.doctorId, 41);
    EXPECT_EQ(card.doctorName, "王医生");
    EXPECT_EQ(card.operationTime, 1388534400);
    EXPECT_EQ(card.price, 9000.5);
    // The sub counters belong to the single record (2, 3, 40); like, comment and visit above count
    // for the series (4, 21, 900).
    EXPECT_EQ(card.sublike, 2);
    EXPECT_EQ(card.subcomment, 3);
    EXPECT_EQ(card.subvisit, 40);
    EXPECT_EQ(card.aid, 101);
    EXPECT_EQ(card.isPrivate, 1);
    EXPECT_EQ(card.pain, 3);
    EXPECT_EQ(card.day, 7);
    ASSERT_TRUE(card.userInfo);
    EXPECT_EQ(card.userInfo->nickname, "小美");
    EXPECT_EQ(card.title, "第七天");
    EXPECT_EQ(card.content, "消肿了");
    EXPECT_EQ(card.summery, "摘要");
    EXPECT_EQ(card.create_time, 1389139200);
    EXPECT_EQ(urls(card.operationAfterUrls), (Strings{"http://pic.quvessa.cn/y/c.260.jpg", "http://pic.quvessa.cn/y/d.260.png"}));
    EXPECT_EQ(urls(card.operationAfterBigUrls), (Strings{"http://pic.quvessa.cn/y/c.jpg", "http://pic.quvessa.cn/y/d.png"}));
    ASSERT_EQ(card.operationAfterBigBeans->size(), 2u);
    EXPECT_FLOAT_EQ((*card.operationAfterBigBeans)[0]->width, 800);
    ASSERT_TRUE(card.expandInfo);
    EXPECT_EQ(card.expandInfo->isSpesial, 1);
    EXPECT_EQ(card.expandInfo->sendType, 1);
    EXPECT_FALSE(card.isLike);
    EXPECT_FALSE(card.onefloor);
}

// None of these inputs holds a record: the article is absent or null, or the reply itself has the
// wrong type. Series fields still get 0, "" or an empty list, but record fields stay nullopt or
// nullptr. Code using a card must therefore check the after-operation lists, userInfo and
// expandInfo before dereferencing them.
TEST_F(DiaryBeansTest, CardWithoutRecordLeavesTheRecordFieldsEmpty)
{
    const std::optional<json> inputs[] = {
        std::nullopt,  json::object(), json{{"article", nullptr}}, json{{"group", nullptr}},
        json::array(), json("card"),   json{{"group", "x"}},       json{{"group", json::array()}},
    };
    for (const auto& dic : inputs) {
        SCOPED_TRACE(dic ? dic->dump() : "nothing");
        QVSLiveBean card(ptr(dic));
        EXPECT_EQ(card.gid, 0);
        EXPECT_EQ(card.hospitalId, 0);
        EXPECT_EQ(card.doctorId, 0);
        EXPECT_EQ(card.operationTime, 0);
        EXPECT_EQ(card.price, 0);
        EXPECT_EQ(card.topItemName, "");
        EXPECT_EQ(card.hospitalName, "");
        EXPECT_EQ(card.doctorName, "");
        EXPECT_EQ(card.bodypostion, 0);
        EXPECT_EQ(card.pageCount + card.comment + card.visit + card.like, 0);
        EXPECT_EQ(card.sublike + card.subcomment + card.subvisit, 0);
        // Stops the test on a null list, since the next lines dereference all three.
        ASSERT_TRUE(card.items && card.operationBeforeUrls && card.operationBeforeBigUrls);
        EXPECT_TRUE(card.items->empty());
        EXPECT_TRUE(card.operationBeforeUrls->empty());
        EXPECT_TRUE(card.operationBeforeBigUrls->empty());
        EXPECT_EQ(card.aid, std::nullopt);
        EXPECT_EQ(card.title, std::nullopt);
        EXPECT_EQ(card.content, std::nullopt);
        EXPECT_EQ(card.summery, std::nullopt);
        EXPECT_EQ(card.isPrivate, std::nullopt);
        EXPECT_EQ(card.create_time, std::nullopt);
        EXPECT_EQ(card.expandInfo, nullptr);
        EXPECT_EQ(card.userInfo, nullptr);
        EXPECT_EQ(card.operationAfterUrls, nullptr);
        EXPECT_EQ(card.operationAfterBigBeans, nullptr);
        EXPECT_FALSE(card.isLike);
    }
}

// Any "article" value other than null counts as a record, even a string. The record fields then
// hold 0, blanks or empty objects instead of staying unset, which is how a card with an empty
// record differs from one without a record.
TEST_F(DiaryBeansTest, CardWithAnEmptyRecordGetsThePlaceholders)
{
    const json inputs[] = {
        {{"group", json::object()}, {"article", json::object()}},
        {{"article", "not an object"}},
        {{"article", {{"extend", nullptr}, {"beautify", nullptr}, {"photoes", nullptr}}}},
    };
    for (const auto& dic : inputs) {
        SCOPED_TRACE(dic.dump());
        QVSLiveBean card(&dic);
        EXPECT_EQ(card.aid, 0);
        EXPECT_EQ(card.isPrivate, 0);
        EXPECT_EQ(card.pain, 0);
        EXPECT_EQ(card.day, 0);
        EXPECT_EQ(card.create_time, 0);
        EXPECT_EQ(card.title, spaces(13));
        EXPECT_EQ(card.content, spaces(15));
        EXPECT_EQ(card.summery, spaces(5));
        ASSERT_TRUE(card.expandInfo);
        EXPECT_EQ(card.expandInfo->isSpesial, 0);
        EXPECT_EQ(card.expandInfo->sendType, 0);
        ASSERT_TRUE(card.userInfo);
        EXPECT_EQ(card.userInfo->nickname, spaces(11));
        ASSERT_TRUE(card.operationAfterUrls && card.operationAfterBigUrls && card.operationAfterBigBeans);
        EXPECT_TRUE(card.operationAfterBigBeans->empty());
    }
}

// Title and the other two texts follow different rules. An empty title is kept as "", but content
// and summery that are empty or only whitespace are replaced by blanks.
TEST_F(DiaryBeansTest, CardTextPlaceholders)
{
    // In the first row "  \n " becomes 15 blanks and a tab becomes 5. Null replaces all three,
    // including the title with 13 blanks. Text with visible characters keeps its outer spaces, so
    // " t " is not trimmed, and the number 7 is shown as "7".
    const struct {
        json title, content, summery;
        std::optional<std::string> shownTitle, shownContent, shownSummery;
    } cases[] = {
        {"", "  \n ", "\t", "", spaces(15), spaces(5)},
        {nullptr, nullptr, nullptr, spaces(13), spaces(15), spaces(5)},
        {" t ", " c ", " s ", " t ", " c ", " s "},
        {7, 8, 9, "7", "8", "9"},
    };
    for (const auto& c : cases) {
        json reply = {{"article", {{"title", c.title}, {"content", c.content}, {"summery", c.summery}}}};
        QVSLiveBean card(&reply);
        EXPECT_EQ(card.title, c.shownTitle) << reply;
        EXPECT_EQ(card.content, c.shownContent) << reply;
        EXPECT_EQ(card.summery, c.shownSummery) << reply;
    }
}

// A liked record is shown with at least one like, even when the server's count has not caught up:
// 0 and null become 1. A count of 4 stays 4, so the user's like is not added on top.
TEST_F(DiaryBeansTest, LikedRecordsShowAtLeastOneLike)
{
    // Has to come before the beans are built, because isLike and like are already settled when the
    // constructor returns.
    liked(101);
    const struct {
        long aid;
        json dingNum;
        bool isLike;
        int like;
    } cases[] = {
        {101, 0, true, 1}, {101, 4, true, 4}, {101, nullptr, true, 1}, {102, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aid);
        // The card looks up the like with the article's aid but raises the count taken from the
        // group. The day record below takes both from the record itself.
        json card = {{"group", {{"groupNum", {{"dingNum", c.dingNum}}}}}, {"article", {{"aid", c.aid}}}};
        QVSLiveBean live(&card);
        EXPECT_EQ(live.isLike, c.isLike);
        EXPECT_EQ(live.like, c.like);

        json record = {{"aid", c.aid}, {"articleNum", {{"dingNum", c.dingNum}}}};
        QVSLiveSerieBean day(&record);
        EXPECT_EQ(day.isLike, c.isLike);
        EXPECT_EQ(day.like, c.like);
    }
    // Without a record there is no id to ask with.
    json noRecord = {{"group", {{"groupNum", {{"dingNum", 0}}}}}};
    EXPECT_FALSE(QVSLiveBean(&noRecord).isLike);
}

// This bean is given the article object directly, without the reply around it. Its gid therefore
// comes from "beautify", and opertion_time stays unset even for a full record.
TEST_F(DiaryBeansTest, DayRecordFields)
{
    QVSLiveSerieBean day(&kArticle);
    EXPECT_EQ(day.aid, 101);
    EXPECT_EQ(day.gid, 6);
    EXPECT_EQ(day.isPrivate, 1);
    EXPECT_EQ(day.pain, 3);
    EXPECT_EQ(day.day, 7);
    EXPECT_EQ(day.content, "消肿了");
    EXPECT_EQ(day.summery, "摘要");
    EXPECT_EQ(day.create_time, 1389139200);
    EXPECT_EQ(day.like, 2);
    EXPECT_EQ(day.comment, 3);
    EXPECT_EQ(day.visit, 40);
    EXPECT_EQ(day.gold, 12);
    EXPECT_EQ(urls(day.operationAfterUrls), (Strings{"http://pic.quvessa.cn/y/c.260.jpg", "http://pic.quvessa.cn/y/d.260.png"}));
    EXPECT_EQ(urls(day.operationAfterBigUrls), (Strings{"http://pic.quvessa.cn/y/c.jpg", "http://pic.quvessa.cn/y/d.png"}));
    EXPECT_EQ(day.operationAfterBigBeans->size(), 2u);
    EXPECT_EQ(day.expandInfo->isSpesial, 1);
    EXPECT_EQ(day.opertion_time, std::nullopt);

    // Unlike a card without a record, the day record is filled with zeros, blanks and empty
    // objects even when there is no input at all. The third input shows that a lone counter is
    // still read while everything around it takes its default.
    const std::optional<json> empties[] = {std::nullopt, json::object(), json{{"articleNum", {{"money", 12}}}},
                                           json::array()};
    for (const auto& dic : empties) {
        QVSLiveSerieBean empty(ptr(dic));
        EXPECT_EQ(empty.aid, 0);
        EXPECT_EQ(empty.gid, 0);
        EXPECT_EQ(empty.isPrivate, 0);
        EXPECT_EQ(empty.day, 0);
        EXPECT_EQ(empty.content, spaces(6));
        EXPECT_EQ(empty.summery, spaces(5));
        EXPECT_EQ(empty.gold, dic && dic->contains("articleNum") ? 12 : 0);
        EXPECT_EQ(empty.expandInfo->sendType, 0);
        EXPECT_TRUE(empty.operationAfterBigUrls->empty());
    }
}

// The series head reads "group" and a "user" next to it; there is no article, so aid stays unset.
// It has no title of its own in the reply and builds one from the item names.
TEST_F(DiaryBeansTest, SeriesHead)
{
    json reply = {{"group", kGroup}, {"user", {{"userid", 9}}}};
    QVSLiveSerieHeadBean head(&reply);
    EXPECT_EQ(head.gid, 5);
    EXPECT_EQ(head.bodypostion, 11);
    EXPECT_EQ(head.topItemName, "眼部");
    EXPECT_EQ(itemNames(head.items), (Strings{"双眼皮", "开眼角"}));
    EXPECT_EQ(head.title, "双眼皮，开眼角");
    EXPECT_EQ(urls(head.operationBeforeUrls), (Strings{"http://pic.quvessa.cn/x/a.200.jpg", "http://pic.quvessa.cn/x/b.200.png"}));
    EXPECT_EQ(urls(head.operationBeforeBigUrls), (Strings{"http://pic.quvessa.cn/x/a.jpg", "http://pic.quvessa.cn/x/b.png"}));
    EXPECT_EQ(head.hospitalId, 31);
    EXPECT_EQ(head.hospitalName, "美丽医院");
    EXPECT_EQ(head.doctorId, 41);
    EXPECT_EQ(head.doctorName, "王医生");
    EXPECT_EQ(head.price, 9000.5);
    EXPECT_EQ(head.operationTime, 1388534400);
    EXPECT_EQ(head.userInfo->userid, 9);
    EXPECT_EQ(head.aid, std::nullopt);

    // Each item adds its name and a comma, then one trailing comma is cut. For "a" followed by a
    // nameless item the text grows to "a，，" and ends as "a，"; a single nameless item gives "，" and
    // ends as "". An empty or null list gives "".
    const struct {
        json items;
        std::string title;
    } titles[] = {
        {json::array(), ""},
        {json::array({{{"itemName", "隆鼻"}}}), "隆鼻"},
        {json::array({{{"itemName", "a"}}, {{"itemId", 1}}}), "a，"},  // only the last comma goes
        {json::array({{{"itemId", 1}}}), ""},
        {nullptr, ""},
    };
    for (const auto& t : titles) {
        json dic = {{"group", {{"items", t.items}}}};
        EXPECT_EQ(QVSLiveSerieHeadBean(&dic).title, t.title) << t.items;
    }

    // A null reply still yields usable lists and a userInfo object, so a screen can read the head
    // before data arrives.
    QVSLiveSerieHeadBean empty(nullptr);
    EXPECT_EQ(empty.gid, 0);
    EXPECT_EQ(empty.title, "");
    EXPECT_EQ(empty.topItemName, "");
    EXPECT_EQ(empty.operationTime, 0);
    EXPECT_TRUE(empty.operationBeforeUrls->empty());
    ASSERT_TRUE(empty.userInfo);
}

// A refresh takes the operation data itself, not wrapped in "group", and overwrites only what
// arrives in usable form. Everything else keeps its value from the first reply, unlike the re-read
// on the record page, which resets missing parts.
TEST_F(DiaryBeansTest, SeriesHeadRefreshFromOperationData)
{
    json reply = {{"group", kGroup}};
    // A doctor without a name is ignored as a whole, so id 3 does not replace 41. A null price and
    // an empty photo list are ignored too, leaving 9000.5 and both old photos. The "everything"
    // row carries no price, so 9000.5 stays there as well.
    const struct {
        const char* what;
        json dic;
        long doctorId, hospitalId;
        double price;
        Strings before;
    } cases[] = {
        {"doctor without name", {{"doctor", {{"doctorId", 3}}}}, 41, 31, 9000.5, {"http://pic.quvessa.cn/x/a.200.jpg", "http://pic.quvessa.cn/x/b.200.png"}},
        {"price only", {{"price", 9000}}, 41, 31, 9000, {"http://pic.quvessa.cn/x/a.200.jpg", "http://pic.quvessa.cn/x/b.200.png"}},
        {"empty photo list", {{"beforePhotoes", json::array()}}, 41, 31, 9000.5,
         {"http://pic.quvessa.cn/x/a.200.jpg", "http://pic.quvessa.cn/x/b.200.png"}},
        {"null price", {{"price", nullptr}}, 41, 31, 9000.5, {"http://pic.quvessa.cn/x/a.200.jpg", "http://pic.quvessa.cn/x/b.200.png"}},
        {"everything",
         {{"doctor", {{"doctorId", 3}, {"doctorName", "李"}}},
          {"hospital", {{"hospitalId", 4}, {"hospitalName", "H"}}},
          {"beforePhotoes", json::array({{{"url", "http://pic.quvessa.cn/n.jpg"}}})}},
         3, 4, 9000.5, {"http://pic.quvessa.cn/n.200.jpg"}},
        {"nothing", json(), 41, 31, 9000.5, {"http://pic.quvessa.cn/x/a.200.jpg", "http://pic.quvessa.cn/x/b.200.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so that one refresh cannot influence the next.
        QVSLiveSerieHeadBean head(&reply);
        // Keeps the pointer to the list, not a copy of its contents, so the comparison after the
        // refresh can tell refilling from replacing.
        auto shownUrls = head.operationBeforeUrls;
        head.refreshDataFromOprInfo(&c.dic);
        EXPECT_EQ(head.doctorId, c.doctorId);
        EXPECT_EQ(head.hospitalId, c.hospitalId);
        EXPECT_EQ(head.price, c.price);
        EXPECT_EQ(urls(head.operationBeforeUrls), c.before);
        EXPECT_EQ(head.operationBeforeUrls, shownUrls);  // the screens' list is refilled in place
        EXPECT_EQ(head.operationBeforeBigUrls->size(), c.before.size());
        EXPECT_EQ(head.gid, 5);
        EXPECT_EQ(head.title, "双眼皮，开眼角");
    }
}

// Parsing a null entry gives 0, while a default-constructed day leaves its fields unset. The two
// states can thus be told apart.
TEST_F(DiaryBeansTest, SerieDayFields)
{
    json entry = {{"aid", 9}, {"day", 3}};
    QVSSerieDay day(&entry);
    EXPECT_EQ(day.aid, 9);
    EXPECT_EQ(day.day, 3);
    QVSSerieDay empty(nullptr);
    EXPECT_EQ(empty.aid, 0);
    EXPECT_EQ(empty.day, 0);
    EXPECT_EQ(QVSSerieDay().aid, std::nullopt);
}

TEST_F(DiaryBeansTest, RecordPageFromAFullReply)
{
    // Copied because the sample is const and shared; the doctor's advice is added for this test
    // only.
    json article = kArticle;
    article["beautify"]["suggestUser"] = {{"userid", 41}, {"nickname", "王医生"}};
    article["beautify"]["suggest"] = "多休息";
    json reply = {{"group", kGroup}, {"article", article}, {"days", json::array({{{"aid", 100}, {"day", 1}}, {{"aid", 101}, {"day", 7}}})}};
    QVSLiveDetailBean page(&reply);
    EXPECT_EQ(page.gid, 6);  // the record's own series, not the group's 5
    ASSERT_TRUE(page.topItem);
    EXPECT_EQ(page.topItem->itemId, 11);
    EXPECT_EQ(itemNames(page.items), (Strings{"双眼皮", "开眼角"}));
    // The record page keeps no thumbnails.
    EXPECT_EQ(urls(page.beforePhotoesArray), (Strings{"http://pic.quvessa.cn/x/a.jpg", "http://pic.quvessa.cn/x/b.png"}));
    EXPECT_EQ(urls(page.beforePhotoesBigUrls), urls(page.beforePhotoesArray));
    // Equal contents but two separate lists, so changing one must not be expected to change the
    // other.
    EXPECT_NE(page.beforePhotoesBigUrls, page.beforePhotoesArray);
    EXPECT_EQ(page.beforePhotoesBigArray->size(), 2u);
    EXPECT_EQ(page.hospital->hospitalId, 31);
    EXPECT_EQ(page.hospital->hospitalName, "美丽医院");
    EXPECT_EQ(page.doctor->doctorId, 41);
    EXPECT_EQ(page.doctor->doctorName, "王医生");
    EXPECT_EQ(page.operationTime, 1388534400);
    EXPECT_EQ(page.price, 9000.5);
    EXPECT_EQ(page.aid, 101);
    EXPECT_EQ(page.userInfo->nickname, "小美");
    EXPECT_EQ(page.title, "第七天");
    EXPECT_EQ(page.content, "消肿了");
    EXPECT_EQ(page.summery, "摘要");
    ASSERT_EQ(page.afterPhotosArray->size(), 2u);
    EXPECT_EQ((*page.afterPhotosArray)[1]->picurl, "http://pic.quvessa.cn/y/d.png");
    EXPECT_EQ(page.dingNum, 2);
    EXPECT_EQ(page.commentNum, 3);
    EXPECT_EQ(page.viewNum, 40);
    EXPECT_EQ(page.createTime, 1389139200);
    EXPECT_EQ(page.pain, 3);
    EXPECT_EQ(page.isPrivate, 1);
    EXPECT_EQ(page.expandInfo->sendType, 1);
    // The adviser comes from "suggestUser" inside "beautify" and is separate from the operation's
    // doctor, even though both have id 41 here.
    EXPECT_EQ(page.suggestDoctor->userid, 41);
    EXPECT_EQ(page.suggestContent, "多休息");
    ASSERT_TRUE(page.serieDays);
    ASSERT_EQ(page.serieDays->size(), 2u);
    EXPECT_EQ((*page.serieDays)[1]->aid, 101);
    EXPECT_EQ((*page.serieDays)[1]->day, 7);
    // These two stay unset although the record contains "day" and "articleNum": the counters are
    // spread over dingNum, commentNum and viewNum, and the day numbers are in serieDays.
    EXPECT_EQ(page.day, std::nullopt);
    EXPECT_EQ(page.articleNum, std::nullopt);
}

// The record page has its own defaults. Title and summery become "" where the card uses blanks,
// and hospital and doctor exist as objects whose fields are unset, so they can be dereferenced but
// their values need a check.
TEST_F(DiaryBeansTest, RecordPageDefaults)
{
    const std::optional<json> inputs[] = {json::object(), std::nullopt, json::array(),
                                          json{{"group", nullptr}, {"article", nullptr}},
                                          json{{"article", {{"beautify", {{"isPrivate", nullptr}}}}}}};
    for (const auto& dic : inputs) {
        SCOPED_TRACE(dic ? dic->dump() : "nothing");
        QVSLiveDetailBean page(ptr(dic));
        // A missing or null flag counts as private here, whereas the card and the day record fall
        // back to 0.
        EXPECT_EQ(page.isPrivate, 1);
        EXPECT_EQ(page.content, spaces(5));
        EXPECT_EQ(page.title, "");
        EXPECT_EQ(page.summery, "");
        EXPECT_EQ(page.suggestContent, spaces(6));
        ASSERT_TRUE(page.serieDays);
        EXPECT_TRUE(page.serieDays->empty());
        EXPECT_EQ(page.topItem, nullptr);
        ASSERT_TRUE(page.hospital && page.doctor);
        EXPECT_EQ(page.hospital->hospitalId, std::nullopt);
        EXPECT_EQ(page.hospital->hospitalName, std::nullopt);
        EXPECT_EQ(page.doctor->doctorId, std::nullopt);
        EXPECT_EQ(page.doctor->doctorName, std::nullopt);
        EXPECT_EQ(page.aid, 0);
        EXPECT_EQ(page.gid, 0);
        EXPECT_EQ(page.dingNum, 0);
        EXPECT_EQ(page.price, 0);
        EXPECT_EQ(page.operationTime, 0);
        EXPECT_TRUE(page.items->empty());
        EXPECT_TRUE(page.beforePhotoesArray->empty());
        EXPECT_TRUE(page.afterPhotosArray->empty());
        EXPECT_EQ(page.expandInfo->isSpesial, 0);
        EXPECT_EQ(page.userInfo->nickname, spaces(11));
        EXPECT_EQ(page.suggestDoctor->userid, 0);
    }
}

// A null "days" leaves serieDays null, while an empty array or a wrongly typed value gives an
// empty list, as does a missing key in the test above. Code walking the days needs a null check
// first.
TEST_F(DiaryBeansTest, RecordPageDaysNullDiffersFromMissing)
{
    const struct {
        json days;
        bool present;
        std::size_t count;
    } cases[] = {
        {nullptr, false, 0},
        {json::array({{{"aid", 9}, {"day", 3}}}), true, 1},
        {json::array(), true, 0},
        {"days", true, 0},
    };
    for (const auto& c : cases) {
        json reply = {{"days", c.days}};
        QVSLiveDetailBean page(&reply);
        ASSERT_EQ(page.serieDays != nullptr, c.present) << c.days;
        // The size may be read only when the list exists; for null days the pointer check above is
        // the whole test.
        if (c.present) {
            EXPECT_EQ(page.serieDays->size(), c.count) << c.days;
        }
    }
    json one = {{"days", json::array({{{"aid", 9}, {"day", 3}}})}};
    QVSLiveDetailBean page(&one);
    EXPECT_EQ((*page.serieDays)[0]->aid, 9);
    EXPECT_EQ((*page.serieDays)[0]->day, 3);
}

// On this page both the id and the count come from the article, and the raised number lands in
// dingNum itself: a liked record with 0 shows 1, one with 5 keeps 5.
TEST_F(DiaryBeansTest, LikedRecordPageShowsAtLeastOneLike)
{
    liked(101);
    const struct {
        long aid;
        json dingNum;
        long shown;
        bool isLike;
    } cases[] = {{101, 0, 1, true}, {101, 5, 5, true}, {102, 0, 0, false}};
    for (const auto& c : cases) {
        json reply = {{"article", {{"aid", c.aid}, {"articleNum", {{"dingNum", c.dingNum}}}}}};
        QVSLiveDetailBean page(&reply);
        EXPECT_EQ(page.isLike, c.isLike) << c.aid;
        EXPECT_EQ(page.dingNum, c.shown) << c.aid;
    }
}

// Re-reading replaces the operation part as a whole: what the new data lacks falls back to its
// default instead of keeping the old value. "topItem" is the exception and changes only when the
// data contains it.
TEST_F(DiaryBeansTest, RecordPageRereadsTheOperationData)
{
    liked(101);
    // Null days leave serieDays null, which lets the check below show that the re-read does not
    // turn it into an empty list.
    json reply = {{"group", kGroup}, {"article", kArticle}, {"days", nullptr}};
    QVSLiveDetailBean page(&reply);
    auto topItem = page.topItem;
    json edited = {{"items", json::array({{{"itemId", 20}, {"itemName", "隆鼻"}}})},
                   {"beforePhotoes", json::array({{{"url", "http://pic.quvessa.cn/n.jpg"}}})},
                   {"doctor", {{"doctorId", 3}}}};
    page.setUpInfoOprWithData(&edited);
    EXPECT_EQ(page.topItem, topItem);  // kept without "topItem"
    EXPECT_EQ(itemNames(page.items), Strings{"隆鼻"});
    EXPECT_EQ(urls(page.beforePhotoesArray), Strings{"http://pic.quvessa.cn/n.jpg"});
    EXPECT_EQ(urls(page.beforePhotoesBigUrls), Strings{"http://pic.quvessa.cn/n.jpg"});
    EXPECT_EQ(page.beforePhotoesBigArray->size(), 1u);
    // Id 3 is accepted without a name and the old name is cleared; the series head would have
    // ignored this doctor.
    EXPECT_EQ(page.doctor->doctorId, 3);
    EXPECT_EQ(page.doctor->doctorName, std::nullopt);
    // The edited data has no hospital, price or operation time, so 31, 9000.5 and 1388534400 are
    // gone after the re-read.
    EXPECT_EQ(page.hospital->hospitalId, std::nullopt);
    EXPECT_EQ(page.price, 0);
    EXPECT_EQ(page.operationTime, 0);
    // The record part, the days and the like stay.
    EXPECT_EQ(page.aid, 101);
    EXPECT_EQ(page.gid, 6);
    EXPECT_EQ(page.title, "第七天");
    EXPECT_EQ(page.serieDays, nullptr);
    EXPECT_TRUE(page.isLike);

    // With "topItem" present, the item held since the first reply gives way to the new one.
    json top = {{"topItem", {{"itemId", 30}}}};
    page.setUpInfoOprWithData(&top);
    EXPECT_EQ(page.topItem->itemId, 30);
}
