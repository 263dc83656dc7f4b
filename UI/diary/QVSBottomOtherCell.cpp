/*
 * Shows a card with fixed sample content, built from the same parts as QVSBottomOtherView. The
 * cell makes itself the delegate of its counter bar, changes the like count and heart on its own,
 * and then passes the tap to its own delegate. The running count is kept in num, while the liked
 * state is read from the heart.
 */
#include "UI/diary/QVSBottomOtherCell.h"

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/diary/QVSBottomOtherView.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

QVSBottomOtherCell::QVSBottomOtherCell(qvs::TableViewCellStyle style, std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    if (auto background = qvs::Image::named(QVSBasicViewController::kBackgroundPicture))
        contentView().setBackgroundColor(qvs::Color::pattern(background));

    cardView_ = std::make_shared<qvs::View>(qvs::Rect{5, 4.5, 310, 85.5});
    cardView_->setBackgroundColor(qvs::Color::whiteColor());
    cardView_->setClipsToBounds(true);
    cardView_->setUserInteractionEnabled(true);
    cardView_->layer().setCornerRadius(4);
    addSubview(cardView_);

    // num already holds its default of 9999 here, because member initializers run before the
    // constructor body.
    QVSBottomOtherView::Parts parts = QVSBottomOtherView::addCardParts(*cardView_, num, this);
    imgView_ = parts.imgView;
    contentLabel_ = parts.contentLabel;
    bottomView_ = parts.bottomView;
}

QVSBottomOtherCell::~QVSBottomOtherCell() = default;

// The placeholder steps in when the sample picture cannot be loaded.
void QVSBottomOtherCell::refreshCell(const std::any&, long) {
    // A package picture: a sample must not reach out to a host of its own.
    imgView_->setImage(qvs::Image::named(kSamplePicture) ? qvs::Image::named(kSamplePicture)
                                                          : qvs::Image::named(kSamplePlaceholder));
    contentLabel_->setText(kSampleText);
}

// The 94 points cover the card and its margins: 4.5 above, 85.5 for the card and 4 below.
double QVSBottomOtherCell::calculateCellHeight(const std::any&, long) { return kHeight; }

// With no delegate set, a like tap is dropped whole: neither the count nor the heart changes.
void QVSBottomOtherCell::QVSBottomButtonViewOnClickFromButtonType(long type) {
    if (!delegate) return;
    switch (type) {
    case QVSBottomButtonView::Browse: delegate->QVSBottomOtherCellBrowseOnClick(*this); break;
    case QVSBottomButtonView::Comment: delegate->QVSBottomOtherCellCommentOnClick(*this); break;
    case QVSBottomButtonView::Like: {
        qvs::Button& heart = *bottomView_->likeButton();
        // The state is read once, before the animation calls, so the count and the heart move the
        // same way. From the first state, not liked at 9999, a tap gives 10000, which countText
        // shows in its 万 form.
        const bool liked = QVSHeartAnimation::isLiked(heart);
        num += liked ? -1 : 1;
        bottomView_->likeLabel()->setText(QVSBottomButtonView::countText(num));
        if (liked)
            QVSHeartAnimation::unLikeAnimation(heart);
        else
            QVSHeartAnimation::likeAnimation(heart);
        // Called last, so the delegate already finds the new value in num.
        delegate->QVSBottomOtherCellLikeOnClick(*this);
        break;
    }
    default: break;
    }
}
