/*
 * Fills a host view with a heading, a fixed set of diary cards and a button for all diaries, and
 * reports their taps to a delegate. The constructor creates all cards once; fillCards later fills
 * or hides them and moves the button up under the visible ones. Its result is the count that
 * heightFor takes to give the matching height. Button, host recognizer and cards all call back
 * into this object, so it must stay alive and in place while they can fire.
 */
#include "UI/diary/QVSRelatedDiaryBox.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/StringExtension.h"
#include "business/diary/QVSLiveBean.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {

qvs::Color relatedBoxColor(const char* hex) { return ColorExtension::colorWithHexString(hex).value_or(qvs::Color()); }

// Returns the first text that is more than whitespace, untrimmed: a blank first and "abc" second
// give "abc". Empty when neither qualifies.
std::string relatedBoxFirstText(const std::optional<std::string>& first, const std::optional<std::string>& second) {
    for (const auto* text : {&first, &second})
        if (*text && !StringExtension::trim(**text).empty()) return **text;
    return {};
}

}  // namespace

QVSRelatedDiaryBox::QVSRelatedDiaryBox(qvs::View& host, double width, QVSLiveSerieOtherViewDelegate* const& delegate)
    : delegate_(delegate), width_(width) {
    hairline_ = std::make_shared<qvs::Layer>();
    hairline_->setAnchorPoint({0, 0});
    // Half a point on denser screens, but a full point at scale 1, where half a point would be
    // less than a pixel.
    hairline_->setFrame({5, 1, width - 10, qvs::Screen::main().scale() == 1 ? 1.0 : 0.5});
    hairline_->setBackgroundColor(relatedBoxColor("#9fa1a0"));
    host.layer().addSublayer(hairline_);

    titleLabel_ = std::make_shared<qvs::Label>(Rect{16, 23, width - 33, 16.5});
    titleLabel_->setFont(qvs::Font::systemFont(16));
    titleLabel_->setTextColor(qvs::Color::blackColor());
    titleLabel_->setNumberOfLines(1);
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    host.addSubview(titleLabel_);

    for (int i = 0; i < kCardCount; ++i) {
        cards_[i] = std::make_shared<QVSBottomOtherView>(Rect{5, cardsTop() + kCardPitch * i, width - 10, 86});
        cards_[i]->delegate = this;
        host.addSubview(cards_[i]);
    }

    // Placed as if all cards were shown; fillCards corrects the position.
    otherButton_ = std::make_shared<qvs::Button>(
        qvs::ButtonType::Custom, Rect{5, cardsTop() + kCardPitch * kCardCount + 13, width - 10, kButtonHeight});
    otherButton_->setBackgroundColor(relatedBoxColor("#f5f5f5"));
    otherButton_->setClipsToBounds(true);
    otherButton_->layer().setBorderWidth(0.5);
    otherButton_->layer().setBorderColor(relatedBoxColor("#c4c4c4"));
    otherButton_->layer().setCornerRadius(5);
    otherButton_->titleLabel()->setFont(qvs::Font::systemFont(15));
    // Same title and color in each state, so pressing the button does not change its text.
    for (qvs::ControlStates state : {qvs::ControlState::Normal, qvs::ControlState::Highlighted, qvs::ControlState::Selected}) {
        otherButton_->setTitleColor(relatedBoxColor("#a0a0a0"), state);
        otherButton_->setTitle(kCheckAllText, state);
    }
    otherButton_->addTarget(this, [this](qvs::Control&) { titleTapped(); }, qvs::ControlEvent::TouchUpInside);
    host.addSubview(otherButton_);

    // A tap on the host itself has the same effect as the button.
    host.addGestureRecognizer(std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) { titleTapped(); }));
}

QVSRelatedDiaryBox::~QVSRelatedDiaryBox() = default;

// Derived from the title's frame, which ends at 23 + 16.5 = 39.5, so the cards start at 49. Cards,
// button and height all build on this value.
double QVSRelatedDiaryBox::cardsTop() const { return titleLabel_->frame().maxY() + 9.5; }

double QVSRelatedDiaryBox::heightFor(long shown) const {
    // The button (40) and 15.5 below it follow the cards.
    return cardsTop() + kCardPitch * static_cast<double>(shown) + 68.5;
}

nlohmann::json QVSRelatedDiaryBox::cardDictionary(const QVSLiveBean& bean) {
    // Both a missing and an empty photo list lead to an empty image URL, so front() is never
    // called on an empty list.
    const bool hasPhoto = bean.operationAfterUrls && !bean.operationAfterUrls->empty();
    return {{kQVSBottomOtherImgURL, hasPhoto ? bean.operationAfterUrls->front() : std::string()},
            {kQVSBottomOtherContent, relatedBoxFirstText(bean.summery, bean.title)},
            {kQVSBottomButtonBOOL_LikeStatus, bean.isLike},
            {kQVSBottomButtonCommentNum, bean.comment},
            {kQVSBottomButtonInt_LikeNum, bean.like},
            {kQVSBottomButtonBrowseNum, bean.visit}};
}

// Card i always stands for bean i, which keeps the index reported on a tap valid for the list.
// Beans beyond the last card are ignored. Cards without a bean are only made transparent, so a
// later call can show them again.
long QVSRelatedDiaryBox::fillCards(const QVSLiveBeans& beans) {
    long shown = 0;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        if (i < beans.size() && beans[i]) {
            cards_[i]->refreshDataWithDic(cardDictionary(*beans[i]));
            cards_[i]->setAlpha(1);
            ++shown;
        } else {
            cards_[i]->setAlpha(0);
        }
    }
    otherButton_->setFrame({5, cardsTop() + kCardPitch * static_cast<double>(shown) + 13, width_ - 10, kButtonHeight});
    return shown;
}

void QVSRelatedDiaryBox::setHeaderTitle(const std::optional<std::string>& title) {
    if (!title) {
        titleLabel_->setText({});
        return;
    }
    // Cuts the title at its first "第" and adds the suffix: "abc第3天" becomes "abc" plus the suffix.
    // Without that character find gives npos, and substr keeps the whole title.
    titleLabel_->setText(title->substr(0, title->find("第")) + kTitleSuffix);
}

// Gives the text as displayed, with the cut and suffix applied, not the title that was passed in.
std::string QVSRelatedDiaryBox::getHeaderTitle() const { return titleLabel_->text(); }

void QVSRelatedDiaryBox::titleTapped() {
    if (delegate_) delegate_->QVSLiveSerieOtherViewTitleOnTap();
}

void QVSRelatedDiaryBox::QVSBottomOtherViewButtonOnClick(QVSBottomOtherView& card, long type) {
    if (type == QVSBottomOtherView::Like) {
        qvs::Button& heart = *card.bottomView()->likeButton();
        // Read before the animation starts, so that the animation and the count follow the same
        // state: from 12, a liked card goes to 11 and one not yet liked to 13.
        const bool liked = QVSHeartAnimation::isLiked(heart);
        if (liked)
            QVSHeartAnimation::unLikeAnimation(heart);
        else
            QVSHeartAnimation::likeAnimation(heart);
        card.bottomLikeNum += liked ? -1 : 1;
        card.bottomView()->refreshDataFromDic({{kQVSBottomButtonInt_LikeNum, card.bottomLikeNum}});
    }
    long index = 0;
    while (index < kCardCount && cards_[index].get() != &card) ++index;
    // Sent for each button type; for a like, the card has already been updated by then, whether or
    // not there is a delegate.
    if (delegate_) delegate_->QVSLiveSerieOtherViewButtonOnTap(type, index);
}
