/*
 * Lays out one diary row a single time, in the constructor, and afterwards only refills it.
 * Positions are chained: the texts start from the photo's right edge, and the divider lines and
 * the buttons from its bottom, so views have to be built in this order. refreshCell turns a bean
 * into texts, a picture and a look for both buttons. A tap runs the other way, from a button
 * through buttonOnClick to the delegate, which dequeue sets when it creates a cell.
 */
#include "UI/diary/QVSLiveSendEnterCell.h"

#include <cstdio>

#include "UI/diary/QVSLiveSendButton.h"
#include "basicframework/ColorExtension.h"
#include "business/diary/QVSLiveSendBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {

// A string that yields no colour falls back to black, so callers always get a usable colour.
qvs::Color enterCellHex(const char* hex) {
    return ColorExtension::colorWithHexString(hex).value_or(qvs::Color::blackColor());
}

std::shared_ptr<qvs::Label> enterCellLabel(const Rect& frame, const char* hex) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(14));
    label->setTextColor(enterCellHex(hex));
    return label;
}

// The direction comes from the caller's frame: a hairline height gives a horizontal line, a
// hairline width a vertical one.
std::shared_ptr<qvs::Layer> enterCellLine(const Rect& frame) {
    auto line = std::make_shared<qvs::Layer>();
    line->setAnchorPoint({0, 0});
    line->setFrame(frame);
    line->setBackgroundColor(enterCellHex("#e6e6e6"));
    return line;
}

}  // namespace

QVSLiveSendEnterCell::QVSLiveSendEnterCell(qvs::TableViewCellStyle style, std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)) {
    contentView().setBackgroundColor(qvs::Color::pattern(qvs::Image::named("index_background.png")));
    // The width comes from the screen, and refreshCell later resizes nothing but the title, so the
    // row does not adapt to another width.
    const double cellWidth = qvs::Screen::width();
    setFrame({0, 0, cellWidth, kCellHeight});

    // The 10 points are kCardX on both sides: a 320 point screen gives a 310 point card.
    const double cardWidth = cellWidth - 10;
    card_ = std::make_shared<qvs::View>(Rect{kCardX, kCardY, cardWidth, kCardHeight});
    card_->setBackgroundColor(qvs::Color::whiteColor());
    card_->layer().setCornerRadius(4);
    addSubview(card_);

    imageView_ = std::make_shared<qvs::ImageView>(Rect{kPhotoInset, kPhotoInset, kPhotoSize, kPhotoSize});
    imageView_->setBackgroundColor(qvs::Color::blackColor());
    imageView_->setContentMode(qvs::ContentMode::ScaleAspectFill);
    imageView_->layer().setCornerRadius(4);
    // Aspect fill lets the longer side of a photo spill over the square, so the view has to clip
    // it.
    imageView_->setClipsToBounds(true);
    imageView_->setUserInteractionEnabled(true);
    card_->addSubview(imageView_);

    // The photo ends at 11 + 75 = 86, so the title starts at 93 and stops 7 points before the
    // card's edge. On a 310 point card it is 210 wide.
    const double photoRight = imageView_->frame().maxX();
    titleScrollView_ = std::make_shared<qvs::ScrollView>(Rect{photoRight + 7, 15, cardWidth - (photoRight + 14), 16.5});
    titleScrollView_->setShowsHorizontalScrollIndicator(false);
    titleScrollView_->setShowsVerticalScrollIndicator(false);
    card_->addSubview(titleScrollView_);
    // Width 0 is only a start; refreshCell gives the label the full width of its text.
    titleLabel_ = std::make_shared<qvs::Label>(Rect{0, 0, 0, 16.5});
    titleLabel_->setFont(qvs::Font::systemFont(16));
    titleScrollView_->addSubview(titleLabel_);

    // Date and counts hang below the title strip: it ends at 31.5, the date runs from 45 to 59.5
    // and the counts from 66 to 80.5, still above the photo's bottom at 86.
    const Rect strip = titleScrollView_->frame();
    dateLabel_ = enterCellLabel({strip.x(), strip.maxY() + 13.5, strip.width(), 14.5}, "#787878");
    card_->addSubview(dateLabel_);
    const Rect date = dateLabel_->frame();
    liveNumLabel_ = enterCellLabel({date.x(), date.maxY() + 6.5, 77, date.height()}, "#787878");
    // The counts shrink rather than cut: "已有26篇记录" is wider than its 77 points.
    liveNumLabel_->setAdjustsFontSizeToFitWidth(true);
    liveNumLabel_->setMinimumScaleFactor(kCountMinimumScale);
    card_->addSubview(liveNumLabel_);
    secretNumLabel_ = enterCellLabel({liveNumLabel_->frame().maxX() + 5, date.maxY() + 6.5, 82, date.height()},
                                     "#a0a0a0");
    secretNumLabel_->setAdjustsFontSizeToFitWidth(true);
    secretNumLabel_->setMinimumScaleFactor(kCountMinimumScale);
    card_->addSubview(secretNumLabel_);

    // Half a point is one pixel on a screen of scale 2; at scale 1 a whole point is the thinnest
    // full pixel.
    const double hairline = qvs::Screen::main().scale() == 1 ? 1.0 : 0.5;
    // With the photo's bottom at 86 the line lies at 95. The buttons start at 96 and end at 142,
    // one point inside the 143 point card, so a change to the photo or button size must keep this
    // sum.
    const double lineY = imageView_->frame().maxY() + 9;
    card_->layer().addSublayer(enterCellLine({kPhotoInset, lineY, cardWidth - 2 * kPhotoInset, hairline}));
    card_->layer().addSublayer(enterCellLine({cardWidth / 2, lineY, hairline, kCardHeight - lineY}));

    leftButton_ = std::make_shared<QVSLiveSendButton>(Rect{kPhotoInset, lineY + 1, kButtonWidth, kButtonHeight});
    rightButton_ = std::make_shared<QVSLiveSendButton>(Rect{cardWidth / 2 + 1, lineY + 1, kButtonWidth, kButtonHeight});
    for (const auto& button : {leftButton_, rightButton_}) {
        // The closure holds a bare pointer to the cell. Holding a shared one would make cell and
        // button keep each other alive, so a button kept elsewhere must not be tapped once the
        // cell is gone.
        button->buttonDidOnClick = [this](QVSLiveSendButton& sender) { buttonOnClick(sender); };
        card_->addSubview(button);
    }
}

QVSLiveSendEnterCell::~QVSLiveSendEnterCell() = default;

std::shared_ptr<QVSLiveSendEnterCell> QVSLiveSendEnterCell::dequeue(qvs::TableView& table,
                                                                    const std::string& reuseIdentifier,
                                                                    QVSLiveSendEnterCellDelegate* delegate) {
    // The cast gives null both when no cell is waiting and when the waiting one has another class;
    // either way a new cell is made. A reused cell keeps the delegate it was created with, so one
    // table should pass the same delegate each time.
    auto cell = std::dynamic_pointer_cast<QVSLiveSendEnterCell>(table.dequeueReusableCell(reuseIdentifier));
    if (!cell) {
        cell = std::make_shared<QVSLiveSendEnterCell>(qvs::TableViewCellStyle::Default, reuseIdentifier);
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
        cell->delegate = delegate;
    }
    return cell;
}

double QVSLiveSendEnterCell::calculateCellHeight(const std::any&, long) { return kCellHeight; }

void QVSLiveSendEnterCell::refreshCell(const std::shared_ptr<QVSLiveSendBean>& bean, long) {
    if (!bean) return;
    if (bean->title) {
        titleLabel_->setText(*bean->title);
        // Measuring with a width of a million points keeps the title on one line. The result is
        // both label width and scroll width, so a title of 300 points can be swiped in a 210 point
        // strip.
        const qvs::Size fitted = titleLabel_->sizeThatFits({1e6, 16.5});
        titleLabel_->setFrame({0, 0, fitted.width, 16.5});
        titleScrollView_->setContentSize({fitted.width, titleScrollView_->contentSize().height});
        // Undoes the swipe a reused cell may have kept from its former title.
        titleScrollView_->setContentOffset({0, 0});
    }
    // A reused cell must not keep the date of the diary it showed before.
    dateLabel_->setText(bean->dateString ? "手术日期:" + *bean->dateString : std::string());
    // With liveNum 26, isPrivate 1 and privateNum 3 the labels read "已有26篇记录" and "(3篇私密)". A
    // missing isPrivate counts as 0 and blanks the second label; liveNum 0 blanks both, whatever
    // privateNum says.
    if (bean->liveNum != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "已有%ld篇记录", bean->liveNum);
        liveNumLabel_->setText(text);
        if (bean->isPrivate.value_or(0) > 0) {
            std::snprintf(text, sizeof text, "(%ld篇私密)", bean->privateNum);
            secretNumLabel_->setText(text);
        } else {
            secretNumLabel_->setText("");
        }
    } else {
        liveNumLabel_->setText("");
        secretNumLabel_->setText("");
    }
    auto placeholder = qvs::Image::named(kPlaceholder);
    if (bean->imgURL && !bean->imgURL->empty()) {
        qvs::setImageWithURL(*imageView_, *bean->imgURL, placeholder);
    } else {
        // Without this, a download started for the cell's former entry could finish later and
        // replace the placeholder with the wrong photo.
        qvs::cancelCurrentImageLoad(*imageView_);
        imageView_->setImage(placeholder);
    }
    imageView_->setContentMode(qvs::ContentMode::ScaleAspectFill);

    leftButton_->refreshFromType(QVSLiveSendButton::NewRecord);
    // isHasOperationInfo is tested first and so wins when both flags hold. The aid test below
    // overrides either: an entry with a missing or zero aid gets the Empty look even if its
    // information is complete.
    long rightLook = bean->isHasOperationInfo    ? QVSLiveSendButton::EditOperationInfo
                     : bean->isOperationInfoHalf ? QVSLiveSendButton::OperationInfoHalf
                                                 : QVSLiveSendButton::OperationInfo;
    if (bean->aid.value_or(0) == 0) rightLook = QVSLiveSendButton::Empty;
    rightButton_->refreshFromType(rightLook);
}

// The sender is told by identity, not by its look. The delegate receives the cell, not a row, so
// it has to find the entry itself.
void QVSLiveSendEnterCell::buttonOnClick(QVSLiveSendButton& sender) {
    if (!delegate) return;
    if (&sender == rightButton_.get()) {
        if (delegate->respondsToRightButtonOnClick()) delegate->QVSLiveSendEnterCellRightButtonOnClick(*this);
    } else if (delegate->respondsToLeftButtonOnClick()) {
        delegate->QVSLiveSendEnterCellLeftButtonOnClick(*this);
    }
}
