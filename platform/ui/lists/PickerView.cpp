#include "platform/ui/lists/PickerView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Touch.h"

namespace qvs {

PickerView::PickerView() : PickerView(Rect{0, 0, 320, kDefaultHeight}) {}

PickerView::PickerView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
    setClipsToBounds(true);
}

PickerView::~PickerView() = default;

void PickerView::markStale() {
    rowsStale_ = true;
    setNeedsLayout();
}

void PickerView::setDataSource(PickerViewDataSource* source) {
    dataSource_ = source;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate) {
    delegate_ = delegate;
    markStale();
}

long PickerView::numberOfRowsInComponent(long component) const {
    return component >= 0 && component < numberOfComponents() ? rowCounts_[static_cast<std::size_t>(component)] : 0;
}

void PickerView::reloadAllComponents() {
    long count = dataSource_ ? std::max(0L, dataSource_->numberOfComponentsInPickerView(*this)) : 0;
    rowCounts_.assign(static_cast<std::size_t>(count), 0);
    selected_.resize(static_cast<std::size_t>(count), 0);
    for (long c = 0; c < count; ++c) readCount(c);
    markStale();
}

void PickerView::reloadComponent(long component) {
    if (component < 0 || component >= numberOfComponents()) return;
    readCount(component);
    markStale();
}

void PickerView::readCount(long component) {
    auto i = static_cast<std::size_t>(component);
    rowCounts_[i] = dataSource_ ? std::max(0L, dataSource_->pickerViewNumberOfRowsInComponent(*this, component)) : 0;
    selected_[i] = std::clamp(selected_[i], 0L, std::max(0L, rowCounts_[i] - 1));
}

long PickerView::selectedRowInComponent(long component) const {
    if (numberOfRowsInComponent(component) == 0) return -1;
    return selected_[static_cast<std::size_t>(component)];
}

void PickerView::selectRow(long row, long component, bool) {
    long rows = numberOfRowsInComponent(component);
    if (rows == 0) return;
    selected_[static_cast<std::size_t>(component)] = std::clamp(row, 0L, rows - 1);
    markStale();
}

bool PickerView::spinToRow(long row, long component) {
    if (row < 0 || row >= numberOfRowsInComponent(component)) return false;
    selectRow(row, component, true);
    if (delegate_) delegate_->pickerViewDidSelectRow(*this, row, component);
    return true;
}

double PickerView::rowHeightForComponent(long component) const {
    double h = delegate_ ? delegate_->pickerViewRowHeightForComponent(const_cast<PickerView&>(*this), component) : 0;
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
    // Rows are rebuilt only when something changed: adding them asks for layout again.
    if (!rowsStale_ && shownSize_ == bounds().size) return;
    rowsStale_ = false;
    shownSize_ = bounds().size;
    showRows();
}

void PickerView::showRows() {
    for (auto& label : rowLabels_) label->removeFromSuperview();
    rowLabels_.clear();
    double middle = bounds().size.height / 2;
    for (long c = 0; c < numberOfComponents(); ++c) {
        Rect column = frameOfComponent(c);
        double h = rowHeightForComponent(c);
        long selected = selectedRowInComponent(c);
        if (selected < 0) continue;
        long first = std::max(0L, selected - kRowsAround);
        long last = std::min(numberOfRowsInComponent(c) - 1, selected + kRowsAround);
        for (long row = first; row <= last; ++row) {
            auto label = std::make_shared<Label>(
                Rect{column.origin.x, middle - h / 2 + static_cast<double>(row - selected) * h, column.size.width, h});
            label->setText(titleForRow(row, c));
            label->setTextAlignment(TextAlignment::Center);
            label->setFont(Font::systemFont(row == selected ? 21 : 17));
            label->setTextColor(row == selected ? Color::blackColor() : Color::grayColor());
            addSubview(label);
            rowLabels_.push_back(label);
        }
    }
}

void PickerView::touchesEnded(const TouchList& touches, const Event* event) {
    if (touches.empty()) return View::touchesEnded(touches, event);
    Point p = touches.front()->locationInView(this);
    for (long c = 0; c < numberOfComponents(); ++c) {
        if (!frameOfComponent(c).contains(p)) continue;
        double h = rowHeightForComponent(c);
        auto offset = static_cast<long>(std::floor((p.y - bounds().size.height / 2 + h / 2) / h));
        if (offset != 0) spinToRow(selectedRowInComponent(c) + offset, c);
        return;
    }
}

}  // namespace qvs
