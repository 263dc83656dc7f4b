// The reply rows: the three kinds, their heights and what their touches report.

#include <gtest/gtest.h>

#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSLiveDetailReplyCell.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/UI/diary/FloorTestSupport.h"

namespace qvs::test {
namespace {

// Puts single reply rows on a window, without the floor cell around them, and checks their frames,
// texts and touches. show() builds a row of the wanted kind, refreshes it with a bean and adds it
// to the window; its delegate calls go to the log as strings. The tests set no frame, so the
// heights compared are those the refresh gave the row.
class RowLog : public QVSLiveDetailReplyCellDelegate {
public:
    void QVSLiveDetailReplyCellLongPress(QVSLiveDetailReplyCell&) override { calls.push_back("long"); }
    void QVSLiveDetailReplyCellClick(QVSLiveDetailReplyCell&, long type, const std::optional<std::string>& link) override {
        calls.push_back("click " + std::to_string(type) + " " + link.value_or("-"));
    }
    void QVSLiveDetailReplyCellSenderClick(QVSLiveDetailReplyCell&) override { calls.push_back("sender"); }
    std::vector<std::string> calls;
};

class ReplyRowTest : public ScreenTest {
protected:
    // The kind decides what data must hold: the two reply kinds take a shared QVSReplyCommentBean,
    // the more row takes the bean of the whole floor.
    std::shared_ptr<QVSLiveDetailReplyCell> show(long kind, const std::any& data, long row = 0) {
        auto cell = std::make_shared<QVSLiveDetailReplyCell>(TableViewCellStyle::Default, "normal", kind);
        cell->delegate = &log;
        cell->refreshCell(data, row);
        host->window()->addSubview(cell);
        host->settle();
        return cell;
    }
    static std::shared_ptr<QVSReplyCommentBean> reply(const std::string& text, const std::string& nickname = "小美") {
        return QVSDiscussBiz::convertReplyCommentBean(floorReplyJson(5, 9, nickname, text));
    }
    RowLog log;
};

TEST_F(ReplyRowTest, AReplyRowIsAsHighAsItsTextAndReportsTapsLinksAndTheSender) {
    auto cell = show(QVSLiveDetailReplyCell::FloorReply, std::any(reply("短回复")));
    const auto& text = *cell->replyContentLabel();
    EXPECT_DOUBLE_EQ(text.frame().y(), cell->senderLabel()->frame().maxY() + 8);
    // The row ends 18.5 below its text and the last half point is the underline: text ending at 60
    // makes a row of 78.5 with the line at 78.
    EXPECT_DOUBLE_EQ(cell->frame().height(), text.frame().maxY() + 18.5);
    EXPECT_DOUBLE_EQ(cell->underline()->frame().y(), cell->frame().height() - 0.5);
    EXPECT_LE(cell->timeLabel()->frame().maxX(), QVSLiveDetailReplyCell::kFloorListWidth)
        << "the time stays inside the floor's reply list";

    std::string longText(400, 'x');
    double oneLine = cell->frame().height();
    cell->refreshCell(std::any(reply(longText)), 0);
    EXPECT_GT(cell->frame().height(), oneLine) << "a long reply takes more lines";

    cell->refreshCell(std::any(reply("看<a href='userid:12'>她</a>的日记")), 0);
    host->settle();
    ASSERT_TRUE(driver->tap(*cell->senderLabel()));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"sender"}));
    // Beside the text, inside the row.
    Point beside = cell->convertPointToView({250, cell->frame().height() - 4}, nullptr);
    // The point lies four above the row's bottom, inside the 18.5 points under the text, so the
    // row itself takes the touch and reports type -1 without a link.
    driver->tap(beside);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"sender", "click -1 -"}));
}

TEST_F(ReplyRowTest, TheMoreRowCountsTheFloorsComments) {
    auto floor = floorBean(floorJson(1, 1, 42, "楼", {}, 5, 12));
    auto cell = show(QVSLiveDetailReplyCell::MoreRow, std::any(floor));
    // The floor carries five replies but states 12 comments; the row shows the stated total, not
    // the seven left over.
    EXPECT_EQ(cell->moreLabel()->text(), "查看更多12评论");
    ASSERT_TRUE(driver->tap(*cell));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"click -1 -"}));
}

// The first row gives its top two points to the strip, so its box starts at 2. Later rows start at
// 0 and fill their height, which lets the boxes join without a gap.
TEST_F(ReplyRowTest, AFloorPageRowDrawsItsBoxWithTheTopStripOnlyOnTheFirstRow) {
    auto first = show(QVSLiveDetailReplyCell::PageReply, std::any(reply("第一条")), 0);
    EXPECT_FALSE(first->headerlayer()->isHidden());
    EXPECT_DOUBLE_EQ(first->leftlayer()->frame().y(), 2);
    EXPECT_DOUBLE_EQ(first->senderLabel()->frame().x(), 63);
    auto second = show(QVSLiveDetailReplyCell::PageReply, std::any(reply("第二条")), 1);
    EXPECT_TRUE(second->headerlayer()->isHidden());
    EXPECT_DOUBLE_EQ(second->leftlayer()->frame().y(), 0);
    EXPECT_DOUBLE_EQ(second->leftlayer()->frame().height(), second->frame().height());
}

TEST_F(ReplyRowTest, ANicknameWithTagsShowsAsText) {
    auto cell = show(QVSLiveDetailReplyCell::FloorReply, std::any(reply("你好", "<b>坏</b>")));
    EXPECT_EQ(cell->senderLabel()->componentsAndPlainText()->plainTextData, "<b>坏</b>");
}

}  // namespace
}  // namespace qvs::test
