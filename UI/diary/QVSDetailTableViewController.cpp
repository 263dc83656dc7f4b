/*
 * Puts a fixed bar with a like and a comment button at the bottom of the screen, and a thin
 * progress view under the navigation bar. viewDidLoad creates all of these, so the methods that
 * update counts, states or progress may be called only after it has run. The counts are kept as
 * numbers beside their label texts, while the liked state is read from the heart button. Taps go
 * through buttomButtonClickHandler to the like or comment hook, and the comment hook is reached
 * only by a signed-in user.
 */
#include "UI/diary/QVSDetailTableViewController.h"

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/QVSProcessView.h"
#include "UI/diary/QVSHairline.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/StringExtension.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Screen.h"

namespace ControlState = qvs::ControlState;
using qvs::Rect;

namespace {

// Place and size of the like count within the bar; the comment count shares all but the x. The
// height of 15 is also used as the font size.
constexpr double kDetailCountX = 77.5;
constexpr double kDetailCountY = 16.5;
constexpr double kDetailCountWidth = 50;
constexpr double kDetailCountHeight = 15;
constexpr double kDetailButtonSide = 25;
constexpr double kDetailButtonY = 12.5;

}  // namespace

void QVSDetailTableViewController::viewDidLoad() {
    QVSAutoFitTableViewController::viewDidLoad();
    Rect screen = qvs::Screen::main().bounds();
    // The optional is dereferenced without a check, so kBarColor has to remain a string that
    // colorWithHexString can read.
    qvs::Color barColor = *ColorExtension::colorWithHexString(kBarColor);

    bottomView_ = std::make_shared<qvs::View>(
        Rect{0, screen.maxY() - kBottomBarHeight, screen.width(), kBottomBarHeight});
    bottomView_->setBackgroundColor(barColor);
    bottomView_->setUserInteractionEnabled(true);
    double barWidth = bottomView_->frame().width();

    auto hairline = std::make_shared<qvs::Layer>();
    hairline->setFrame({0, 0, barWidth, QVSHairline::thickness()});
    hairline->setBackgroundColor(ColorExtension::colorWithHexString(kHairlineColor));
    bottomView_->layer().addSublayer(hairline);

    // makeCountLabel adds its label to bottomView_, so the bar has to exist before this call.
    likeLabel = makeCountLabel(kDetailCountX, kDetailCountY);
    // The comment side is placed from the right edge and so follows the screen width. At 320
    // points the button spans 201.5 to 226.5 and its label starts at 228.5.
    commentLabel = makeCountLabel(barWidth - 91.5, kDetailCountY);

    likeButton = qvs::Button::buttonWithType(qvs::ButtonType::Custom);
    likeButton->setFrame({48.5, kDetailButtonY, kDetailButtonSide, kDetailButtonSide});
    QVSHeartAnimation::setUnLike(*likeButton);

    commentButton = qvs::Button::buttonWithType(qvs::ButtonType::Custom);
    commentButton->setFrame({screen.width() - 118.5, kDetailButtonY, kDetailButtonSide, kDetailButtonSide});
    commentButton->setBackgroundColor(barColor);
    setCommentPictures();

    for (const auto& button : {likeButton, commentButton}) {
        bottomView_->addSubview(button);
        button->addTarget(this, [this](qvs::Control& sender) { buttomButtonClickHandler(sender); },
                          qvs::ControlEvent::TouchUpInside);
    }
    // Each button answers for its whole half of the bar.
    double middle = barWidth / 2;
    Rect like = likeButton->frame();
    // With a bar 320 wide the middle is 160: the heart ends at 73.5 and grows 86.5 to the right
    // and 48.5 to the left.
    ClickFrameChange::setEnlargeEdgeWithTop(*likeButton, like.y(), middle - like.maxX(), kBottomBarHeight - like.maxY(),
                                            like.x());
    Rect comment = commentButton->frame();
    // Here the inner side is the left one: at 320 wide the bubble grows 201.5 - 160 = 41.5 to the
    // left and 93.5 to the right, so the two areas meet at the middle without overlapping.
    ClickFrameChange::setEnlargeEdgeWithTop(*commentButton, comment.y(), barWidth - comment.maxX(),
                                            kBottomBarHeight - comment.maxY(), comment.x() - middle);
    view()->addSubview(bottomView_);

    // Two points high and hidden until showProcessFrom is called.
    processView = std::make_shared<QVSProcessView>(Rect{0, navigationBarHeight(), view()->frame().width(), 2});
    view()->addSubview(processView);
    processView->setHidden(true);
}

std::shared_ptr<qvs::Label> QVSDetailTableViewController::makeCountLabel(double x, double y) {
    qvs::Color barColor = *ColorExtension::colorWithHexString(kBarColor);
    auto label = std::make_shared<qvs::Label>(Rect{x, y, kDetailCountWidth, kDetailCountHeight});
    label->setBackgroundColor(barColor);
    label->setFont(qvs::Font::systemFont(kDetailCountHeight));
    label->setTextColor(*ColorExtension::colorWithHexString(kCountColor));
    // Large counts ("喜欢(1万+)") shrink rather than being cut.
    label->setAdjustsFontSizeToFitWidth(true);
    // The 15-point font may go down to 7.5 points.
    label->setMinimumScaleFactor(0.5);
    bottomView_->addSubview(label);
    // A strip in the bar's colour over the label's top two points.
    auto cover = std::make_shared<qvs::Layer>();
    // For y = 16.5 the strip runs from 8.5 to 18.5 and the label starts at 16.5, which gives the
    // two points of overlap. It is added after the label so that it lies on top.
    cover->setFrame({x, y - 8, kDetailCountWidth, 10});
    cover->setBackgroundColor(barColor);
    bottomView_->layer().addSublayer(cover);
    return label;
}

void QVSDetailTableViewController::setCommentPictures() {
    commentButton->setBackgroundImage(qvs::Image::named(kCommentPicture), ControlState::Normal);
    qvs::ImagePtr pressed = qvs::Image::named(kCommentPressedPicture);
    commentButton->setBackgroundImage(pressed, ControlState::Highlighted);
    commentButton->setBackgroundImage(pressed, ControlState::Selected);
}

// Stores the number and rewrites the text, so 12 reads 喜欢(12). The heart is left alone: a caller
// that changes the like state has to call setLike as well.
void QVSDetailTableViewController::updateButtomLikeNum(int n) {
    likeNum = n;
    likeLabel->setText("喜欢(" + StringExtension::stringWithIntOverTenthousand(n) + ")");
}

void QVSDetailTableViewController::updateButtomCommentNum(int n) {
    commentNum = n;
    commentLabel->setText("评论(" + StringExtension::stringWithIntOverTenthousand(n) + ")");
}

// Changes the heart at once, without a beat, and leaves the count as it is.
void QVSDetailTableViewController::setLike(bool liked) {
    if (liked)
        QVSHeartAnimation::setLike(*likeButton);
    else
        QVSHeartAnimation::setUnLike(*likeButton);
}

void QVSDetailTableViewController::setBottomButtonForbidden(bool forbidden) {
    bottomView_->setUserInteractionEnabled(!forbidden);
    if (forbidden) {
        QVSHeartAnimation::setUnuse(*likeButton);
        // Replaces the Normal picture only; setCommentPictures puts it back when the bar is
        // released.
        commentButton->setBackgroundImage(qvs::Image::named(kCommentForbiddenPicture), ControlState::Normal);
    } else {
        // Draws the heart again from the state it reports itself, so callers need not remember it
        // while the bar is forbidden.
        setLike(QVSHeartAnimation::isLiked(*likeButton));
        setCommentPictures();
    }
    qvs::Color color = *ColorExtension::colorWithHexString(forbidden ? kForbiddenCountColor : kCountColor);
    likeLabel->setTextColor(color);
    commentLabel->setTextColor(color);
}

void QVSDetailTableViewController::showProcessFrom(double from, double to, std::function<void()> completion) {
    processView->setHidden(false);
    // Views added after viewDidLoad could otherwise cover the progress view.
    view()->bringSubviewToFront(processView.get());
    processView->showProcessAnimationFromValue(from, to, std::move(completion));
}

// Hiding comes before the reset, so the jump back to the start is not seen.
void QVSDetailTableViewController::hiddenProcessView() {
    processView->setHidden(true);
    processView->resetProcess();
}

// A like tap goes to its hook with no login check here. A comment tap needs a current user with a
// non-zero id; otherwise the login prompt for a reply takes its place and the hook is not called.
void QVSDetailTableViewController::buttomButtonClickHandler(qvs::Control& sender) {
    if (&sender == likeButton.get()) {
        QVSDetailTableViewBottomLikeOnClick();
    } else if (&sender == commentButton.get()) {
        std::shared_ptr<QVSUserInfoBean> user = QVSUserDataCenter::shareInstance().getCurrentUser();
        if (user && user->userid.value_or(0) != 0)
            QVSDetailTableViewBottomCommentOnClick();
        else
            QVSNoLoginHandler::shareInstance().handleNoLogin(QVSNoLoginHandler::Reply);
    }
}
