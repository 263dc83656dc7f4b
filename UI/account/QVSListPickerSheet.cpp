/*
 * Feeds a picker view from a set of text lists, acting as both its data source and its delegate.
 * Counts and titles are read from lists_ through one bounds-checked accessor. A turn of wheel 0
 * replaces the second list with what secondListFor returns and puts that wheel at row 0;
 * selectRows takes the same path with a given second row.
 */
#include "UI/account/QVSListPickerSheet.h"

QVSListPickerSheet::QVSListPickerSheet(const qvs::Rect& bounds, std::vector<std::vector<std::string>> lists)
    : QVSProfilePickerSheet(bounds, std::nullopt), lists_(std::move(lists)) {
    picker_ = std::make_shared<qvs::PickerView>();
    picker_->setDataSource(this);
    picker_->setDelegate(this);
    installWheel(picker_);
    picker_->reloadAllComponents();
}

QVSListPickerSheet::~QVSListPickerSheet() {
    // The picker is shared and picker() hands it out, so it can outlive the sheet; its pointers
    // back to the sheet are cleared here.
    picker_->setDataSource(nullptr);
    picker_->setDelegate(nullptr);
}

const std::vector<std::string>& QVSListPickerSheet::list(long component) const {
    // Static, so the reference returned for an unknown component stays valid after the call.
    static const std::vector<std::string> none;
    return component >= 0 && component < static_cast<long>(lists_.size()) ? lists_[static_cast<std::size_t>(component)]
                                                                           : none;
}

std::string QVSListPickerSheet::chosen(long component) const {
    const auto& texts = list(component);
    long row = picker_->selectedRowInComponent(component);
    return row >= 0 && row < static_cast<long>(texts.size()) ? texts[static_cast<std::size_t>(row)] : std::string();
}

long QVSListPickerSheet::numberOfComponentsInPickerView(qvs::PickerView&) { return static_cast<long>(lists_.size()); }

long QVSListPickerSheet::pickerViewNumberOfRowsInComponent(qvs::PickerView&, long component) {
    return static_cast<long>(list(component).size());
}

std::string QVSListPickerSheet::pickerViewTitleForRow(qvs::PickerView&, long row, long component) {
    const auto& texts = list(component);
    return row >= 0 && row < static_cast<long>(texts.size()) ? texts[static_cast<std::size_t>(row)] : std::string();
}

void QVSListPickerSheet::pickerViewDidSelectRow(qvs::PickerView&, long row, long component) {
    if (component == 0) fillSecondList(row, 0);
}

void QVSListPickerSheet::selectRows(long firstRow, long secondRow) {
    picker_->selectRow(firstRow, 0, false);
    fillSecondList(firstRow, secondRow);
}

void QVSListPickerSheet::fillSecondList(long firstRow, long secondRow) {
    if (lists_.size() < 2) return;
    // The list is replaced before the reload so the picker counts the new rows, and the row is
    // chosen only after that.
    lists_[1] = secondListFor(firstRow);
    picker_->reloadComponent(1);
    picker_->selectRow(secondRow, 1, false);
}

std::vector<std::string> QVSListPickerSheet::secondListFor(long) { return lists_.size() > 1 ? lists_[1] : std::vector<std::string>{}; }
