// The views around a list: the load-more row's looks, the floating buttons, the loading box and
// the empty-list pictures.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSPageLoadingView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/basicUI/QVSTopButtonView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

using ListDecorationsTest = ScreenTest;

// One cell goes through the whole sequence, so each step also checks that the look before it has
// been cleared: style 3 spins, 2 shows the card end and 1 the plain end, each with the other two
// off.
TEST_F(ListDecorationsTest, LoadMoreRowShowsItsFourLooks) {
    struct Look {
        bool end, card, spinning;
    };
    // The result is filled by position: the order of these three expressions has to match the
    // order of the fields in Look.
    auto looks = [](const QVSTableViewMoreCell& c) {
        return Look{!c.endView().isHidden(), !c.cardEndView().isHidden(), c.loadingImageView().isAnimating()};
    };
    QVSTableViewMoreCell cell;
    EXPECT_EQ(cell.reuseIdentifier(), "morecell");
    EXPECT_EQ(cell.frame().height(), 44);
    EXPECT_EQ(cell.endLabel().text(), "已到达底部 :)");

    cell.setMoreCellStyle(0);
    Look l = looks(cell);
    EXPECT_FALSE(l.end || l.card || l.spinning) << "a new row stays blank";
    cell.setMoreCellStyle(3);
    l = looks(cell);
    EXPECT_TRUE(l.spinning && !l.end && !l.card);
    EXPECT_EQ(cell.loadingImageView().animationImages().size(), 12u);
    cell.setMoreCellStyle(2);
    l = looks(cell);
    EXPECT_TRUE(l.card && !l.end && !l.spinning);
    cell.setMoreCellStyle(1);
    l = looks(cell);
    EXPECT_TRUE(l.end && !l.card && !l.spinning);
    // The cell still shows the plain end from style 1. That is why 0 and 7 are tried here: on a
    // blank new cell an ignored style could not be told from one that clears the look.
    cell.setMoreCellStyle(0);
    cell.setMoreCellStyle(7);
    EXPECT_TRUE(looks(cell).end) << "0 and unknown styles change nothing";

    // Switching the animation off also hides the image view, so switching it on again starts from
    // a hidden view and not from a fresh style 3.
    cell.setMoreCellStyle(3);
    cell.setLoadingAnimation(false);
    EXPECT_TRUE(cell.loadingImageView().isHidden());
    cell.setLoadingAnimation(true);
    EXPECT_TRUE(cell.loadingImageView().isAnimating());
}

// Keeps the reported indexes in order of arrival, so one comparison checks which button answered,
// in what order, and that none answered twice.
struct TopButtonClickLog : QVSTopButtonViewDeletegate {
    std::vector<long> clicks;
    void buttonClick(long index) override { clicks.push_back(index); }
};

TEST_F(ListDecorationsTest, FloatingButtonsAnswerByKind) {
    TopButtonClickLog log;
    auto root = screen("buttons");
    host->setRootViewController(root);
    host->settle();
    // The third argument picks the buttons: 1 gives the top button alone, 2 adds the home button,
    // and 5 builds no subviews. The frames do not overlap, so a tap reaches one view at most.
    auto one = std::make_shared<QVSTopButtonView>(Rect{264, 400, 40, 40}, 1, &log);
    auto two = std::make_shared<QVSTopButtonView>(Rect{200, 300, 40, 94}, 2, &log);
    auto none = std::make_shared<QVSTopButtonView>(Rect{100, 100, 40, 94}, 5, &log);
    for (auto& v : {one, two, none}) root->view()->addSubview(v);

    EXPECT_EQ(one->homeButton(), nullptr);
    ASSERT_TRUE(driver->tap(*one->topButton()));
    ASSERT_NE(two->homeButton(), nullptr);
    // 54 is the view's height of 94 less 40, the height given to the view with a single button.
    EXPECT_EQ(two->homeButton()->frame().y(), 54);
    ASSERT_TRUE(driver->tap(*two->homeButton()));
    ASSERT_TRUE(driver->tap(*two->topButton()));
    EXPECT_TRUE(none->subviews().empty());
    // A top button reports 0 and a home button 1, so the taps top, home, top give 0, 1, 0.
    EXPECT_EQ(log.clicks, (std::vector<long>{0, 1, 0}));
    one->topButtonClick(*none);
    EXPECT_EQ(log.clicks.size(), 3u) << "another sender is ignored";
}

TEST_F(ListDecorationsTest, LoadingBoxIsStillUntilShown) {
    QVSPageLoadingView box({0, 0, 178, 135});
    EXPECT_FALSE(box.isHidden());
    EXPECT_FALSE(box.imageView().isAnimating());
    EXPECT_EQ(box.title().text(), "正在加载...");
    EXPECT_EQ(box.imageView().animationImages().size(), 13u);
    box.showLoadingView();
    EXPECT_TRUE(box.imageView().isAnimating());
    box.dismissLoadingView();
    EXPECT_TRUE(box.isHidden());
    EXPECT_FALSE(box.imageView().isAnimating());
}

TEST_F(ListDecorationsTest, EmptyListViewsByType) {
    const std::vector<std::string> texts = {"还没有任何变美记", "还没有任何帖子", "还没有喜欢任何变美记", "还没有喜欢任何帖子",
                                            "还没有发表任何回复", "还没有收到任何消息", "还没有发表任何变美记",
                                            "还没有发表任何帖子"};
    // The type indexes both the text and the picture, so the order of the texts above is part of
    // the check.
    for (long type = 0; type < 8; ++type) {
        QVSNodataView view({0, 0, 320, 568}, type);
        EXPECT_EQ(view.label().text(), texts[type]) << type;
        EXPECT_NE(view.pictureView().image(), nullptr) << QVSNodataView::pictureName(type);
        // The picture is centred across the 320 points: (320 - 164) / 2 = 78. The label then
        // starts 50 below the picture's lower edge, at 313.
        EXPECT_EQ(view.pictureView().frame(), (Rect{78, 158, 164, 105}));
        EXPECT_EQ(view.label().frame().y(), 158 + 105 + 50);
    }
    // 8 is the first value past the known types; it yields an empty view instead of an error.
    QVSNodataView unknown({0, 0, 320, 568}, 8);
    EXPECT_EQ(unknown.pictureView().image(), nullptr);
    EXPECT_EQ(unknown.label().text(), "");
}

}  // namespace
}  // namespace qvs::test
