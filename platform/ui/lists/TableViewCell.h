#pragma once
// A row of a table view. What a row shows goes into contentView(); the cell puts its background,
// the selected background (while selected or highlighted, unless the selection style is None),
// the accessory on the right and the separator line at the bottom around it. The standard
// labels and image view are made on first use, inside the content view.
//
// Cells are reused: a table hands a cell that left the screen back through
// TableView::dequeueReusableCell with its reuse identifier, after prepareForReuse().

#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace qvs {

class ImageView;
class Label;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

class TableViewCell : public View {
public:
    static constexpr double kDefaultWidth = 320;
    static constexpr double kDefaultHeight = 44;
    static constexpr double kMargin = 15;           // label, image and accessory margin
    static constexpr double kSeparatorLeftInset = 15;

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called before the table hands the cell out again; subclasses clear per-row state.
    virtual void prepareForReuse();

    View& contentView() const { return *contentView_; }
    Label& textLabel();
    Label& detailTextLabel();
    ImageView& imageView();

    View* backgroundView() const { return backgroundView_.get(); }
    void setBackgroundView(std::shared_ptr<View> view);
    // Null until set or first shown with a selection style: a grey view then.
    View* selectedBackgroundView() const { return selectedBackgroundView_.get(); }
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A view of the caller's in place of the standard accessory.
    View* accessoryView() const { return accessoryView_.get(); }
    void setAccessoryView(std::shared_ptr<View> view);

    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);
    // The line at the bottom, as the table sets it; null when none is shown.
    View* separatorView() const;
    void setSeparator(bool shown, const Color& color);

    void layoutSubviews() override;

private:
    void updateSelectionLook();
    View* currentAccessory() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<Label> standardAccessory_;
    std::shared_ptr<View> separator_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    EdgeInsets separatorInset_{0, kSeparatorLeftInset, 0, 0};
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace qvs
