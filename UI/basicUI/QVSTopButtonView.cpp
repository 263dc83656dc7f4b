/*
 * Builds one or two stacked picture buttons, depending on the type, and turns a tap on either into
 * an index for the delegate. Both share one handler, which tells them apart by object identity.
 */
#include "UI/basicUI/QVSTopButtonView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"

QVSTopButtonView::QVSTopButtonView(const qvs::Rect& frame, long type, QVSTopButtonViewDeletegate* delegate)
    : View(frame), delegate(delegate) {
    setBackgroundColor(qvs::Color::clearColor());
    // For other types both button pointers stay null, which topButtonClick checks for.
    if (type != 1 && type != 2) return;
    topBtn = makeButton(0, kTopPicture, kTopPressedPicture);
    // The home button starts at 40 + 14 = 54, measured from the first button, which must therefore
    // exist already.
    if (type == 2) homeBtn = makeButton(topBtn->frame().maxY() + kGap, kHomePicture, kHomePressedPicture);
}

QVSTopButtonView::~QVSTopButtonView() = default;

std::shared_ptr<qvs::Button> QVSTopButtonView::makeButton(double y, const char* picture, const char* pressed) {
    auto button = std::make_shared<qvs::Button>(qvs::Rect{0, y, kButtonSize, kButtonSize});
    button->setBackgroundImage(qvs::Image::named(picture), qvs::ControlState::Normal);
    button->setBackgroundImage(qvs::Image::named(pressed), qvs::ControlState::Highlighted);
    button->addTarget(this, [this](qvs::Control& sender) { topButtonClick(sender); },
                      qvs::ControlEvent::TouchUpInside);
    addSubview(button);
    return button;
}

void QVSTopButtonView::topButtonClick(const qvs::View& sender) {
    long index;
    if (topBtn && &sender == topBtn.get())
        index = 0;
    else if (homeBtn && &sender == homeBtn.get())
        index = 1;
    else
        return;
    if (delegate) delegate->buttonClick(index);
}
