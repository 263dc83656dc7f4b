/*
 * Shows a short text in a dark bubble at the centre of a given view, then takes it away by itself.
 * The constructor prepares an invisible bubble of no height; showTips() sizes it to the text and
 * starts a chain of fade in, delay and dismiss(). dismiss() fades out, leaves the superview and
 * posts a notification. The view must be owned by a shared pointer, since the chain is tied to it
 * through weak ones.
 */
#include "UI/basicUI/QVSServerErrorView.h"

#include <nlohmann/json.hpp>

#include "business/frame/QVSBasicBiz.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Label.h"

using qvs::Rect;
using qvs::View;

namespace {
// Names the delayed dismissal, so that the destructor can cancel what showTips() queued.
constexpr char kDismissAction[] = "dismiss";
}

QVSServerErrorView::QVSServerErrorView(const Rect& frame) : View(frame) {
    setBackgroundColor(qvs::Color::clearColor());
    // A tip, not a barrier: a finger on the bubble reaches what it covers (the middle of the
    // screen, where the row or button a person taps most often is).
    setUserInteractionEnabled(false);
    backgroudView_ = std::make_shared<View>(Rect{0, 0, frame.width(), 0});
    backgroudView_->setBackgroundColor(qvs::Color::blackColor());
    backgroudView_->setAlpha(kBubbleAlpha);
    backgroudView_->layer().setCornerRadius(kCornerRadius);
    addSubview(backgroudView_);

    titlsLable_ = std::make_shared<qvs::Label>(Rect{0, 0, frame.width() - kLabelInset, 0});
    titlsLable_->setNumberOfLines(0);
    titlsLable_->setTextColor(qvs::Color::whiteColor());
    titlsLable_->setFont(qvs::Font::systemFont(kFontSize));
    titlsLable_->setTextAlignment(qvs::TextAlignment::Center);
    titlsLable_->setBackgroundColor(qvs::Color::clearColor());
    titlsLable_->setCenter(center());
    addSubview(titlsLable_);
    setAlpha(0);
}

QVSServerErrorView::~QVSServerErrorView() { qvs::RunLoop::main().cancelPrevious(this, kDismissAction); }

void QVSServerErrorView::showTips(const std::string& text, View& superView) {
    // Starts from invisible, so a reused bubble fades in again.
    setAlpha(0);
    superView.addSubview(sharedView());

    double width = frame().width();
    titlsLable_->setFrame({0, 0, width - kLabelInset, 0});
    titlsLable_->setText(text);
    titlsLable_->sizeToFit();
    // sizeToFit() may also change the width, so the full width is put back and only the measured
    // height is kept; the centred text then has the whole line to centre in.
    titlsLable_->setFrame({0, 0, width - kLabelInset, titlsLable_->frame().height()});
    // A label 40 high gives a bubble of 40 + kBubblePadding, and the view itself takes the same
    // height.
    double bubbleHeight = titlsLable_->frame().height() + kBubblePadding;
    backgroudView_->setFrame({0, 0, width, bubbleHeight});
    setFrame({frame().x(), frame().y(), width, bubbleHeight});

    // Centring comes after the sizes are final. The view is centred in the superview, the label in
    // the bubble's own coordinates.
    setCenter({superView.frame().width() * 0.5, superView.frame().height() * 0.5});
    titlsLable_->setCenter({width * 0.5, bubbleHeight * 0.5});

    // Weak, so neither the animation's completion nor the waiting dismissal keeps a discarded
    // bubble alive.
    std::weak_ptr<View> weak = sharedView();
    View::animate(kFadeDuration, 0, qvs::AnimationOption::CurveEaseInOut, [this] { setAlpha(1); },
                  [weak](bool) {
                      auto self = weak.lock();
                      if (!self) return;
                      qvs::RunLoop::main().postDelayed(
                          kStayDuration,
                          [weak] {
                              if (auto toast = std::static_pointer_cast<QVSServerErrorView>(weak.lock()))
                                  toast->dismiss();
                          },
                          self.get(), kDismissAction);
                  });
}

// The bubble is removed once the fade has ended. The notification is posted even if the bubble is
// already gone by then, so observers still hear of the end.
void QVSServerErrorView::dismiss() {
    std::weak_ptr<View> weak = sharedView();
    View::animate(kFadeDuration, [this] { setAlpha(0); },
                  [weak](bool) {
                      if (auto self = weak.lock()) self->removeFromSuperview();
                      qvs::NotificationCenter::defaultCenter().post(QVSServerErrorNotification);
                  });
}
