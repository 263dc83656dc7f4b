/*
 * Pins the starting values of small records used by the screens and how the version record reads a
 * reply. Fields that start as empty text or zero are told apart from those that start unset.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "business/diary/QVSLiveSendBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/reference/QVSSelectItemBean.h"
#include "business/user/QVSAppUpdateBean.h"
#include "business/user/QVSMineMainViewCellBean.h"
#include "business/user/QVSShareContent.h"

using nlohmann::json;

TEST(ScreenRecords, ANewShareContentTargetsPlatformOneWithEmptyTexts)
{
    QVSShareContent content;
    EXPECT_EQ(content.platType, 1);
    // These fields must hold an empty text from the start, while the image starts unset.
    for (const auto* text : {&content.title, &content.content, &content.url, &content.imagePath, &content.descrption})
        EXPECT_EQ(*text, "");
    EXPECT_FALSE(content.image);
}

TEST(ScreenRecords, VersionCheckRecordTakesOnlyTexts)
{
    struct Case {
        json reply;
        std::string url, version;
    };
    // A value that is not text is not converted: the number 2 as version gives "", the same as a
    // missing key or a null reply.
    const Case cases[] = {
        {{{"dlUrl", "x"}}, "x", ""},
        {{{"dlUrl", "http://dl/app"}, {"version", "1.2.0"}}, "http://dl/app", "1.2.0"},
        {{{"dlUrl", nullptr}, {"version", 2}}, "", ""},
        {json(), "", ""},
    };
    for (const auto& c : cases) {
        QVSAppUpdateBean bean(&c.reply);
        EXPECT_EQ(bean.url, c.url) << c.reply;
        EXPECT_EQ(bean.version, c.version) << c.reply;
    }
    // A null pointer is a separate path from the null JSON above and must give the same empty
    // texts.
    QVSAppUpdateBean none(nullptr);
    EXPECT_EQ(none.url, "");
}

TEST(ScreenRecords, RecordsBuiltInCodeStartEmpty)
{
    QVSSelectItemBean item;
    EXPECT_FALSE(item.isSelect);
    EXPECT_FALSE(item.subTitle);
    EXPECT_FALSE(item.itemid);
    QVSPickerImageBean picked;
    EXPECT_EQ(picked.selectedIndex, 0);
    EXPECT_FALSE(picked.asset);
    // The count starts at 0, not unset.
    QVSLiveSendBean entry;
    EXPECT_EQ(entry.liveNum, 0);
    EXPECT_FALSE(entry.isHasRecord);
    QVSMineMainViewCellBean row;
    EXPECT_FALSE(row.isNeedUpdate);
    EXPECT_FALSE(row.messageNum);
}
