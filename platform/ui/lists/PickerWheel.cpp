/*
 * Turns drags, taps and selections by code into one fractional row position, and places a small
 * pool of reused labels around it. A drag writes the position directly; a release, a tap or an
 * animated selection goes through spinTo(), whose timer calls step() each frame until the target
 * is reached. Only there does a spin's row become the selection for a gesture, and onSettle is
 * called if a report is owed. A running timer or a held finger counts as moving, so the methods
 * check both before they touch the position.
 */
#include "platform/ui/lists/PickerWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/Label.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"

namespace qvs {

std::shared_ptr<PickerWheel> PickerWheel::make(double rowHeight) {
    auto wheel = std::make_shared<PickerWheel>(rowHeight);
    // The wheel owns its recognizers, so a strong capture would form a cycle and the wheel would
    // never be destroyed. The constructor has no shared pointer to itself yet, hence this factory.
    std::weak_ptr<PickerWheel> weak = wheel;
    auto pan = std::make_shared<PanGestureRecognizer>([weak](GestureRecognizer& r) {
        if (auto w = weak.lock()) w->handlePan(r);
    });
    pan->setMaximumNumberOfTouches(1);
    wheel->addGestureRecognizer(pan);
    wheel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weak](GestureRecognizer& r) {
        if (auto w = weak.lock()) w->handleTap(r);
    }));
    return wheel;
}

PickerWheel::PickerWheel(double rowHeight) : rowHeight_(rowHeight > 0 ? rowHeight : 1) {
    setClipsToBounds(true);
    setBackgroundColor(Color::clearColor());
}

PickerWheel::~PickerWheel() {
    if (timer_) RunLoop::main().cancel(timer_);
}

void PickerWheel::setRowCount(long count) {
    rowCount_ = std::max(0L, count);
    // With no rows this is 0, not -1, which keeps the stored selection usable; selectedRow()
    // derives its -1 from the count. Shrinking from ten rows to five with row 8 selected stops any
    // motion, drops its pending report and lands on row 4.
    long last = std::max(0L, rowCount_ - 1);
    if (selected_ > last) {
        stop();
        selected_ = last;
        position_ = static_cast<double>(last);
    }
    if (!isMoving()) position_ = static_cast<double>(selected_);
    // Titles are read at layout: the data behind them may still be changing.
    setNeedsLayout();
}

// Position and spin are kept in rows, not points, so a new height needs only a layout. Zero is
// refused because the height is a divisor throughout.
void PickerWheel::setRowHeight(double height) {
    if (height <= 0 || height == rowHeight_) return;
    rowHeight_ = height;
    setNeedsLayout();
}

void PickerWheel::selectRow(long row, bool animated) {
    if (rowCount_ == 0) return;
    row = std::clamp(row, 0L, rowCount_ - 1);
    // Set before any motion, so selectedRow() already answers the new row while an animated spin
    // is still on its way.
    selected_ = row;
    if (dragging_) return;  // the finger has it; its release settles the wheel
    if (animated && std::abs(position_ - static_cast<double>(row)) > 1e-9) {
        spinTo(row, kTapSpinDuration, false);
        return;
    }
    stop();
    position_ = static_cast<double>(row);
    setNeedsLayout();
}

void PickerWheel::reloadTitles() { showRows(); }

void PickerWheel::layoutSubviews() { showRows(); }

void PickerWheel::handlePan(GestureRecognizer& recognizer) {
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    if (rowCount_ == 0) return;
    const double last = static_cast<double>(rowCount_ - 1);
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        // The finger caught a spinning wheel where it was.
        if (timer_) RunLoop::main().cancel(timer_);
        timer_ = 0;
        caught_ = false;
        dragging_ = true;
        dragStart_ = std::clamp(position_, 0.0, last);
        [[fallthrough]];
    case GestureRecognizerState::Changed: {
        // A finger moving down lowers the position. With last = 9, a drag from row 8 up by 96
        // points at height 32 asks for 11, and the resistance below makes that 10.
        double p = dragStart_ - pan.translationInView(this).y / rowHeight_;
        if (p < 0) p *= kEdgeResistance;
        if (p > last) p = last + (p - last) * kEdgeResistance;
        setPosition(p);
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        dragging_ = false;
        // Rows per second, up the wheel when the finger goes up.
        double speed = pan.state() == GestureRecognizerState::Ended ? -pan.velocityInView(this).y / rowHeight_ : 0;
        // At height 32, a release at position 4.2 with the finger going up at 320 points a second
        // gives 10 rows a second: 4.2 + 5 = 9.2, so row 9. The distance of 4.8 then takes 2 * 4.8
        // / 10 = 0.96 seconds. If the nearest row lies against the motion, the tap duration is
        // used instead.
        long row = std::lround(std::clamp(position_ + speed * kGlideSeconds, 0.0, last));
        double distance = static_cast<double>(row) - position_;
        // Slowing evenly from the release speed covers the distance in twice distance / speed.
        double duration =
            speed * distance > 0 && std::abs(speed) >= kMinGlideSpeed ? 2 * std::abs(distance / speed) : kTapSpinDuration;
        spinTo(row, std::clamp(duration, kMinSpinDuration, kMaxSpinDuration), true);
        break;
    }
    default: break;
    }
}

// Cancels the timer without stop(), so a report still owed by the interrupted spin survives until
// the wheel rests.
void PickerWheel::touchesBegan(const TouchList& touches, const Event* event) {
    if (timer_) {
        RunLoop::main().cancel(timer_);
        timer_ = 0;
        caught_ = true;
    }
    View::touchesBegan(touches, event);
}

void PickerWheel::touchesEnded(const TouchList& touches, const Event* event) {
    letGo();
    View::touchesEnded(touches, event);
}

void PickerWheel::touchesCancelled(const TouchList& touches, const Event* event) {
    letGo();
    View::touchesCancelled(touches, event);
}

void PickerWheel::letGo() {
    if (!caught_) return;
    caught_ = false;
    // A tap or drag may already have taken over the wheel; spinning here as well would override
    // its target.
    if (!dragging_ && !timer_ && rowCount_ > 0)
        spinTo(std::lround(std::clamp(position_, 0.0, static_cast<double>(rowCount_ - 1))), kTapSpinDuration, true);
}

void PickerWheel::handleTap(GestureRecognizer& recognizer) {
    if (rowCount_ == 0 || dragging_) return;
    Point at = recognizer.locationInView(this);
    double middle = bounds().size.height / 2;
    // Floor, not truncation, keeps the row just above the band apart from the band itself: in a
    // wheel 216 high with rows of 32, a tap at y = 80 gives -0.375, which must become -1 and not
    // 0.
    auto offset = static_cast<long>(std::floor((at.y - middle + rowHeight_ / 2) / rowHeight_));
    long row = std::lround(position_) + offset;
    if (row < 0 || row >= rowCount_) return;
    if (offset == 0 && !timer_) return;
    spinTo(row, kTapSpinDuration, true);
}

void PickerWheel::spinTo(long row, double duration, bool report) {
    if (timer_) RunLoop::main().cancel(timer_);
    spinFrom_ = position_;
    spinTo_ = static_cast<double>(row);
    target_ = row;
    // The flag accumulates, so replacing a user's spin before it rests does not lose its report;
    // step() at rest and stop() clear it.
    report_ = report_ || report;
    spinStart_ = RunLoop::main().now();
    // At least one frame long, so step() never divides by zero.
    spinDuration_ = std::max(duration, kFrameInterval);
    timer_ = RunLoop::main().scheduleRepeating(kFrameInterval, [this] { step(); }, this, "spin");
}

void PickerWheel::step() {
    double t = std::min(1.0, (RunLoop::main().now() - spinStart_) / spinDuration_);
    // Even deceleration: the speed falls linearly to zero at the end.
    double eased = 1 - (1 - t) * (1 - t);
    setPosition(spinFrom_ + (spinTo_ - spinFrom_) * eased);
    if (t < 1) return;
    RunLoop::main().cancel(timer_);
    timer_ = 0;
    // Timer, flag and selection are all settled before onSettle runs, so a callback that selects
    // or spins again does not have its new state overwritten here.
    bool report = report_;
    report_ = false;
    selected_ = target_;
    showRows();
    if (report && onSettle) onSettle(target_);
}

void PickerWheel::stop() {
    if (timer_) RunLoop::main().cancel(timer_);
    timer_ = 0;
    report_ = false;
}

void PickerWheel::setPosition(double position) {
    position_ = position;
    showRows();
}

void PickerWheel::showRows() {
    // The rows that touch the wheel's height, around the one nearest the band.
    const double middle = bounds().size.height / 2;
    // For a height of 216 and rows of 32 this is ceil(3.375) + 1 = 5 rows each way; the spare row
    // covers the part-row shift while the wheel moves.
    const long around = static_cast<long>(std::ceil(middle / rowHeight_)) + 1;
    const long nearest = std::lround(position_);
    const long first = std::max(0L, nearest - around);
    const long last = std::min(rowCount_ - 1, nearest + around);
    std::size_t used = 0;
    for (long row = first; row <= last; ++row, ++used) {
        if (used == labels_.size()) {
            auto label = std::make_shared<Label>();
            label->setTextAlignment(TextAlignment::Center);
            addSubview(label);
            labels_.push_back(label);
        }
        Label& label = *labels_[used];
        double y = middle - rowHeight_ / 2 + (static_cast<double>(row) - position_) * rowHeight_;
        label.setFrame({0, y, bounds().size.width, rowHeight_});
        label.setHidden(false);
        label.setText(titleForRow ? titleForRow(row) : std::string());
        bool onBand = row == nearest;
        label.setFont(Font::systemFont(onBand ? kSelectedFontSize : kRowFontSize));
        Color color = onBand ? Color::blackColor() : Color::grayColor();
        label.setTextColor(isDimmed && isDimmed(row) ? Color::lightGrayColor().withAlpha(0.6) : color);
    }
    // Labels left over near the ends, or with no rows at all, are hidden and kept for later rather
    // than removed.
    for (; used < labels_.size(); ++used) {
        labels_[used]->setHidden(true);
        labels_[used]->setText({});
    }
}

}  // namespace qvs
