/*
 * Lays out a row of counter buttons once, in the constructor, and afterwards changes pictures,
 * texts, colours and touch handling but not frames. Taps from the buttons meet in buttonOnClick,
 * which turns the sender into a type number for the delegate; the host can answer a like with
 * toggleLike or bring in new values with refreshDataFromDic. The view keeps no like state or count
 * in members of its own: the state is read back from the heart through QVSHeartAnimation, and the
 * counts exist here as label text. The browse button, its label and the top line stay null in the
 * two-button style, so code that uses them has to check.
 */
#include "UI/diary/QVSBottomButtonView.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/ButtonHeartAnimation.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DictionaryExtension.h"
#include "basicframework/ObjectExtension.h"
#include "basicframework/StringExtension.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;
namespace ControlState = qvs::ControlState;

namespace {

// A string that gives no colour falls back to a default-constructed Color, so a bad constant does
// not dereference an empty optional.
qvs::Color counterBarColor(const char* hex) { return ColorExtension::colorWithHexString(hex).value_or(qvs::Color()); }

// The background is the bar's own colour, passed in by the caller, so initSubviews has to set the
// bar's background before it makes the first label.
std::shared_ptr<qvs::Label> counterBarLabel(const Rect& frame, const std::optional<qvs::Color>& background) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setBackgroundColor(background);
    label->setFont(qvs::Font::systemFont(11));
    label->setTextColor(counterBarColor(QVSBottomButtonView::kCountColor));
    return label;
}

std::shared_ptr<qvs::Button> counterBarButton(const Rect& frame) {
    auto button = std::make_shared<qvs::Button>(qvs::ButtonType::Custom, frame);
    button->setBackgroundColor(qvs::Color::whiteColor());
    return button;
}

// One pressed picture serves both Highlighted and Selected, so a held button and a selected one
// look the same.
void counterBarPictures(qvs::Button& button, const char* normal, const char* pressed) {
    button.setBackgroundImage(qvs::Image::named(normal), ControlState::Normal);
    const auto image = qvs::Image::named(pressed);
    button.setBackgroundImage(image, ControlState::Highlighted);
    button.setBackgroundImage(image, ControlState::Selected);
}

}  // namespace

QVSBottomButtonView::QVSBottomButtonView(const Rect& frame) : QVSBottomButtonView(frame, false) {}

// The style flag is set in the initializer list because initSubviews reads it to decide which
// parts to build and where to put them.
QVSBottomButtonView::QVSBottomButtonView(const Rect& frame, bool twoButtons) : View(frame), isTwoButton_(twoButtons) {
    initSubviews();
}

// Plain new is needed here: the two-argument constructor is private and std::make_shared could not
// call it.
std::shared_ptr<QVSBottomButtonView> QVSBottomButtonView::initTwoButtonStyleWithFrame(const Rect& frame) {
    return std::shared_ptr<QVSBottomButtonView>(new QVSBottomButtonView(frame, true));
}

QVSBottomButtonView::~QVSBottomButtonView() = default;

// The formatter takes an int, so the count is clamped before it is narrowed. Where long has 64
// bits, 3000000000 becomes 2147483647 instead of wrapping round to a negative number.
std::string QVSBottomButtonView::countText(long count) {
    return StringExtension::stringWithIntOverTenthousand(
        static_cast<int>(std::clamp<long>(count, INT_MIN, INT_MAX)));
}

void QVSBottomButtonView::initSubviews() {
    const double w = frame().width(), h = frame().height();
    const bool wide = w >= kWideWidth;
    setBackgroundColor(qvs::Color::whiteColor());

    if (!isTwoButton_) {
        topLine_ = std::make_shared<qvs::Layer>();
        topLine_->setAnchorPoint({0, 0});
        // On a scale-2 screen half a point is one pixel; a scale-1 screen can draw nothing thinner
        // than a whole point.
        topLine_->setFrame({0, 0, w, qvs::Screen::main().scale() == 1 ? 1.0 : 0.5});
        topLine_->setBackgroundColor(counterBarColor("#e6e6e6"));
        layer().addSublayer(topLine_);
    }

    // Buttons are centred in the height and labels are centred on the buttons. For a bar 37 high,
    // buttonY is (37 - 25) / 2 = 6 and labelY below is 6 + 6.5 = 12.5.
    const double buttonY = (h - kButtonSize) / 2;
    likeButton_ = counterBarButton({isTwoButton_ ? 0 : (wide ? 14.5 : 5.5), buttonY, kButtonSize, kButtonSize});
    QVSHeartAnimation::setUnLike(*likeButton_);

    const double gap = wide ? 6 : 4.5;
    const double labelWidth = isTwoButton_ ? 37.5 : 50;
    const double labelY = buttonY + (kButtonSize - 12) / 2;
    likeLabel_ = counterBarLabel({likeButton_->frame().maxX() + gap, labelY, labelWidth, 12}, backgroundColor());
    // The label goes in first so that the heart, when it beats, lies above it.
    addSubview(likeLabel_);
    addSubview(likeButton_);

    // In the two-button style the bubble starts right where the like label ends: 25 + 4.5 + 37.5 =
    // 67 in a narrow bar. The three-button style uses fixed positions instead.
    const double commentX = isTwoButton_ ? likeLabel_->frame().maxX() : (wide ? 124 : 84);
    commentButton_ = counterBarButton({commentX, buttonY, kButtonSize, kButtonSize});
    setCommentPictures();
    addSubview(commentButton_);
    commentLabel_ = counterBarLabel({commentButton_->frame().maxX() + gap, labelY, labelWidth, 12}, backgroundColor());
    addSubview(commentLabel_);

    // The buttons share one handler, which tells them apart by the sender's address, so a button
    // added here also needs a case in buttonOnClick.
    auto tapped = [this](qvs::Control& sender) { buttonOnClick(sender); };
    likeButton_->addTarget(this, tapped, qvs::ControlEvent::TouchUpInside);
    commentButton_->addTarget(this, tapped, qvs::ControlEvent::TouchUpInside);

    if (!isTwoButton_) {
        // The eye is placed from the right edge and its label takes what remains, which is 36.5
        // points in a wide bar and 29 in a narrow one, whatever the exact width.
        browseButton_ = counterBarButton({w - (wide ? 67.5 : 58.5), buttonY, kButtonSize, kButtonSize});
        counterBarPictures(*browseButton_, kBrowsePicture, kBrowsePressedPicture);
        browseButton_->addTarget(this, tapped, qvs::ControlEvent::TouchUpInside);
        addSubview(browseButton_);
        const double browseLabelX = browseButton_->frame().maxX() + gap;
        browseLabel_ = counterBarLabel({browseLabelX, labelY, std::max(0.0, w - browseLabelX), 12}, backgroundColor());
        addSubview(browseLabel_);
    }

    // Each button answers over the whole height of the bar and sideways up to the next button
    // (or the bar's edge), so that a touch on a count counts for the button to its left.
    const double above = buttonY, below = h - buttonY - kButtonSize;
    // Example for a three-button bar of 219 by 37: the heart spans 5.5 to 30.5 and the bubble
    // starts at 84, so the heart's touch area grows 53.5 to the right, 5.5 to the left and 6 up
    // and down.
    const Rect like = likeButton_->frame(), comment = commentButton_->frame();
    ClickFrameChange::setEnlargeEdgeWithTop(*likeButton_, above, comment.x() - like.maxX(), below, like.x());
    // Without a browse button the comment area runs on to the bar's right edge.
    const double commentReach = browseButton_ ? browseButton_->frame().x() : w;
    ClickFrameChange::setEnlargeEdgeWithTop(*commentButton_, above, commentReach - comment.maxX(), below, 0);
    if (browseButton_)
        ClickFrameChange::setEnlargeEdgeWithTop(*browseButton_, above, w - browseButton_->frame().maxX(), below, 0);
}

// Kept apart from initSubviews because setForbidden(false) needs it again to put back the normal
// picture.
void QVSBottomButtonView::setCommentPictures() {
    counterBarPictures(*commentButton_, kCommentPicture, kCommentPressedPicture);
}

void QVSBottomButtonView::refreshDataFromDic(const nlohmann::json& dic) {
    using DictionaryExtension::objectForKey;
    // The heart is set without a beat here, since this shows stored data and not a tap.
    if (const nlohmann::json* liked = objectForKey(dic, kQVSBottomButtonBOOL_LikeStatus)) {
        if (ObjectExtension::asBool(liked))
            QVSHeartAnimation::setLike(*likeButton_);
        else
            QVSHeartAnimation::setUnLike(*likeButton_);
    }
    // In the two-button style the browse label is null; the loop then skips that entry even when
    // the dictionary carries a browse count.
    const std::pair<const char*, qvs::Label*> counts[] = {{kQVSBottomButtonInt_LikeNum, likeLabel_.get()},
                                                          {kQVSBottomButtonCommentNum, commentLabel_.get()},
                                                          {kQVSBottomButtonBrowseNum, browseLabel_.get()}};
    for (const auto& [key, label] : counts)
        if (const nlohmann::json* value = objectForKey(dic, key); value && label)
            label->setText(countText(ObjectExtension::asInteger(value)));
}

// Blocking touches on the whole view also stops the browse button, although its picture and count
// colour are not changed here.
void QVSBottomButtonView::setForbidden(bool forbidden) {
    setUserInteractionEnabled(!forbidden);
    if (forbidden) {
        QVSHeartAnimation::setUnuse(*likeButton_);
        commentButton_->setBackgroundImage(qvs::Image::named(kCommentForbiddenPicture), ControlState::Normal);
        likeLabel_->setTextColor(counterBarColor(kForbiddenCountColor));
    } else {
        // Leaving the forbidden state draws the heart again from what isLiked reports, so the
        // caller need not pass the like state in.
        if (QVSHeartAnimation::isLiked(*likeButton_))
            QVSHeartAnimation::setLike(*likeButton_);
        else
            QVSHeartAnimation::setUnLike(*likeButton_);
        setCommentPictures();
        likeLabel_->setTextColor(counterBarColor(kCountColor));
    }
    // Copies the colour just given to the like label, so this has to stay after both branches.
    commentLabel_->setTextColor(likeLabel_->textColor());
}

// A user object alone is not enough: a missing id is read as 0 and counts as signed out.
bool QVSBottomButtonView::hasCurrentUser() {
    const auto& user = QVSUserDataCenter::shareInstance().currentUserInfo;
    return user && user->userid.value_or(0) != 0;
}

bool QVSBottomButtonView::toggleLike(bool& isLike, long& count) {
    qvs::Button& heart = *likeButton_;
    // The heart takes no touches while it beats: a second tap then is dropped.
    if (!heart.isUserInteractionEnabled()) return false;
    // The flip comes first because the next line takes the direction from the new state: not liked
    // with 9 becomes liked with 10, and a second call brings back 9. Both values belong to the
    // caller and are changed in place.
    isLike = !isLike;
    count += isLike ? 1 : -1;
    likeLabel_->setText(countText(count));
    if (isLike)
        QVSHeartAnimation::likeAnimation(heart);
    else
        QVSHeartAnimation::unLikeAnimation(heart);
    return true;
}

void QVSBottomButtonView::buttonOnClick(qvs::Control& sender) {
    // Only the like is held back for signed-out users, and the delegate hears nothing of it;
    // comment and browse taps go through regardless.
    if (&sender == likeButton_.get() && !hasCurrentUser()) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(QVSNoLoginHandler::Like);
        return;
    }
    // Whatever is neither the heart nor the bubble counts as Browse, which holds because just
    // these three buttons are registered with this handler.
    const long type = &sender == likeButton_.get() ? Like : &sender == commentButton_.get() ? Comment : Browse;
    if (delegate) delegate->QVSBottomButtonViewOnClickFromButtonType(type);
}
