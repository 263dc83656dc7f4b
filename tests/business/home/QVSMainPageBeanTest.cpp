/*
 * Feeds JSON cards to QVSMainPageBean and checks which fields and nested beans each card type
 * fills, and which defaults stand in for absent values. The type decides how the rest of the card
 * is read, so the same `id` or `link` may be taken or ignored. Refilling a bean has to give the
 * same result as starting from an empty one.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/home/QVSMainPageBean.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;

namespace {

// The title a card without one ends up with; it is blank but not empty.
const std::string kSixSpaces(6, ' ');

}  // namespace

TEST(QVSMainPageBean, FieldsOfEachCardType)
{
    struct Case {
        json card;
        long type;
        std::optional<long> aid;
        bool discuss, live, head;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {{{"type", 1}, {"id", 11}, {"article", {{"aid", 11}}}}, 1, 11, true, false, false, std::nullopt},
        {{{"type", 1}}, 1, 0, false, false, false, std::nullopt},
        {{{"type", 2}, {"id", 5}, {"article", {{"aid", 5}}}}, 2, 5, false, false, false, std::nullopt},
        {{{"type", 2}, {"id", 5}, {"group", {{"gid", 3}}}}, 2, 5, false, false, false, std::nullopt},
        {{{"type", 2}, {"id", 5}, {"group", {{"gid", 3}}}, {"article", {{"aid", 5}}}}, 2, 5, false, true, false,
         std::nullopt},
        {{{"type", 3}}, 3, std::nullopt, false, false, false, "http://"},
        {{{"type", 3}, {"link", "http://web/p"}, {"id", 4}}, 3, std::nullopt, false, false, false, "http://web/p"},
        {{{"type", 4}}, 4, std::nullopt, false, false, true, std::nullopt},
        {{{"type", 5}, {"id", 8}, {"article", {{"aid", 8}}}, {"link", "x"}}, 5, std::nullopt, false, false, false,
         std::nullopt},
        {{{"type", "2"}, {"id", "6"}}, 2, 6, false, false, false, std::nullopt},
        {json(), 0, std::nullopt, false, false, false, std::nullopt},
        {json::array({1}), 0, std::nullopt, false, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        QVSMainPageBean bean(&c.card);
        EXPECT_EQ(bean.type, c.type) << c.card;
        EXPECT_EQ(bean.aid, c.aid) << c.card;
        EXPECT_EQ(bean.disscussInfo != nullptr, c.discuss) << c.card;
        EXPECT_EQ(bean.liveInfo != nullptr, c.live) << c.card;
        EXPECT_EQ(bean.liveHeaderInfo != nullptr, c.head) << c.card;
        EXPECT_EQ(bean.link, c.link) << c.card;
        EXPECT_EQ(bean.url, "http://") << c.card;
        EXPECT_EQ(bean.title, kSixSpaces) << c.card;
        EXPECT_TRUE(bean.advArray.empty()) << c.card;
    }
}

TEST(QVSMainPageBean, NestedBeansComeFromTheCardsParts)
{
    json record = {{"type", 2},
                   {"id", 21},
                   {"url", "http://pic/r.jpg"},
                   {"title", "第3天"},
                   {"group", {{"gid", 7}, {"title", "隆鼻"}}},
                   {"article", {{"aid", 21}, {"content", "消肿了"}}}};
    // The live bean joins two parts of the card: gid 7 comes from the group, aid 21 from the
    // article.
    QVSMainPageBean bean(&record);
    ASSERT_TRUE(bean.liveInfo);
    EXPECT_EQ(bean.liveInfo->gid, 7);
    EXPECT_EQ(bean.liveInfo->aid, 21);
    EXPECT_EQ(bean.url, "http://pic/r.jpg");
    EXPECT_EQ(bean.title, "第3天");

    json series = {{"type", 4}, {"id", 33}, {"group", {{"gid", 99}}}, {"user", {{"nickname", "小美"}}}};
    QVSMainPageBean head(&series);
    ASSERT_TRUE(head.liveHeaderInfo);
    EXPECT_EQ(head.liveHeaderInfo->gid, 33) << "the card's id wins over the group's";
    ASSERT_TRUE(head.liveHeaderInfo->userInfo);
    EXPECT_EQ(head.liveHeaderInfo->userInfo->nickname, "小美");

    json seriesWithoutId = {{"type", 4}, {"group", {{"gid", 99}}}};
    // The temporary bean lives to the end of the statement, long enough to read its header. A
    // missing id gives 0, not the group's 99.
    EXPECT_EQ(QVSMainPageBean(&seriesWithoutId).liveHeaderInfo->gid, 0);
}

TEST(QVSMainPageBean, RefillingForgetsTheOldCard)
{
    json post = {{"type", 1}, {"id", 3}, {"article", {{"aid", 3}}}, {"title", "旧"}};
    QVSMainPageBean bean(&post);
    // Planted by hand so that the refill has a list to clear.
    bean.advArray.push_back(std::make_shared<QVSMainPageBean>());
    json link = {{"type", 3}, {"link", "http://web/x"}};
    bean.initWithDic(&link);
    EXPECT_EQ(bean.type, 3);
    EXPECT_FALSE(bean.aid);
    EXPECT_FALSE(bean.disscussInfo);
    // The new card has no title, so the old one must give way to the default.
    EXPECT_EQ(bean.title, kSixSpaces);
    EXPECT_TRUE(bean.advArray.empty());
}
