/*
 * Builds the category panel in code and turns each kind of tap into one number for the delegate.
 * make() constructs the view and build() fills it: a clear background over the whole frame, then
 * the panel with its grid of buttons, then the full-width button below the grid. The views carry
 * their answer as a tag, and the three click handlers pass that tag to report(), the one place
 * that calls the delegate. Nothing here hides the view or remembers a choice.
 */
#include "UI/basicUI/QVSSelectItemView.h"

#include <string>

#include "UI/basicUI/QVSItemGrid.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/reference/QVSProjectItemBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

using qvs::Rect;

namespace {

constexpr QVSItemGrid::ButtonStyle kSelectItemFilterStyle{22, 7, 12, false};

// A string that does not parse as a colour gives black, so the views still get a usable colour.
qvs::Color popoverHex(const char* hex) {
    return ColorExtension::colorWithHexString(hex).value_or(qvs::Color::blackColor());
}

}  // namespace

QVSSelectItemView::QVSSelectItemView(const Rect& frame) : View(frame) {}

// The constructor leaves panel() and backgroundView() null; they are set once build() has run
// here.
std::shared_ptr<QVSSelectItemView> QVSSelectItemView::make(
    const Rect& frame, const std::vector<std::shared_ptr<QVSProjectItemBean>>& items) {
    auto view = std::make_shared<QVSSelectItemView>(frame);
    view->build(items);
    return view;
}

void QVSSelectItemView::build(const std::vector<std::shared_ptr<QVSProjectItemBean>>& items) {
    double w = frame().width();
    double h = frame().height();
    setBackgroundColor(qvs::Color::clearColor());

    // Added before the panel, so the panel lies above it and the background is what remains to be
    // tapped around it. Its tag is what backgroundClick() reports.
    backgroundView_ = std::make_shared<qvs::View>(Rect{0, 0, w, h});
    backgroundView_->setTag(kBackgroundIndex);
    backgroundView_->setBackgroundColor(qvs::Color::clearColor());
    auto tap = std::make_shared<qvs::TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    tap->addTarget(this, [this](qvs::GestureRecognizer& recognizer) {
        if (qvs::View* tapped = recognizer.view()) backgroundClick(*tapped);
    });
    backgroundView_->addGestureRecognizer(tap);
    addSubview(backgroundView_);

    panel_ = std::make_shared<qvs::View>(Rect{5, 8, w - 11, kPanelHeight});
    panel_->setBackgroundColor(qvs::Color::whiteColor());
    panel_->setAlpha(0.96);
    panel_->layer().setCornerRadius(20);
    addSubview(panel_);

    double lastCaptionBottom = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QVSProjectItemBean& item = *items[i];
        // Items fill the grid row by row, four to a row. Index 5 gives row 1, column 1, so its
        // button sits at x = 14 + 75 = 89 and y = 21 + 94 = 115.
        long row = static_cast<long>(i) / kColumns;
        long column = static_cast<long>(i) % kColumns;
        auto button = QVSItemGrid::itemButton(
            Rect{14.0 + 75 * column, 21.0 + 94 * row, 55, 55},
            qvs::Image::named("select_" + std::to_string(QVSTypeConverter::getProjectItemByID(item.itemId))),
            kSelectItemFilterStyle, static_cast<long>(i), this, [this](qvs::Control& sender) { btnClick(sender); },
            [this](qvs::Control& sender) { btnHeightLight(sender); },
            [this](qvs::Control& sender) { btnUnHeightLight(sender); });
        // The pressed state shows the same picture as the normal one; the press is shown by
        // btnHeightLight() through paint and alpha instead.
        button->setImage(button->imageForState(qvs::ControlState::Normal), qvs::ControlState::Highlighted);
        panel_->addSubview(button);
        auto caption = QVSItemGrid::itemCaption(*button, item.itemName, kSelectItemFilterStyle);
        panel_->addSubview(caption);
        lastCaptionBottom = caption->frame().maxY();
    }

    // The button follows the last caption by 25 points. The start value -1 marks an empty list,
    // where it goes to 25 from the panel's top.
    double allY = lastCaptionBottom < 0 ? 25 : lastCaptionBottom + 25;
    auto all = std::make_shared<qvs::Button>(Rect{14, allY, 280, 39});
    all->setBackgroundColor(popoverHex("#f5f5f5"));
    all->layer().setCornerRadius(10);
    all->layer().setBorderColor(popoverHex("#c4c4c4"));
    all->layer().setBorderWidth(0.5);
    all->setTitle("查看全部", qvs::ControlState::Normal);
    all->setTitleColor(popoverHex("#a0a0a0"), qvs::ControlState::Normal);
    all->titleLabel()->setFont(qvs::Font::systemFont(14));
    all->setTag(kAllIndex);
    all->addTarget(this, [this](qvs::Control& sender) { allBtnClick(sender); }, qvs::ControlEvent::TouchUpInside);
    panel_->addSubview(all);
}

void QVSSelectItemView::btnHeightLight(qvs::View& sender) {
    QVSItemGrid::paintPressed(sender);
    sender.setAlpha(0.6);
}

void QVSSelectItemView::btnUnHeightLight(qvs::View& sender) {
    QVSItemGrid::paintNormal(sender);
    sender.setAlpha(1);
}

// The normal look comes back before the report, so the button is not left dimmed if the delegate
// hides the view.
void QVSSelectItemView::btnClick(qvs::View& sender) {
    btnUnHeightLight(sender);
    report(sender.tag());
}

void QVSSelectItemView::allBtnClick(qvs::View& sender) { report(sender.tag()); }

void QVSSelectItemView::backgroundClick(qvs::View& tapped) { report(tapped.tag()); }

// With no delegate, or one that declines, the tap is dropped without any change to the view.
void QVSSelectItemView::report(long index) {
    if (delegate && delegate->respondsToSelectFinish()) delegate->selectFinish(*this, index);
}
