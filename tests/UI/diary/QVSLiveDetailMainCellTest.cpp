// The record head in record and post mode on the headless host: the layout from the record-
// info dictionary (author line, title block, text, pictures, date, operation section, "回帖"),
// the switch of "删除"/"举报", the reply status, and taps reported to the page.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/diary/LiveDetailMainCellConvert.h"
#include "UI/diary/QVSLiveDetailMainCell.h"
#include "UI/diary/QVSOperationInfoView.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Stands in for the page: each delegate call appends one string to a shared list, so comparing the
// whole vector checks which calls came, their order, and that there were no extra ones.
class HeadRecord : public QVSLiveDetailMainCellDelegate {
public:
    void QVSLiveDetailMainCellUserInfoOnTap() override { calls.push_back("author"); }
    void QVSLiveDetailMainCellDidSelectLink(QVSLiveDetailMainCell&, const std::string& link, long type) override {
        // The link and its type are joined with spaces, so a tap on a link of type 0 is recorded
        // as "link <address> 0".
        calls.push_back("link " + link + " " + std::to_string(type));
    }
    void QVSLiveDetailMainCellReportButtonOnClick() override { calls.push_back("report"); }
    void QVSLiveDetailMainCellDeleteButtonOnClick() override { calls.push_back("delete"); }
    // Nothing clears this list during a test, so a later expectation has to include the entries of
    // earlier taps.
    std::vector<std::string> calls;
};

// Shared ground for the tests: one root screen, one recorder used by every head, and a user data
// singleton that is reset before and after each test.
class LiveDetailHeadTest : public ScreenTest {
protected:
    // The base set-up runs first because the screen and host used below belong to it. The
    // singleton is reset so that a current user set by another test can't decide whether a head
    // offers delete or report.
    void SetUp() override {
        ScreenTest::SetUp();
        QVSUserDataCenter::shareInstance().resetForTesting();
        root = screen("root");
        host->setRootViewController(root);
        host->settle();
    }
    // The heads keep a plain pointer to the recorder, a member of this fixture, and the root's
    // view can hold them too. Their delegates are cleared before anything is released, and the
    // base tear-down runs last.
    void TearDown() override {
        for (auto& head : heads) head->delegate = nullptr;
        heads.clear();
        root.reset();
        QVSUserDataCenter::shareInstance().resetForTesting();
        ScreenTest::TearDown();
    }
    // The frame starts with height 0; the head gets its real height when it is refreshed or its
    // reply status changes. It has to be in the root's view for the driver's taps to reach it, and
    // every head starts at the same origin.
    std::shared_ptr<QVSLiveDetailMainCell> head(bool post) {
        auto made = post ? QVSLiveDetailMainCell::initDiscussWithFrame({0, 0, 320, 0})
                         : QVSLiveDetailMainCell::initWithFrame({0, 0, 320, 0});
        made->delegate = &record;
        root->view()->addSubview(made);
        heads.push_back(made);
        return made;
    }
    // Makes a new object on each call, so two authors with the same id match by id and not by
    // identity.
    static std::shared_ptr<QVSUserInfoBean> author(long id) {
        auto user = std::make_shared<QVSUserInfoBean>();
        user->userid = id;
        user->nickname = "小鹿";
        return user;
    }

    TempSandbox sandbox;
    HeadRecord record;
    std::shared_ptr<LoggingScreen> root;
    std::vector<std::shared_ptr<QVSLiveDetailMainCell>> heads;
};

TEST_F(LiveDetailHeadTest, RecordWithOperationDataLaysOutItsSections) {
    auto bean = std::make_shared<QVSLiveDetailBean>();
    bean->title = "术后第七天";
    bean->pain = 2;
    bean->userInfo = author(7);
    bean->hospital = std::make_shared<QVSHospitalBean>();
    bean->hospital->hospitalName = "美丽医院";
    bean->content = "";
    bean->createTime = 1;
    // With no comments the reply label starts hidden, and the head ends below the operation
    // section until the reply status is set.
    bean->commentNum = 0;
    auto cell = head(false);
    cell->refreshData(bean);

    EXPECT_DOUBLE_EQ(cell->hostUserInfoView()->frame().height(), 87);
    Rect container = cell->hostPostView()->frame();
    // 97 is the author line's 87 plus a gap of 10.
    EXPECT_DOUBLE_EQ(container.y(), 97);
    const double titleBottom = cell->userInfoView()->frame().maxY();
    EXPECT_DOUBLE_EQ(cell->photoView()->frame().y(), titleBottom + 28.5) << "blank text takes no room";
    EXPECT_FALSE(cell->dateLabel()->text().empty());
    EXPECT_DOUBLE_EQ(container.height(), cell->dateLabel()->frame().maxY() + 17);

    EXPECT_TRUE(cell->beforeLabel()->isHidden());
    EXPECT_DOUBLE_EQ(cell->opeartionView()->frame().height(), 140);
    EXPECT_DOUBLE_EQ(cell->opeartionView()->frame().y(), container.maxY() + 20) << "under the empty comment box";
    ASSERT_TRUE(cell->oprInfoView());
    EXPECT_DOUBLE_EQ(cell->oprInfoView()->frame().height(), 17);
    EXPECT_TRUE(cell->replyLabel()->isHidden());
    // The 11 points of bottom margin follow whichever section is last: the operation section here,
    // the reply label once it is shown.
    EXPECT_DOUBLE_EQ(cell->frame().height(), cell->opeartionView()->frame().maxY() + 11);

    cell->setHasRelpyStatus(true);
    EXPECT_FALSE(cell->replyLabel()->isHidden());
    EXPECT_DOUBLE_EQ(cell->replyLabel()->frame().y(), cell->daysView()->frame().maxY() + 20.5);
    EXPECT_DOUBLE_EQ(cell->frame().height(), cell->replyLabel()->frame().maxY() + 11);
    EXPECT_TRUE(cell->daysView()->underLineLayer()->superlayer());
}

// The info dictionary is filled by hand instead of from a bean, so the operation entry is simply
// absent. The section shrinks to zero size but its place in the layout stays.
TEST_F(LiveDetailHeadTest, WithoutAnOperationDictionaryTheSectionHasNoSize) {
    auto cell = head(false);
    QVSLiveDetailInfo info;
    info.dic()[_kQVSLiveDetailInfoTitleDic_] = json{{"QVSUserInfoTitle", "标题"}};
    info.dic()[_kQVSLiveDetailInfoContent_] = "<p>今天消肿了很多</p>";
    cell->refreshCell(info, 0);
    const double container = cell->hostPostView()->frame().maxY();
    EXPECT_EQ(cell->opeartionView()->frame().size, (Size{0, 0}));
    // 31 is the gap of 20 above the operation section, its height of 0, and the bottom margin of
    // 11.
    EXPECT_DOUBLE_EQ(cell->frame().height(), container + 31);
    EXPECT_GT(cell->contentLabel()->frame().height(), 0);
    cell->setHasRelpyStatus(true);
    // 40.5 is the same gap of 20 plus the 20.5 that separates the reply label from the days view
    // above it.
    EXPECT_DOUBLE_EQ(cell->replyLabel()->frame().y(), container + 40.5);
}

// Ownership is decided by comparing the post's userid with the current user's: 7 against 7 offers
// delete, 8 against 7 offers report.
TEST_F(LiveDetailHeadTest, OwnPostOffersDeleteAndLosingItsCommentsShortensTheHead) {
    auto me = author(7);
    me->userid = 7;
    QVSUserDataCenter::shareInstance().currentUserInfo = me;
    auto post = std::make_shared<QVSDiscussBean>();
    post->title = "求推荐";
    post->content = "大家好";
    post->userid = 7;
    post->istop = 0;
    post->hightlight = 0;
    post->comment_num = 2;
    post->_userInfo = author(7);
    auto cell = head(true);
    cell->refreshData(post);
    EXPECT_FALSE(cell->deleteButton()->isHidden());
    // The report button is out of the view tree altogether, while the delete button is only hidden
    // in the opposite case, so the two are checked differently.
    EXPECT_EQ(cell->reportButton()->superview(), nullptr);
    EXPECT_FALSE(cell->replyLabel()->isHidden());
    // In post mode the label sits 10 below the container, since no operation section comes between
    // them.
    EXPECT_DOUBLE_EQ(cell->replyLabel()->frame().y(), cell->hostPostView()->frame().maxY() + 10);
    EXPECT_FALSE(cell->oprCommentView()) << "no comment box in post mode";

    ASSERT_TRUE(driver->tap(*cell->deleteButton()));
    EXPECT_EQ(record.calls, (std::vector<std::string>{"delete"}));

    cell->setHasRelpyStatus(false);
    EXPECT_TRUE(cell->replyLabel()->isHidden());
    // Without the label the container is the last section, so only the bottom margin of 11 is
    // added to it.
    EXPECT_DOUBLE_EQ(cell->frame().height(), cell->hostPostView()->frame().maxY() + 11);

    // A second head shows the same post after its owner changes to 8; the current user is still 7.
    auto other = head(true);
    post->userid = 8;
    other->refreshData(post);
    EXPECT_TRUE(other->deleteButton()->isHidden());
    EXPECT_EQ(other->reportButton()->superview(), other->hostPostView().get());
}

TEST_F(LiveDetailHeadTest, PostShowsLocalPicturesUntilServerPicturesArrive) {
    auto post = std::make_shared<QVSDiscussBean>();
    post->content = "正在发送";
    auto cell = head(true);
    // The local pictures are handed over before the refresh, which lays them out because the post
    // has no server addresses yet.
    cell->setSendingPics({Image::named("guide_1.png"), Image::named("guide_2.png")});
    cell->refreshData(post);
    EXPECT_NE(cell->photoView()->viewType, QVSPhotoView::kBlockType) << "the post style for local pictures";
    EXPECT_GT(cell->photoView()->frame().height(), 0);

    // The address is on the loopback interface, so loading it needs no outside network. The
    // address list and the picture list are given one entry each, to match.
    post->_bigUrls = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"http://127.0.0.1:1/a.jpg"});
    auto picture = std::make_shared<QVSPicBean>();
    post->_bigUrlsBean = std::make_shared<std::vector<std::shared_ptr<QVSPicBean>>>(1, picture);
    cell->refreshData(post);
    EXPECT_EQ(cell->photoView()->viewType, QVSPhotoView::kBlockType);
    // Switching style must leave the picture view inside the container.
    EXPECT_EQ(cell->photoView()->superview(), cell->hostPostView().get());
}

TEST_F(LiveDetailHeadTest, TapsOnTheAuthorReportAndTextLinksReachThePage) {
    auto bean = std::make_shared<QVSLiveDetailBean>();
    bean->userInfo = author(9);
    bean->content = "<p>详情见 <a href='http://www.quvessa.cn/diary/12'>这里</a>，谢谢</p>";
    auto cell = head(false);
    cell->refreshData(bean);
    host->settle();  // link views are made again on layout
    // The assertion guards the index below: without a link view, reading element 0 would be
    // undefined.
    ASSERT_EQ(cell->contentLabel()->linkViews().size(), 1u);
    ASSERT_TRUE(driver->tap(*cell->contentLabel()->linkViews()[0]));
    ASSERT_TRUE(driver->tap(*cell->reportButton()));
    // This tap is judged by the recorded "author" entry alone, which must come last.
    driver->tap(*cell->hostUserInfoView());
    EXPECT_EQ(record.calls, (std::vector<std::string>{"link http://www.quvessa.cn/diary/12 0", "report", "author"}));
}

// Three anchors go in and only the one with the userid scheme comes out as a link; the javascript
// and file ones must not become tappable.
TEST_F(LiveDetailHeadTest, TextLinksAreWebAndUserLinksOnly) {
    auto bean = std::make_shared<QVSLiveDetailBean>();
    bean->content = "<p><a href='userid:12'>小鹿</a>说：<a href='javascript:alert(1)'>点我</a>"
                    "<script>alert(2)</script><a href='file:///etc/passwd'>文件</a></p>";
    auto cell = head(false);
    cell->refreshData(bean);
    host->settle();
    ASSERT_EQ(cell->contentLabel()->links().size(), 1u);
    EXPECT_EQ(cell->contentLabel()->links()[0].url, "userid:12");
    EXPECT_EQ(cell->contentLabel()->attributedText().string().find("alert(2)"), std::string::npos) << "scripts are dropped";
}

// A link that wraps is drawn once, by the text, in the link colour on both its lines; only a
// clear view lies over it to take the tap.
TEST_F(LiveDetailHeadTest, AWrappedLinkIsDrawnOnceByTheText) {
    const std::string address = "http://www.quvessa.cn/m/agreement";
    auto bean = std::make_shared<QVSLiveDetailBean>();
    bean->content = "<p>详情可以看看这一页的说明文字<a href='" + address + "'>" + address + "</a></p>";
    auto cell = head(false);
    cell->refreshData(bean);
    host->settle();
    const HtmlLabel& label = *cell->contentLabel();
    ASSERT_EQ(label.links().size(), 1u);
    // A precondition for the rest: if the address fitted on one line, the checks below would say
    // nothing about wrapping.
    ASSERT_EQ(label.frames(label.links()[0]).size(), 2u) << "the address wraps onto a second line";
    const TextRange range = label.links()[0].range;
    const Color linkColor = *Color::fromHex(QVSLiveDetailMainCell::kLinkColor);
    // The range's end is exclusive, so end() - 1 is the last character. With the link on two
    // lines, the first character lies on the upper line and the last on the lower, so both lines
    // are sampled.
    for (std::size_t at : {range.location, range.end() - 1}) EXPECT_EQ(label.attributedText().attributesAt(at).foregroundColor, linkColor);
    // Two line frames still give a single view, so one tap yields exactly one call.
    ASSERT_EQ(label.linkViews().size(), 1u);
    EXPECT_EQ(label.linkViews()[0]->visibleText(), "") << "no second drawing of the address over the text";
    EXPECT_EQ(label.linkViews()[0]->backgroundColor(), Color::clearColor());
    ASSERT_TRUE(driver->tap(*label.linkViews()[0]));
    EXPECT_EQ(record.calls, (std::vector<std::string>{"link " + address + " 0"}));
}

}  // namespace
}  // namespace qvs::test
