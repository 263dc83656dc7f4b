/*
 * Builds a photo, a text and a counter bar onto a card and turns touches on them into one numbered
 * report. addCardParts does the building for any host view, and the constructor uses it with the
 * card itself as host and as the bar's delegate. Bar taps and card taps then leave through the
 * same delegate method, told apart by the number. Data comes in through refreshDataWithDic, which
 * hands the same dictionary on to the bar.
 */
#include "UI/diary/QVSBottomOtherView.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DictionaryExtension.h"
#include "basicframework/ObjectExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

using qvs::Rect;

namespace {
constexpr double kOtherCardRadius = 4;
}  // namespace

// Static, and it touches no card members, so another view can have the same parts; the caller
// keeps the returned pointers. The bar stores barDelegate without owning it, so that object has to
// outlive the bar or clear the pointer.
QVSBottomOtherView::Parts QVSBottomOtherView::addCardParts(qvs::View& onto, long likeCount,
                                                           QVSBottomButtonViewDelegate* barDelegate) {
    Parts parts;
    parts.imgView = std::make_shared<qvs::ImageView>(Rect{5, 5, 75.5, 75.5});
    parts.imgView->setBackgroundColor(qvs::Color::whiteColor());
    parts.imgView->setContentMode(qvs::ContentMode::ScaleAspectFill);
    parts.imgView->setClipsToBounds(true);
    parts.imgView->layer().setCornerRadius(kOtherCardRadius);
    onto.addSubview(parts.imgView);

    parts.contentLabel = std::make_shared<qvs::Label>(Rect{87, 10, 219, 30});
    parts.contentLabel->setNumberOfLines(2);
    parts.contentLabel->setFont(qvs::Font::systemFont(12.5));
    parts.contentLabel->setTextColor(ColorExtension::colorWithHexString(kTextColor).value_or(qvs::Color()));
    onto.addSubview(parts.contentLabel);

    // At 219 wide the bar stays below kWideWidth and takes its narrow layout, with all three
    // buttons.
    parts.bottomView = std::make_shared<QVSBottomButtonView>(Rect{88, 48, 219, 37});
    parts.bottomView->delegate = barDelegate;
    parts.bottomView->likeLabel()->setText(QVSBottomButtonView::countText(likeCount));
    QVSHeartAnimation::setUnLike(*parts.bottomView->likeButton());
    onto.addSubview(parts.bottomView);
    return parts;
}

QVSBottomOtherView::QVSBottomOtherView(const Rect& frame) : View(frame) {
    setBackgroundColor(qvs::Color::whiteColor());
    setClipsToBounds(true);
    setUserInteractionEnabled(true);
    layer().setCornerRadius(kOtherCardRadius);
    // num_ is still 0 at this point, so a new card shows no likes until data arrives.
    Parts parts = addCardParts(*this, num_, this);
    imgView_ = parts.imgView;
    contentLabel_ = parts.contentLabel;
    bottomView_ = parts.bottomView;
    addGestureRecognizer(
        std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer& r) { cardTapped(r); }));
}

QVSBottomOtherView::~QVSBottomOtherView() = default;

void QVSBottomOtherView::refreshDataWithDic(const nlohmann::json& dic) {
    if (!dic.is_object()) return;
    using DictionaryExtension::objectForKey;
    // Unlike the text and the counts, the photo is reset when its key is missing, so a card filled
    // a second time does not keep the earlier diary's picture.
    if (const nlohmann::json* url = objectForKey(dic, kQVSBottomOtherImgURL))
        qvs::setImageWithURL(*imgView_, ObjectExtension::asNSString(url).value_or(""), qvs::Image::named(kPlaceholder));
    else
        imgView_->setImage(qvs::Image::named(kPlaceholder));
    // A missing key keeps the old text, while a value that yields no string clears it.
    if (const nlohmann::json* text = objectForKey(dic, kQVSBottomOtherContent))
        contentLabel_->setText(ObjectExtension::asNSString(text).value_or(""));
    // The number is kept here because the bar holds its counts as text only; a negative value is
    // stored as 0.
    if (const nlohmann::json* likes = objectForKey(dic, kQVSBottomButtonInt_LikeNum))
        bottomLikeNum = std::max(0L, ObjectExtension::asInteger(likes));
    bottomView_->refreshDataFromDic(dic);
}

// Types outside the bar's range are dropped. The rest move up by one because 0 stands for the card
// itself: the bar's Browse, 2, goes out as 3.
void QVSBottomOtherView::QVSBottomButtonViewOnClickFromButtonType(long type) {
    if (type < QVSBottomButtonView::Like || type > QVSBottomButtonView::Browse) return;
    if (delegate) delegate->QVSBottomOtherViewButtonOnClick(*this, type + 1);
}

void QVSBottomOtherView::cardTapped(qvs::GestureRecognizer&) {
    if (delegate) delegate->QVSBottomOtherViewButtonOnClick(*this, Card);
}
