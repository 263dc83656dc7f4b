/*
 * Draws two equal buttons out of plain views and reports taps on them as a number from 0 to 3.
 * Both constructors end in initUserInterface(), which reads isShareSecret_ to pick icons and
 * captions, selects the left button and attaches the taps. selectViewOnTap() then handles both
 * styles: the floors style keeps a selection in isSelectAll_ and ignores a repeated tap, while the
 * share style passes each tap on and leaves the colours alone.
 */
#include "UI/basicUI/QVSSelectView.h"

#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {
const Rect kSelectLeftButtonFrame{15.5, 20.5, 132, 40};
constexpr double kSelectCornerRadius = 4;
const Rect kSelectLeftIconFrame{22.5, 12, 17, 17};
const Rect kSelectShareIconFrame{35, 12, 17, 17};
const Rect kSelectLeftTextFrame{45.5, 12, 65.5, 16.5};
constexpr double kSelectFontSize = 16;

// A string that does not parse as a colour gives white.
qvs::Color selectViewColor(const char* hex) {
    return ColorExtension::colorWithHexString(hex).value_or(qvs::Color::whiteColor());
}

std::shared_ptr<qvs::Label> makeSelectLabel(const Rect& frame, const char* text) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(kSelectFontSize));
    label->setTextColor(qvs::Color::whiteColor());
    label->setText(text);
    return label;
}

// The icon is a bare layer of the button, not a subview, so it takes no part in touch handling.
void addSelectIcon(qvs::View& button, const Rect& frame, const char* picture) {
    auto icon = std::make_shared<qvs::Layer>();
    icon->setFrame(frame);
    icon->setContents(qvs::Image::named(picture));
    button.layer().addSublayer(icon);
}
}  // namespace

QVSSelectView::QVSSelectView(const Rect& frame) : QVSSelectView(frame, false) {}

// The style is stored before initUserInterface() runs, because the icons and captions are chosen
// there once and not rebuilt.
QVSSelectView::QVSSelectView(const Rect& frame, bool shareStyle) : View(frame), isShareSecret_(shareStyle) {
    initUserInterface();
}

std::shared_ptr<QVSSelectView> QVSSelectView::initWithShareSecretStyle(const Rect& frame) {
    // Plain new is needed: this constructor is private, and std::make_shared could not reach it.
    return std::shared_ptr<QVSSelectView>(new QVSSelectView(frame, true));
}

QVSSelectView::~QVSSelectView() = default;

void QVSSelectView::initUserInterface() {
    const Rect& left = kSelectLeftButtonFrame;
    // Mirrors the left button about the middle of the view. At a width of 320 the right one starts
    // at 320 - 147.5 = 172.5 and ends at 304.5, which leaves the same 15.5 margin.
    Rect right{frame().width() - left.maxX(), left.y(), left.width(), left.height()};
    allSelectView_ = std::make_shared<qvs::View>(left);
    onlySelectView_ = std::make_shared<qvs::View>(right);
    for (const auto& button : {allSelectView_, onlySelectView_}) {
        button->setClipsToBounds(true);
        button->layer().setCornerRadius(kSelectCornerRadius);
        button->setUserInteractionEnabled(true);
    }

    addSelectIcon(*allSelectView_, kSelectLeftIconFrame, isShareSecret_ ? kLockPicture : kAllPicture);
    if (isShareSecret_) addSelectIcon(*onlySelectView_, kSelectShareIconFrame, kSharePicture);

    secretLabel_ = makeSelectLabel(kSelectLeftTextFrame, isShareSecret_ ? kMakePrivateText : kAllFloorsText);
    allSelectView_->addSubview(secretLabel_);
    const Rect& text = kSelectLeftTextFrame;
    // Centred in the button: (132 - 65.5) / 2 = 33.25 from its left edge.
    rightLabel_ = makeSelectLabel({(left.width() - text.width()) / 2, text.y(), text.width(), text.height()},
                                  isShareSecret_ ? kShareText : kOwnerOnlyText);
    rightLabel_->setTextAlignment(qvs::TextAlignment::Center);
    onlySelectView_->addSubview(rightLabel_);

    addSubview(allSelectView_);
    addSubview(onlySelectView_);
    // Gives the buttons their first colours and makes the left one the selection, in both styles.
    setSelectColorWihtOption(true);

    for (const auto& button : {allSelectView_, onlySelectView_}) {
        auto tap = std::make_shared<qvs::TapGestureRecognizer>();
        tap->setNumberOfTapsRequired(1);
        tap->setNumberOfTouchesRequired(1);
        qvs::View* target = button.get();
        tap->addTarget(this, [this, target](qvs::GestureRecognizer&) { selectViewOnTap(*target); });
        button->addGestureRecognizer(tap);
    }
}

// The caption names what a tap would do, not the present state: a private page offers to become
// public. Writing the isPrivate field directly would leave the caption as it was.
void QVSSelectView::setPrivateStatus(bool isPrivateNow) {
    isPrivate = isPrivateNow;
    secretLabel_->setText(isPrivate ? kMakePublicText : kMakePrivateText);
}

void QVSSelectView::setSelectColorWihtOption(bool left) {
    allSelectView_->setBackgroundColor(selectViewColor(left ? kSelectedColor : kUnselectedColor));
    onlySelectView_->setBackgroundColor(selectViewColor(left ? kUnselectedColor : kSelectedColor));
    isSelectAll_ = left;
}

// Only the paint changes. isSelectAll_ keeps its value, and selectViewOnTap() goes on comparing
// with it.
void QVSSelectView::setSelectSameColor() {
    allSelectView_->setBackgroundColor(selectViewColor(kUnselectedColor));
    onlySelectView_->setBackgroundColor(selectViewColor(kUnselectedColor));
}

// Any view other than the left button counts as the right one. The selection is updated before the
// delegate is called, so isSelectAll() already gives the new answer there.
void QVSSelectView::selectViewOnTap(qvs::View& tapped) {
    bool left = &tapped == allSelectView_.get();
    if (!isShareSecret_) {
        if (left == isSelectAll_) return;
        setSelectColorWihtOption(left);
    }
    // The style picks the base and the side adds 0 or 1: the right button gives 0 + 1 = 1 in the
    // floors style and 2 + 1 = 3 in the share style.
    int value = (isShareSecret_ ? 2 : 0) + (left ? 0 : 1);
    if (delegate) delegate->QVSSelectViewDidSelect(*this, value);
}
