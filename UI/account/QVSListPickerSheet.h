#pragma once
// A profile sheet of one or two list wheels: each wheel shows the texts of its own list. Turning
// the first wheel of a two-wheel sheet lets the subclass rebuild the second list, which then
// starts again at its first row.

#include <memory>
#include <string>
#include <vector>

#include "UI/account/QVSProfilePickerSheet.h"
#include "platform/ui/lists/PickerView.h"

class QVSListPickerSheet : public QVSProfilePickerSheet,
                           public qvs::PickerViewDataSource,
                           public qvs::PickerViewDelegate {
public:
    ~QVSListPickerSheet() override;

    const std::shared_ptr<qvs::PickerView>& picker() const { return picker_; }
    const std::vector<std::string>& list(long component) const;
    // The text chosen on a wheel; empty when the wheel has no rows.
    std::string chosen(long component) const;

    long numberOfComponentsInPickerView(qvs::PickerView& picker) override;
    long pickerViewNumberOfRowsInComponent(qvs::PickerView& picker, long component) override;
    std::string pickerViewTitleForRow(qvs::PickerView& picker, long row, long component) override;
    void pickerViewDidSelectRow(qvs::PickerView& picker, long row, long component) override;

protected:
    QVSListPickerSheet(const qvs::Rect& bounds, std::vector<std::vector<std::string>> lists);
    // The second list for the row chosen on the first wheel; the default keeps it.
    virtual std::vector<std::string> secondListFor(long firstRow);
    // Puts the first wheel on firstRow with its second list, and the second wheel on secondRow,
    // without animation, as a value held before the sheet comes up.
    void selectRows(long firstRow, long secondRow);

private:
    void fillSecondList(long firstRow, long secondRow);

    std::shared_ptr<qvs::PickerView> picker_;
    std::vector<std::vector<std::string>> lists_;
};
