/*
 * Moves a full-size panel between its parked place, one height down, and y 0, fading the shared
 * dimming view in the same animation. The bar reports to the two delegate methods: OK hides the
 * sheet if the subclass's confirm() agrees, and cancel hides it before calling onCancel. A
 * subclass has to call installWheel first, since the panel holds neither wheel nor bar until then.
 */
#include "UI/account/QVSProfilePickerSheet.h"

#include "UI/account/QVSAccountForm.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/graphics/Color.h"

using qvs::Rect;

QVSProfilePickerSheet::QVSProfilePickerSheet(const Rect& bounds, std::optional<std::string> tips)
    : qvs::View(Rect{0, bounds.height(), bounds.width(), bounds.height()}), parkedY_(bounds.height()) {
    setBackgroundColor(qvs::Color::clearColor());
    topView_ = std::make_shared<QVSPickerTopView>(Rect{0, 0, bounds.width(), 0}, std::move(tips), this);
    // Only taps on the clear part close the sheet; the wheel and the bar keep theirs.
    auto tap = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer& recognizer) {
        qvs::Point at = recognizer.locationInView(this);
        for (const auto& part : subviews())
            if (part->frame().contains(at)) return;
        QVSPickerTopViewCancel(*topView_);
    });
    addGestureRecognizer(tap);
}

QVSProfilePickerSheet::~QVSProfilePickerSheet() {
    // The bar is shared through topView() and may outlive the sheet, so its raw pointer back is
    // cleared.
    if (topView_) topView_->delegate = nullptr;
}

void QVSProfilePickerSheet::installWheel(const std::shared_ptr<qvs::View>& wheel) {
    wheel_ = wheel;
    const double height = bounds().height();
    const double width = bounds().width();
    wheel->setFrame({0, height - kWheelHeight, width, kWheelHeight});
    wheel->setBackgroundColor(qvs::Color::whiteColor());
    addSubview(wheel);
    const double barHeight = topView_->frame().height();
    // In a sheet 568 high with a bar of 40, the wheel starts at 352 and the bar at 312.
    topView_->setFrame({0, height - kWheelHeight - barHeight, width, barHeight});
    addSubview(topView_);
}

void QVSProfilePickerSheet::slide(double y, double alpha) {
    // The dimming view may be gone already; the sheet then slides without it.
    auto dimming = dimming_.lock();
    qvs::View::animate(kSlideDuration, [this, y, alpha, dimming] {
        Rect f = frame();
        setFrame({0, y, f.width(), f.height()});
        if (dimming) dimming->setAlpha(alpha);
    });
}

void QVSProfilePickerSheet::show() {
    up_ = true;
    if (superview()) superview()->bringSubviewToFront(this);
    slide(0, kDimAlpha);
}

void QVSProfilePickerSheet::hide() {
    // Changes before the animation runs, so isUp() tells where the sheet is heading.
    up_ = false;
    slide(parkedY_, 0);
}

void QVSProfilePickerSheet::QVSPickerTopViewCancel(QVSPickerTopView&) {
    hide();
    if (onCancel) onCancel();
}

void QVSProfilePickerSheet::QVSPickerTopViewOk(QVSPickerTopView&) {
    if (confirm()) hide();
}

void QVSProfilePickerSheet::warn(const std::string& text) { QVSAccountForm::showWarningAlertView(text, this); }
