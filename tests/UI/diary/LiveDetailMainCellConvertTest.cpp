// The record head's three conversions: a server record, a community post and a record
// composed in the app, into the record-info dictionary with its pictures.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/diary/LiveDetailMainCellConvert.h"
#include "UI/diary/QVSOperationInfoView.h"
#include "UI/diary/QVSOprCommentView.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSSerieDay.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/reference/QVSItemBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace qvs::test {
namespace {

using nlohmann::json;
using namespace LiveDetailMainCellConvert;

// Fills beans by hand, runs them through one of the three converters and compares both halves of
// the result: the JSON dictionary behind info.dic() and the typed members beside it, such as
// picBeans, picImages, oprImages, hasComment and isOwnPost. Every test runs under a fixed clock
// and the Shanghai zone, because the time texts depend on both. The fixture changes this state
// through static calls, so it remembers the old zone and puts it back afterwards. The user()
// helper gives all authors the same profile apart from the id, which leaves differences in the
// output to the converter.
class LiveDetailConvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old zone has to be read before the next line replaces it, or TearDown would have
        // nothing to go back to.
        previousZone_ = TimeZone::deviceZoneId();
        // A fatal failure here makes gtest skip the test body but still run TearDown, which
        // already has the old zone at hand.
        ASSERT_TRUE(TimeZone::setDeviceZone("Asia/Shanghai"));
        WallClock::setNowForTesting(dateFromSeconds(kNow));
    }
    void TearDown() override {
        // An empty optional takes the fixed time away again, so later tests don't inherit it.
        WallClock::setNowForTesting(std::nullopt);
        TimeZone::setDeviceZone(previousZone_);
    }
    static std::shared_ptr<QVSUserInfoBean> user(long id) {
        auto bean = std::make_shared<QVSUserInfoBean>();
        bean->userid = id;
        bean->nickname = "小鹿";
        bean->age = 631152000;
        bean->levelString = "<img src='level_heart.png'>";
        bean->headUrl = "http://pic.example/head.jpg";
        bean->approve = 1;
        bean->fromProvince = "北京";
        bean->fromCity = "朝阳";
        return bean;
    }

    static constexpr double kNow = 1400000000;  // 2014-05-13 16:53:20 UTC
    std::string previousZone_;
};

TEST_F(LiveDetailConvertTest, ServerRecordBecomesTheHeadsDictionary) {
    QVSLiveDetailBean bean;
    bean.title = "第七天";
    bean.pain = 3;
    bean.topItem = std::make_shared<QVSItemBean>();
    bean.topItem->itemId = 12;
    bean.userInfo = user(7);
    auto picture = std::make_shared<QVSPicBean>();
    // The vector holds this very pointer, and the check further down compares pointers, so the
    // same picture object must come through and not an equal copy.
    bean.afterPhotosArray = std::make_shared<std::vector<std::shared_ptr<QVSPicBean>>>(1, picture);
    bean.hospital = std::make_shared<QVSHospitalBean>();
    bean.hospital->hospitalName = "美丽医院";
    bean.doctor = std::make_shared<QVSDoctorBean>();
    // The expected text is "12800": the fraction is cut off, while rounding would give "12801".
    bean.price = 12800.7;
    // In UTC this moment is still 16:00 on April 30, so the expected "2014-05-01" also proves that
    // the device zone is applied.
    bean.operationTime = 1398873600;  // 2014-05-01 00:00 in Beijing
    bean.content = "<p>消肿了</p>";
    bean.items = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
    for (const char* name : {"双眼皮", "开眼角"}) {
        auto item = std::make_shared<QVSItemBean>();
        item->itemName = name;
        bean.items->push_back(item);
    }
    // 120 seconds before the fixed clock, which is shown as two minutes ago.
    bean.createTime = static_cast<long>(kNow) - 120;
    bean.commentNum = 3;
    bean.beforePhotoesArray = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"http://p/1.jpg"});
    bean.serieDays = std::make_shared<std::vector<std::shared_ptr<QVSSerieDay>>>();
    // Day 0 is a real day and must reach the output as 0 instead of being dropped as missing.
    for (long d : {0L, 7L}) {
        auto day = std::make_shared<QVSSerieDay>();
        day->day = d;
        bean.serieDays->push_back(day);
    }

    QVSLiveDetailInfo info = convertDetailBeanToDic(bean);
    const json& dic = info.dic();
    // Comparing the whole object also fails on an additional key. The extra parentheses keep the
    // preprocessor from splitting the braces at their commas into macro arguments.
    EXPECT_EQ(dic[_kQVSLiveDetailInfoTitleDic_],
              (json{{"QVSUserInfoTitle", "第七天"}, {"QVSUserInfoDeepCount", 3}, {"QVSUserInfoPosition", 12}}));
    const json& author = dic[_kQVSLiveDetailInfoUserDic_];
    EXPECT_EQ(author["QVSUserInfoUserName"], "小鹿");
    EXPECT_EQ(author["QVSUserInfoLocation"], "北京 朝阳");
    // The bean sets no floor; the conversion puts the record's author on the first one by itself.
    EXPECT_EQ(author["QVSUserInfoFloor"], "1楼");
    EXPECT_EQ(author["QVSUserInfoOneFloor"], true);
    EXPECT_EQ(author["QVSUserInfoRenzhen"], 1);
    ASSERT_TRUE(info.picBeans);
    EXPECT_EQ(*info.picBeans, std::vector<std::shared_ptr<QVSPicBean>>{picture});
    EXPECT_EQ(dic[_kQVSLiveDetailInfoOprDic_], (json{{QVSOperationInfoViewHospital, "美丽医院"},
                                                     {QVSOperationInfoViewPrice, "12800"},
                                                     {QVSOperationInfoViewTime, "2014-05-01"}}))
        << "a doctor without a name is left out";
    EXPECT_EQ(dic[_kQVSLiveDetailInfoContent_], "<p>消肿了</p>");
    // Two plain strings in braces make a JSON array; nlohmann builds an object only if each
    // element is itself a pair that starts with a string.
    EXPECT_EQ(dic[_kQVSLiveDetailInfoTagArray_], (json{"双眼皮", "开眼角"}));
    EXPECT_EQ(dic[_kQVSLiveDetailInfoTime_], "2分钟前");
    EXPECT_EQ(info.hasComment, true);
    EXPECT_EQ(dic[_kQVSLiveDetailInfoOprImgArray_], (json{"http://p/1.jpg"}));
    // Asked with contains, because operator[] on a const json must not be used with a missing key.
    EXPECT_FALSE(dic.contains(_kQVSLiveDetailInfoOprCommentDic_));
    EXPECT_EQ(dic[_kQVSLiveDetailInfoOprArray_], (json{0, 7}));
}

// The title, author, picture and operation blocks exist even for an empty bean, so a reader can
// index them without asking first. The other parts depend on their data.
TEST_F(LiveDetailConvertTest, BareRecordStillWritesTheFourBlocksAndADoctorsCommentNeedsText) {
    QVSLiveDetailBean bean;
    bean.suggestDoctor = std::make_shared<QVSUserInfoBean>();
    // Spaces count as blank, so neither the name nor the empty text is enough to produce the
    // doctor's comment block.
    bean.suggestDoctor->nickname = "  ";
    bean.suggestContent = "";
    bean.commentNum = 0;
    QVSLiveDetailInfo info = convertDetailBeanToDic(bean);
    const json& dic = info.dic();
    EXPECT_EQ(dic[_kQVSLiveDetailInfoTitleDic_], json::object());
    EXPECT_EQ(dic[_kQVSLiveDetailInfoUserDic_], json::object()) << "no author: an empty author line";
    // The picture list is present but empty, whereas the before-operation pictures below are
    // absent altogether.
    EXPECT_TRUE(info.has(_kQVSLiveDetailInfoPicArray_));
    EXPECT_TRUE(info.picBeans->empty());
    EXPECT_EQ(dic[_kQVSLiveDetailInfoOprDic_], json::object());
    EXPECT_EQ(info.hasComment, false);
    EXPECT_FALSE(dic.contains(_kQVSLiveDetailInfoOprCommentDic_)) << "blank texts only";
    EXPECT_FALSE(info.has(_kQVSLiveDetailInfoOprImgArray_));

    // The bean is otherwise unchanged: the text alone now brings the block in, and the description
    // is written as an empty string.
    bean.suggestContent = "恢复良好";
    info = convertDetailBeanToDic(bean);
    EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoOprCommentDic_][_kQVSOpriCommentInfoComment_], "恢复良好");
    EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoOprCommentDic_][_kQVSOpriCommentInfoDescpription_], "");
}

TEST_F(LiveDetailConvertTest, PostPicturesAndWhoMayDeleteIt) {
    QVSDiscussBean post;
    post.title = "求推荐医院";
    post.content = "大家好";
    post.mark = "双眼皮";
    post.userid = 7;
    post._userInfo = user(7);
    post.create_time = static_cast<long>(kNow) - 3;
    post.comment_num = 0;
    ImagePtr local = Image::named("guide_1.png");
    std::vector<ImagePtr> sending{local};

    // With no server pictures on the post and no viewer, the local images must be passed through
    // in picImages.
    QVSLiveDetailInfo info = convertDiscussBeanToDic(post, sending, nullptr);
    EXPECT_EQ(info.picImages, sending) << "no server pictures yet: the local ones";
    // The same user gave province and city in a server record; a post shows the province alone.
    EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoUserDic_]["QVSUserInfoLocation"], "北京");
    EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoTagArray_], (json{"双眼皮"}));
    EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoTime_], "刚刚");
    EXPECT_FALSE(info.dic()[_kQVSLiveDetailInfoTitleDic_].contains("QVSUserInfoIsTop"));
    // isOwnPost is an optional, so this tests that it holds no value, not that it holds false.
    EXPECT_FALSE(info.isOwnPost) << "pinned state unknown: buttons stay";

    // From here the post has server pictures. The local ones are still handed in below, but
    // picImages must stay empty and picBeans take over.
    post._bigUrls = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"http://p/big.jpg"});
    post._bigUrlsBean = std::make_shared<std::vector<std::shared_ptr<QVSPicBean>>>(1, std::make_shared<QVSPicBean>());
    struct Case {
        long istop, highlight, viewer;
        std::optional<bool> own;
    };
    // The post belongs to user 7. When it is neither pinned nor highlighted, viewer 7 gives true
    // and viewer 8 gives false. Either flag leaves the answer unset, even for the author.
    for (const Case& c : {Case{0, 0, 7, true}, Case{0, 0, 8, false}, Case{1, 0, 7, std::nullopt},
                          Case{0, 1, 7, std::nullopt}}) {
        SCOPED_TRACE(c.viewer);
        post.istop = c.istop;
        post.hightlight = c.highlight;
        auto viewer = user(c.viewer);
        info = convertDiscussBeanToDic(post, sending, viewer.get());
        EXPECT_EQ(info.isOwnPost, c.own);
        EXPECT_TRUE(info.picImages.empty());
        EXPECT_EQ(info.picBeans->size(), 1u);
        // The pinned mark follows istop alone: the highlighted case, with istop 0, writes false.
        // Before istop was set, the key was missing.
        EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoTitleDic_]["QVSUserInfoIsTop"], c.istop != 0);
    }
}

TEST_F(LiveDetailConvertTest, ComposedRecordGetsItsTimeAndAZeroPriceIsWrittenAsZero) {
    QVSLivePostBean bean;
    bean.postTitle = "术后第一天";
    bean.painLevel = 2;
    bean.position = 4;
    bean.isJustnowSend = true;
    bean.jusnowContentPics = std::make_shared<std::vector<ImagePtr>>(1, Image::named("guide_2.png"));
    bean.jusnowOprImg = std::make_shared<std::vector<ImagePtr>>(1, Image::named("guide_3.png"));
    bean.hospital = "美丽医院";
    bean.oprComment = "很好";

    // The call also writes to its argument: the creation time, not set by this test, is filled
    // from the clock in the caller's bean.
    QVSLiveDetailInfo info = convertPostBeanToDic(bean, false);
    ASSERT_TRUE(bean.createTime);
    EXPECT_EQ(*bean.createTime, static_cast<long>(kNow));
    EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoTime_], "刚刚");
    // No price was set, yet "0" is written; the bare server record above leaves the price key out.
    EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoOprDic_][QVSOperationInfoViewPrice], "0");
    EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoTitleDic_],
              (json{{"QVSUserInfoTitle", "术后第一天"}, {"QVSUserInfoDeepCount", 2}, {"QVSUserInfoPosition", 4}}));
    EXPECT_EQ(info.picImages.size(), 1u);
    EXPECT_EQ(info.oprImages.size(), 1u);
    // This block carries the comment key alone, unlike a server record, which adds an empty
    // description.
    EXPECT_EQ(info.dic()[_kQVSLiveDetailInfoOprCommentDic_], (json{{_kQVSOpriCommentInfoComment_, "很好"}}));
    EXPECT_FALSE(info.dic()[_kQVSLiveDetailInfoUserDic_].contains("QVSUserInfoHeader")) << "no author, no avatar";

    // The same bean converted as a post loses its operation block and operation pictures, and
    // gains a pinned mark that is false.
    QVSLiveDetailInfo asPost = convertPostBeanToDic(bean, true);
    EXPECT_EQ(asPost.dic()[_kQVSLiveDetailInfoOprDic_], json::object());
    EXPECT_TRUE(asPost.oprImages.empty());
    EXPECT_EQ(asPost.dic()[_kQVSLiveDetailInfoTitleDic_]["QVSUserInfoIsTop"], false);
}

}  // namespace
}  // namespace qvs::test
