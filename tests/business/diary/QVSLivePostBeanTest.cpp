/*
 * Checks what a diary record holds when new, what setHardCodeData() overwrites, and which ids
 * getOperationItemIds() collects. The placeholder user comes from the shared QVSUserDataCenter, so
 * the fixture resets that singleton before and after each test.
 */
#include <gtest/gtest.h>

#include "business/diary/QVSLivePostBean.h"
#include "business/reference/QVSSelectItemBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "tests/support/TempSandbox.h"

namespace {

class LivePostBeanTest : public ::testing::Test {
protected:
    void SetUp() override { QVSUserDataCenter::shareInstance().resetForTesting(); }
    void TearDown() override { QVSUserDataCenter::shareInstance().resetForTesting(); }

    // Being a member, it is built before SetUp and destroyed after TearDown, so both resets run
    // while it exists.
    qvs::test::TempSandbox sandbox;  // no archived user unless a test signs one in
};

std::shared_ptr<QVSSelectItemBean> chosen(std::optional<long> id)
{
    auto item = std::make_shared<QVSSelectItemBean>();
    item->itemid = id;
    return item;
}

}  // namespace

TEST_F(LivePostBeanTest, ANewRecordHoldsNothing)
{
    QVSLivePostBean bean;
    EXPECT_EQ(bean.price, 0);
    EXPECT_EQ(bean.gid, 0);
    EXPECT_FALSE(bean.isOneFloor);
    EXPECT_FALSE(bean.content);
    EXPECT_FALSE(bean.userInfoBean);
    EXPECT_FALSE(bean.operateSubTypes);
    EXPECT_TRUE(bean.getOperationItemIds().empty());
}

TEST_F(LivePostBeanTest, PlaceholdersWithoutAndWithASignedInUser)
{
    QVSLivePostBean bean;
    // Set to non-zero first, so the zeros below prove an overwrite and not just untouched
    // defaults.
    bean.painLevel = 3;
    bean.position = 7;
    bean.setHardCodeData();
    EXPECT_EQ(bean.price, 8000);
    EXPECT_EQ(bean.content, "      ");
    EXPECT_EQ(bean.painLevel, 0);
    EXPECT_EQ(bean.position, 0);
    EXPECT_TRUE(bean.isOneFloor);
    for (const auto* text : {&bean.postTitle, &bean.postDescrition, &bean.userHeaderUrl, &bean.dateStr,
                             &bean.hospital, &bean.doctorName, &bean.operationTime})
        EXPECT_EQ(*text, "");
    EXPECT_FALSE(bean.userInfoBean) << "nobody is signed in";

    auto user = std::make_shared<QVSUserInfoBean>();
    QVSUserDataCenter::shareInstance().currentUserInfo = user;
    // The same bean is filled again and must now point to the very object that was signed in.
    bean.setHardCodeData();
    EXPECT_EQ(bean.userInfoBean, user);
}

TEST_F(LivePostBeanTest, OperationItemIdsInTheChosenOrder)
{
    QVSLivePostBean bean;
    // An empty list, where the test of a new record covers the unset pointer.
    bean.operateSubTypes = std::make_shared<std::vector<std::shared_ptr<QVSSelectItemBean>>>();
    EXPECT_TRUE(bean.getOperationItemIds().empty());
    *bean.operateSubTypes = {chosen(400212), chosen(std::nullopt), chosen(293401)};
    // The item without an id is skipped, and 400212 stays ahead of the smaller 293401, so nothing
    // is sorted.
    EXPECT_EQ(bean.getOperationItemIds(), (std::vector<long>{400212, 293401}));
}
