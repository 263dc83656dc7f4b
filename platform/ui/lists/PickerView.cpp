/*
 * Keeps one PickerWheel per component and links the wheels to the data source and delegate. Row
 * counts are read as soon as a reload is asked for, while frames and titles wait for the next
 * layout, which rowsStale_ lets through. Wheels call back through closures that hold this picker
 * and a component number, so detachWheel empties them before a wheel is dropped or the picker
 * goes.
 */
#include "platform/ui/lists/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/lists/PickerWheel.h"

namespace qvs {

PickerView::PickerView() : PickerView(Rect{0, 0, 320, kDefaultHeight}) {}

PickerView::PickerView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
}

// A finger still down may keep a wheel alive past its picker or its component.
static void detachWheel(PickerWheel& wheel) {
    wheel.titleForRow = nullptr;
    wheel.isDimmed = nullptr;
    wheel.onSettle = nullptr;
}

PickerView::~PickerView() {
    for (auto& wheel : wheels_) detachWheel(*wheel);
}

void PickerView::markStale() {
    // Asking for layout is not enough, since layoutSubviews returns early while the size is
    // unchanged and this flag is off. Several reloads before a layout cost one placement.
    rowsStale_ = true;
    setNeedsLayout();
}

void PickerView::setDataSource(PickerViewDataSource* source) {
    dataSource_ = source;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate) {
    delegate_ = delegate;
    // Row counts come from the data source, so only heights, widths and titles need renewing.
    markStale();
}

long PickerView::numberOfRowsInComponent(long component) const {
    auto* wheel = wheelForComponent(component);
    return wheel ? wheel->rowCount() : 0;
}

const PickerWheel* PickerView::wheelForComponent(long component) const {
    return component >= 0 && component < numberOfComponents() ? wheels_[static_cast<std::size_t>(component)].get()
                                                             : nullptr;
}

void PickerView::reloadAllComponents() {
    // Without a source, or with a negative answer, there are no wheels.
    long count = dataSource_ ? std::max(0L, dataSource_->numberOfComponentsInPickerView(*this)) : 0;
    // Wheels are dropped and added at the end only, so those that stay still match the component
    // number in their closures.
    while (numberOfComponents() > count) {
        detachWheel(*wheels_.back());
        wheels_.back()->removeFromSuperview();
        wheels_.pop_back();
    }
    while (numberOfComponents() < count) {
        long component = numberOfComponents();
        auto wheel = PickerWheel::make(rowHeightForComponent(component));
        // The closures look up delegate_ when called, so wheels made before a delegate was set use
        // it later.
        wheel->titleForRow = [this, component](long row) { return titleForRow(row, component); };
        wheel->isDimmed = [this, component](long row) {
            return delegate_ && delegate_->pickerViewRowIsDimmed(*this, row, component);
        };
        wheel->onSettle = [this, component](long row) {
            if (delegate_) delegate_->pickerViewDidSelectRow(*this, row, component);
        };
        addSubview(wheel);
        wheels_.push_back(wheel);
    }
    // Counts are read once all wheels exist, because a data source may ask for the selection of
    // other components while answering, as DatePicker does.
    for (long c = 0; c < count; ++c) readCount(c);
    markStale();
}

void PickerView::reloadComponent(long component) {
    if (component < 0 || component >= numberOfComponents()) return;
    readCount(component);
    markStale();
}

void PickerView::readCount(long component) {
    long rows = dataSource_ ? std::max(0L, dataSource_->pickerViewNumberOfRowsInComponent(*this, component)) : 0;
    // The index is not checked here; callers pass only components that have a wheel.
    wheels_[static_cast<std::size_t>(component)]->setRowCount(rows);
}

long PickerView::selectedRowInComponent(long component) const {
    auto* wheel = wheelForComponent(component);
    // -1 tells a missing component from row 0; DatePicker::shown relies on it.
    return wheel ? wheel->selectedRow() : -1;
}

void PickerView::selectRow(long row, long component, bool animated) {
    if (component < 0 || component >= numberOfComponents()) return;
    wheels_[static_cast<std::size_t>(component)]->selectRow(row, animated);
}

double PickerView::rowHeightForComponent(long component) const {
    double h = delegate_ ? delegate_->pickerViewRowHeightForComponent(const_cast<PickerView&>(*this), component) : 0;
    // Zero or less from the delegate means the default height.
    return h > 0 ? h : kDefaultRowHeight;
}

Rect PickerView::frameOfComponent(long component) const {
    long count = numberOfComponents();
    Rect b = bounds();
    if (component < 0 || component >= count) return {};
    std::vector<double> widths(static_cast<std::size_t>(count), 0);
    double fixed = 0;
    long flexible = 0;
    for (long c = 0; c < count; ++c) {
        double w = delegate_ ? delegate_->pickerViewWidthForComponent(const_cast<PickerView&>(*this), c) : 0;
        widths[static_cast<std::size_t>(c)] = w;
        if (w > 0) fixed += w;
        else ++flexible;
    }
    // Components without a width of their own split the rest equally: 320 points with widths 160,
    // 0 and 0 give 80 each, and component 1 starts at 160. When the fixed widths exceed the
    // bounds, the share is 0.
    double share = flexible ? std::max(0.0, b.size.width - fixed) / static_cast<double>(flexible) : 0;
    double x = 0;
    for (long c = 0; c < component; ++c) {
        double w = widths[static_cast<std::size_t>(c)];
        x += w > 0 ? w : share;
    }
    double w = widths[static_cast<std::size_t>(component)];
    return {x, 0, w > 0 ? w : share, b.size.height};
}

std::string PickerView::titleForRow(long row, long component) const {
    return delegate_ ? delegate_->pickerViewTitleForRow(const_cast<PickerView&>(*this), row, component) : std::string();
}

void PickerView::layoutSubviews() {
    // Wheels are placed again only when something changed: placing them asks for layout again.
    if (!rowsStale_ && shownSize_ == bounds().size) return;
    // Cleared before placing, so that a reload asked for by a delegate during placement is kept
    // for the next layout.
    rowsStale_ = false;
    shownSize_ = bounds().size;
    placeWheels();
}

void PickerView::placeWheels() {
    for (long c = 0; c < numberOfComponents(); ++c) {
        auto& wheel = *wheels_[static_cast<std::size_t>(c)];
        wheel.setRowHeight(rowHeightForComponent(c));
        // Each frame asks the delegate for all the widths again, so its answers must agree from
        // call to call or the wheels overlap or leave gaps.
        wheel.setFrame(frameOfComponent(c));
        wheel.reloadTitles();
    }
}

}  // namespace qvs
