/*
 * Builds a table row out of layered views: backgrounds at the bottom, the content view with its
 * labels and image above them, then the accessory and the separator line. Most parts are made on
 * first use, and the setters that add or change one mostly just ask for a layout, so the geometry
 * is worked out in layoutSubviews(). Selection and highlight are two flags that one shared step
 * turns into the grey background and the labels' lit state. A table reusing the cell relies on
 * prepareForReuse() to clear both flags.
 */
#include "platform/ui/lists/TableViewCell.h"

#include <algorithm>

#include "platform/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Screen.h"

namespace qvs {

namespace {

const Color kSelectedGrey = Color::rgba(217 / 255.0, 217 / 255.0, 217 / 255.0);
const Color kAccessoryGrey = Color::rgba(199 / 255.0, 199 / 255.0, 204 / 255.0);
constexpr double kAccessoryWidth = 12;
constexpr double kAccessoryGap = 10;  // between the content view and the accessory

}  // namespace

// The content view is made here and not on demand, because contentView() dereferences it unchecked
// and the selected background finds its place by looking it up among the subviews.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, kDefaultWidth, kDefaultHeight}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::whiteColor());
    contentView_ = std::make_shared<View>(bounds());
    addSubview(contentView_);
}

TableViewCell::~TableViewCell() = default;

// Both flags have to go: either one alone keeps the row lit, and the next row shown in this cell
// would start out grey. The calls are virtual, so a subclass's overrides run too.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

Label& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>(Rect{});
        textLabel_->setFont(Font::systemFont(18));
        contentView_->addSubview(textLabel_);
        // A new label has an empty frame until the next layout gives it one.
        setNeedsLayout();
    }
    return *textLabel_;
}

Label& TableViewCell::detailTextLabel() {
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>(Rect{});
        // The size is picked once, at creation; the style has no setter, so it can't go stale.
        detailTextLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(Color::grayColor());
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return *detailTextLabel_;
}

ImageView& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>(Rect{});
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return *imageView_;
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 keeps it beneath the content view and beneath a selected background already on show.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    // Puts the new view in at once if the row is lit; otherwise it waits outside the view tree.
    // Passing null while the row is lit brings back the default grey view.
    updateSelectionLook();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateSelectionLook();
}

// Brings the views in line with the two flags and the selection style. It can be called
// repeatedly: the superview checks insert or remove the background only when its state changes.
// The background view is kept after removal, so a custom one survives until the next selection.
void TableViewCell::updateSelectionLook() {
    bool shown = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (shown && !selectedBackgroundView_) {
        selectedBackgroundView_ = std::make_shared<View>(bounds());
        selectedBackgroundView_->setBackgroundColor(kSelectedGrey);
    }
    if (selectedBackgroundView_) {
        if (shown && selectedBackgroundView_->superview() != this) {
            // Over the background, under the content.
            auto below = std::find(subviews().begin(), subviews().end(), contentView_);
            // The content view's own index is the insertion point. With a background view at 0 and
            // the content view at 1, the grey view goes in at 1 and pushes the content up to 2.
            insertSubview(selectedBackgroundView_, below - subviews().begin());
            selectedBackgroundView_->setFrame(bounds());
        } else if (!shown && selectedBackgroundView_->superview() == this) {
            selectedBackgroundView_->removeFromSuperview();
        }
    }
    // Leaves the selection style out, so with style None the labels still light up although no
    // background appears.
    bool lit = selected_ || highlighted_;
    if (textLabel_) textLabel_->setHighlighted(lit);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(lit);
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    // Stored even while a custom view hides the mark, so that removing that view can bring the
    // mark back.
    accessoryType_ = type;
    if (standardAccessory_) standardAccessory_->removeFromSuperview();
    standardAccessory_.reset();
    const char* mark = nullptr;
    switch (type) {
    case TableViewCellAccessoryType::DisclosureIndicator: mark = "›"; break;
    case TableViewCellAccessoryType::Checkmark: mark = "✓"; break;
    case TableViewCellAccessoryType::DetailDisclosureButton:
    case TableViewCellAccessoryType::DetailButton: mark = "ⓘ"; break;
    case TableViewCellAccessoryType::None: break;
    }
    if (mark && !accessoryView_) {
        standardAccessory_ = std::make_shared<Label>(Rect{0, 0, kAccessoryWidth, kDefaultHeight});
        standardAccessory_->setText(mark);
        standardAccessory_->setTextColor(kAccessoryGrey);
        addSubview(standardAccessory_);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_) addSubview(accessoryView_);
    // Runs the stored type again: a custom view drops the standard mark, and null restores it.
    setAccessoryType(accessoryType_);
}

View* TableViewCell::currentAccessory() const {
    return accessoryView_ ? accessoryView_.get() : standardAccessory_.get();
}

void TableViewCell::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

View* TableViewCell::separatorView() const {
    return separator_ && !separator_->isHidden() ? separator_.get() : nullptr;
}

void TableViewCell::setSeparator(bool shown, const Color& color) {
    if (!shown) {
        // Hidden rather than removed, so a reused cell can show the same line again.
        if (separator_) separator_->setHidden(true);
        return;
    }
    if (!separator_) {
        separator_ = std::make_shared<View>(Rect{});
        addSubview(separator_);
    }
    separator_->setHidden(false);
    separator_->setBackgroundColor(color);
    setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    Rect b = bounds();
    double contentWidth = b.width();
    if (View* accessory = currentAccessory()) {
        Rect f = accessory->frame();
        // In a 320 wide cell, a 12 wide mark starts at 320 - 15 - 12 = 293, which leaves the
        // content view 283. An accessory keeps its own size and is only moved.
        double x = b.width() - kMargin - f.width();
        accessory->setFrame({x, (b.height() - f.height()) / 2, f.width(), f.height()});
        contentWidth = std::max(0.0, x - kAccessoryGap);
    }
    contentView_->setFrame({0, 0, contentWidth, b.height()});
    if (backgroundView_) backgroundView_->setFrame(b);
    // While not on show it needs no frame; it takes the bounds when inserted.
    if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this) selectedBackgroundView_->setFrame(b);
    if (separator_) {
        // One device pixel: at scale 2 the line is 0.5 high and starts at 43.5 in a 44 high cell.
        double line = 1 / Screen::main().scale();
        separator_->setFrame({separatorInset_.left, b.height() - line,
                              std::max(0.0, b.width() - separatorInset_.left - separatorInset_.right), line});
        // Repeated on each layout, since subviews added later, such as an accessory, would
        // otherwise lie over the line.
        bringSubviewToFront(separator_.get());
    }

    double x = kMargin;
    if (imageView_) {
        Size image = imageView_->sizeThatFits({}) ;
        imageView_->setFrame({kMargin, (b.height() - image.height) / 2, image.width, image.height});
        // An image view without a size takes no room. A 30 wide image moves the labels from 15 to
        // 60, and beside a standard mark they are then 283 - 60 - 15 = 208 wide.
        if (image.width > 0) x = kMargin * 2 + image.width;
    }
    double width = std::max(0.0, contentWidth - x - kMargin);
    // Until a detail label exists, a Subtitle cell gives its text label the full height.
    bool subtitle = style_ == TableViewCellStyle::Subtitle && detailTextLabel_;
    if (textLabel_) {
        double h = subtitle ? b.height() / 2 : b.height();
        textLabel_->setFrame({x, subtitle ? b.height() / 2 - h + 2 : 0, width, h});
    }
    if (detailTextLabel_) {
        if (subtitle) {
            detailTextLabel_->setFrame({x, b.height() / 2, width, b.height() / 2 - 2});
        } else {
            // The same frame as the text label's; right alignment puts the detail at the far end.
            detailTextLabel_->setFrame({x, 0, width, b.height()});
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
        }
    }
}

}  // namespace qvs
