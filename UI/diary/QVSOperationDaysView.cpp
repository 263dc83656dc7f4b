/*
 * Lays out day buttons from a JSON array and turns taps into delegate calls. The constructor
 * builds the lasting parts: title, count, underline and title tap. setUpData then rebuilds the
 * grid, moves the underline beneath it and sets the view's own height. A button's place in
 * buttons_ equals the day's index in the array, and dayButtonOnClick relies on that when it
 * reports a tap.
 */
#include "UI/diary/QVSOperationDaysView.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/diary/QVSHairline.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/ObjectExtension.h"
#include "basicframework/StringExtension.h"
#include "basicframework/ViewExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

using qvs::Rect;

namespace {

// The color must be a hex string that colorWithHexString can parse, because its optional result is
// dereferenced here.
std::shared_ptr<qvs::Label> daysGridLabel(const Rect& frame, const char* color) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(12));
    label->setTextColor(*ColorExtension::colorWithHexString(color));
    label->setTextAlignment(qvs::TextAlignment::Center);
    return label;
}

}  // namespace

QVSOperationDaysView::QVSOperationDaysView(const Rect& frame) : qvs::View(frame) {
    // Clipping is what hides the subviews when setUpData sets the height to 0, since it leaves
    // them in place.
    setClipsToBounds(true);
    if (qvs::ImagePtr picture = qvs::Image::named(kBackgroundPicture)) setBackgroundColor(qvs::Color::pattern(picture));

    underLineLayer_ = std::make_shared<qvs::Layer>();
    underLineLayer_->setFrame({3.5, 0, frame.width() - 7, 0.5});
    underLineLayer_->setBackgroundColor(ColorExtension::colorWithHexString("#a1a1a1"));
    layer().addSublayer(underLineLayer_);

    qvs::Font font = qvs::Font::systemFont(14);
    // Measured first so that the title label ends where its text ends; the count label starts at
    // that edge and reads as its continuation.
    double titleWidth = StringExtension::sizeWithFontByHeight(kTitle, font, 14.5).width;
    titleLabel_ = std::make_shared<qvs::Label>(Rect{9.5, 23.5, titleWidth, 14.5});
    titleLabel_->setFont(font);
    titleLabel_->setTextColor(*ColorExtension::colorWithHexString("#585858"));
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setText(kTitle);
    addSubview(titleLabel_);

    Rect title = titleLabel_->frame();
    valueLabel_ = std::make_shared<qvs::Label>(Rect{title.maxX(), title.y(), 100, title.height()});
    valueLabel_->setFont(font);
    valueLabel_->setTextColor(*ColorExtension::colorWithHexString("#a0a0a0"));
    valueLabel_->setAdjustsFontSizeToFitWidth(true);
    addSubview(valueLabel_);

    tapGesture_ = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) {
        if (delegate_) delegate_->QVSOperationDaysViewTitleOnClick();
    });
    tapGesture_->setDelegate(this);
    addGestureRecognizer(tapGesture_);
}

QVSOperationDaysView::~QVSOperationDaysView() {
    // The recognizer is shared and may outlive the view, so its pointer back to this view is
    // dropped here.
    if (tapGesture_) tapGesture_->setDelegate(nullptr);
}

// Detaches each item before dropping the pointer to it; clearing the vectors alone would leave the
// old cells on screen. The title, the count and the underline are not part of the grid and stay.
void QVSOperationDaysView::clearGrid() {
    for (auto& button : buttons_) button->removeFromSuperview();
    for (auto& label : labels_) label->removeFromSuperview();
    for (auto& label : afterLabels_) label->removeFromSuperview();
    for (auto& border : borders_) border->removeFromSuperlayer();
    buttons_.clear();
    labels_.clear();
    afterLabels_.clear();
    borders_.clear();
}

void QVSOperationDaysView::setUpData(const nlohmann::json& days) {
    Rect own = frame();
    if (!days.is_array() || days.empty()) {
        setFrame({own.x(), own.y(), own.width(), 0});
        return;
    }
    valueLabel_->setText("(共" + std::to_string(days.size()) + "个)");
    // Old buttons must go before new ones are appended, or the positions in buttons_ would no
    // longer match the indices in days.
    clearGrid();

    Rect title = titleLabel_->frame();
    std::optional<qvs::Color> borderColor = ColorExtension::colorWithHexString("#c8c7cc");
    for (std::size_t i = 0; i < days.size(); ++i) {
        // i / 4 is divided as an integer before the cast, which gives whole rows. The title ends
        // at 38, so index 5 (second row, second column) lands at x = 10 + 76.5 = 86.5 and y = 38 +
        // 10.5 + 48.5 = 97.
        double x = 10 + 76.5 * static_cast<double>(i % 4);
        double y = title.maxY() + 10.5 + 48.5 * static_cast<double>(i / 4);
        auto button = qvs::Button::buttonWithType(qvs::ButtonType::Custom);
        button->setFrame({x, y, 69, 40});
        button->setBackgroundColor(qvs::Color::whiteColor());
        ViewExtension::makeRoundedCornersWithRadius(*button, 9);

        auto border = std::make_shared<qvs::Layer>();
        // Half a point larger than the button on each side and added before it, so that only a
        // thin rim shows around the button.
        border->setFrame({x - 0.5, y - 0.5, 70, 41});
        border->setBackgroundColor(borderColor);
        border->setCornerRadius(10);
        layer().addSublayer(border);
        borders_.push_back(border);

        button->addTarget(this, [this](qvs::Control& sender) { dayButtonOnClick(static_cast<qvs::Button&>(sender)); },
                          qvs::ControlEvent::TouchUpInside);
        addSubview(button);
        buttons_.push_back(button);

        auto after = daysGridLabel({x, y + 7.5, 69, 12.5}, "#a0a0a0");
        after->setText("术后");
        addSubview(after);
        afterLabels_.push_back(after);

        long day = ObjectExtension::asInteger(days[i]);
        auto dayLabel = daysGridLabel({x, y + 7.5 + 12.5 + 2.5, 69, 12.5}, "#a0a0a0");
        dayLabel->setAdjustsFontSizeToFitWidth(true);
        dayLabel->setText(day == 0 ? std::string("当天") : "第" + std::to_string(day) + "天");
        addSubview(dayLabel);
        labels_.push_back(dayLabel);
    }
    // Rows fill in order, so the last button is also the lowest. With six days it ends at 97 + 40
    // = 137, which puts the underline at 154 and the view's height at 155.
    double lastBottom = buttons_.back()->frame().maxY();
    Rect line = underLineLayer_->frame();
    underLineLayer_->setFrame({line.x(), lastBottom + 17, line.width(), line.height()});
    setFrame({own.x(), own.y(), own.width(), lastBottom + 18});
}

void QVSOperationDaysView::showUnderLine() {
    // The superlayer check makes repeated calls harmless. The member keeps the layer alive while
    // it is detached, and setUpData goes on positioning it meanwhile.
    if (!underLineLayer_->superlayer()) layer().addSublayer(underLineLayer_);
}

void QVSOperationDaysView::cancelUnderLine() { underLineLayer_->removeFromSuperlayer(); }

void QVSOperationDaysView::dayButtonOnClick(const qvs::Button& button) {
    // Matched by identity, not by day number, so two equal days still report different indices.
    auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b.get() == &button; });
    if (it != buttons_.end() && delegate_) delegate_->QVSOperationDaysViewSelectIndex(it - buttons_.begin());
}

// Limits the view-wide tap to the title and a margin of 20 around it; with the title at y 23.5 to
// 38, that is y 3.5 to 58. Other recognizers are not restricted.
bool QVSOperationDaysView::gestureRecognizerShouldBegin(qvs::GestureRecognizer& recognizer) {
    if (&recognizer != tapGesture_.get()) return true;
    qvs::Point p = recognizer.locationInView(this);
    Rect title = titleLabel_->frame();
    return p.x >= title.x() - kTitleTapMargin && p.x <= title.maxX() + kTitleTapMargin &&
           p.y >= title.y() - kTitleTapMargin && p.y <= title.maxY() + kTitleTapMargin;
}
