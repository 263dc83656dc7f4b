/*
 * Lays the given buttons into a horizontal scroller and slides an underline between slots of equal
 * width. The constructor numbers the buttons by tag; a tap reports that tag through btnClick, and
 * selectBottonWithIndex looks for it. A tap by itself changes neither the selection nor the
 * underline here. Both ways of placing the underline work out a centre and end in
 * moveUnderlineCenterTo.
 */
#include "UI/basicUI/QVSTopBarSelectView.h"

#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"

using qvs::Button;
using qvs::Rect;

std::shared_ptr<Button> QVSTopBarSelectView::makeStripButton(const std::string& title, double x, double width,
                                                             double height) {
    auto button = std::make_shared<Button>(Rect{x, 0, width, height});
    button->setTitle(title, qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(16));
    button->setTitleColor(qvs::Color::blackColor(), qvs::ControlState::Normal);
    button->setTitleColor(ColorExtension::colorWithHexString(kSelectedTitleColor), qvs::ControlState::Selected);
    return button;
}

QVSTopBarSelectView::QVSTopBarSelectView(const Rect& frame, std::vector<std::shared_ptr<Button>> buttons)
    : View(frame), buttons_(std::move(buttons)) {
    scroller_ = std::make_shared<qvs::ScrollView>(Rect{0, 0, frame.width(), frame.height()});
    scroller_->setBounces(false);
    scroller_->setShowsHorizontalScrollIndicator(false);
    scroller_->setShowsVerticalScrollIndicator(false);
    addSubview(scroller_);

    double contentWidth = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        Button& button = *buttons_[i];
        button.setTag(static_cast<long>(i));
        button.addTarget(this, [this](qvs::Control& sender) { btnClick(static_cast<Button&>(sender)); },
                         qvs::ControlEvent::TouchUpInside);
        scroller_->addSubview(buttons_[i]);
        // Only widths are summed, so the scroll range fits buttons that lie side by side from x 0;
        // gaps between them would not be counted.
        contentWidth += button.frame().width();
    }
    scroller_->setContentSize({contentWidth, scroller_->frame().height()});

    // The underline is one equal share of the frame: 320 points with four buttons give 80. It
    // lines up with buttons of that same width. Without buttons it spans the frame, which avoids a
    // division by zero.
    double slot = buttons_.empty() ? frame.width() : frame.width() / static_cast<double>(buttons_.size());
    underLineView_ = std::make_shared<qvs::ImageView>(Rect{0, frame.height() - kUnderlineHeight, slot, kUnderlineHeight});
    if (qvs::ImagePtr line = qvs::Image::named(kUnderlinePicture)) {
        // The caps leave a single point to stretch in each direction: a picture 10 wide and 4 high
        // gets 1, 1, 2 and 8. The lower bound of 0 keeps a picture smaller than 2 points from
        // getting negative caps.
        qvs::Size size = line->size();
        underLineView_->setImage(line->withCapInsets({1, 1, std::max(size.height - 2, 0.0), std::max(size.width - 2, 0.0)},
                                                     qvs::ImageResizingMode::Stretch));
    }
    scroller_->addSubview(underLineView_);
}

QVSTopBarSelectView::~QVSTopBarSelectView() = default;

void QVSTopBarSelectView::selectBottonWithIndex(long index) {
    for (const auto& button : buttons_) {
        if (button->tag() == index) {
            if (!button->isSelected()) button->setSelected(true);
        } else if (button->isSelected()) {
            button->setSelected(false);
        }
    }
    changeUnderlinePositionPrivate(static_cast<double>(index));
}

void QVSTopBarSelectView::changeUnderlinePosition(double x) {
    moveUnderlineCenterTo(x + underLineView_->frame().width() / 2);
}

void QVSTopBarSelectView::changeUnderlinePositionPrivate(double index) {
    double width = underLineView_->frame().width();
    // With slots of 80, index 2 gives 160 + 40 = 200, the middle of the third slot.
    moveUnderlineCenterTo(width * index + width / 2);
}

void QVSTopBarSelectView::moveUnderlineCenterTo(double x) {
    // The animation block holds its own reference to the underline rather than to this view, so it
    // does not depend on the strip still existing. Only x changes; the height in the strip stays.
    auto line = underLineView_;
    View::animate(kUnderlineDuration, [line, x] { line->setCenter({x, line->center().y}); });
}

void QVSTopBarSelectView::btnClick(Button& button) {
    if (delegate) delegate->btnClick(button.tag());
}
