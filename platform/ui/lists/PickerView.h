#pragma once
// A row of spinning wheels (components) of titled rows: the data source counts them, the
// delegate titles them and hears which row the user settled on. Each component is a
// PickerWheel: a drag turns it and a tap on a row above or below the selection line spins that
// row there; when it comes to rest on a new row the delegate hears did-select once.
// selectRow() by code tells no one. Row counts are read again only on reload; a selection past
// the new end moves to the last row. Neither the data source nor the delegate is owned.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view/View.h"

namespace qvs {

class PickerView;
class PickerWheel;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual long numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual long pickerViewNumberOfRowsInComponent(PickerView& picker, long component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string pickerViewTitleForRow(PickerView& picker, long row, long component) { return {}; }
    virtual void pickerViewDidSelectRow(PickerView& picker, long row, long component) {}
    // Rows drawn faint, out of reach (the date picker's rows outside its limits).
    virtual bool pickerViewRowIsDimmed(PickerView& picker, long row, long component) { return false; }
    // 0: the components share the width evenly.
    virtual double pickerViewWidthForComponent(PickerView& picker, long component) { return 0; }
    virtual double pickerViewRowHeightForComponent(PickerView& picker, long component) { return 0; }
};

class PickerView : public View {
public:
    static constexpr double kDefaultHeight = 216;
    static constexpr double kDefaultRowHeight = 32;
    // Rows shown above and below the selected one.
    static constexpr int kRowsAround = 3;

    PickerView();
    explicit PickerView(const Rect& frame);
    ~PickerView() override;

    PickerViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(PickerViewDataSource* source);
    PickerViewDelegate* delegate() const { return delegate_; }
    void setDelegate(PickerViewDelegate* delegate);
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }

    long numberOfComponents() const { return static_cast<long>(wheels_.size()); }
    // 0 for a component that does not exist.
    long numberOfRowsInComponent(long component) const;
    void reloadAllComponents();
    void reloadComponent(long component);

    // -1 for a component that does not exist or has no rows.
    long selectedRowInComponent(long component) const;
    // Clamped to the rows; no delegate call. Animated, the wheel spins there.
    void selectRow(long row, long component, bool animated);
    // The wheel of a component (null for none), for its place on screen and its motion.
    const PickerWheel* wheelForComponent(long component) const;

    double rowHeightForComponent(long component) const;
    Rect frameOfComponent(long component) const;
    // The title the delegate gives (empty without one).
    std::string titleForRow(long row, long component) const;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override { return {size.width, kDefaultHeight}; }

private:
    void readCount(long component);
    void placeWheels();
    void markStale();

    PickerViewDataSource* dataSource_ = nullptr;
    PickerViewDelegate* delegate_ = nullptr;
    bool showsSelectionIndicator_ = false;
    std::vector<std::shared_ptr<PickerWheel>> wheels_;
    bool rowsStale_ = true;
    Size shownSize_;
};

}  // namespace qvs
