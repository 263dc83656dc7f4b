/*
 * Builds and lays out one row of a reply list and turns touches on its parts into delegate calls.
 * The constructor creates the views once with provisional heights. calculateCellHeight keeps the
 * entry in bean, fills in the texts that decide the height, stacks the parts from top to bottom
 * and returns the row's height. refreshCell runs that same layout and then adds the avatar picture
 * and the time line, so a cell used for measuring and a cell on screen agree for the same entry
 * and width.
 */
#include "UI/account/QVSMyReplyCell.h"

#include <cstdint>
#include <cstdio>

#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "business/user/QVSMyReplyBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

constexpr double kReplyAvatarSize = 40;

// Changes y alone, so the x and size given in the constructor survive each new layout.
void replyCellMoveY(qvs::View& view, double y) {
    const Rect f = view.frame();
    view.setFrame({f.x(), y, f.width(), f.height()});
}

// Each format takes exactly one string, the elapsed time, and a new one must do the same to match
// the snprintf call in timeText. Null means the kind has no time line.
const char* replyCellTimeFormat(long kind) {
    switch (kind) {
    case 1: return "%s  回复了变美记:";
    case 2: return "%s  回复了帖子:";
    case 3:
    case 4: return "%s  回复了评论:";
    default: return nullptr;
    }
}

}  // namespace

QVSMyReplyCell::QVSMyReplyCell(std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(qvs::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    const double width = frame().width();
    setBackgroundColor(qvs::Color::pattern(qvs::Image::named("index_background.png")));
    contentView().setBackgroundColor(qvs::Color::clearColor());

    // In a 320-point cell the card is 300 wide with 10 left on either side. Later layouts read the
    // card's width instead of the cell's, so the width fixed here decides where the content text
    // wraps.
    card_ = std::make_shared<qvs::View>(Rect{10, 0, width - 20, frame().height()});
    card_->setBackgroundColor(qvs::Color::whiteColor());
    card_->layer().setCornerRadius(5);
    card_->setClipsToBounds(true);
    contentView().addSubview(card_);
    const double cardWidth = card_->frame().width();

    contentLabel_ = std::make_shared<VexRichLabel>(Rect{10, 14, cardWidth - 20, 0});
    contentLabel_->setNumberOfLine(kContentLines);
    contentLabel_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    contentLabel_->setLineBreakMode(static_cast<int>(qvs::LineBreakMode::TruncateTail));
    contentLabel_->setBackgroundColor(qvs::Color::whiteColor());
    contentLabel_->setTextColor(qvs::Color::blackColor());
    contentLabel_->setFont(qvs::Font::systemFont(14));
    contentLabel_->setUserInteractionEnabled(true);
    contentLabel_->delegate = this;
    card_->addSubview(contentLabel_);

    const double lineY = contentLabel_->frame().maxY() + 15;
    underline_ = std::make_shared<qvs::Layer>();
    // With the anchor in the top left corner, position names the line's corner and not its centre,
    // so the layout can assign lineY to it directly.
    underline_->setAnchorPoint({0, 0});
    underline_->setPosition({8, lineY});
    underline_->setBounds({0, 0, cardWidth - 16, 0.5});
    underline_->setBackgroundColor(ColorExtension::fromHexValue(0xc8c7cc));
    card_->layer().addSublayer(underline_);

    timeLabel_ = std::make_shared<qvs::Label>(Rect{10, lineY + 0.5 + 10, 150, 11});
    timeLabel_->setBackgroundColor(qvs::Color::whiteColor());
    timeLabel_->setTextColor(ColorExtension::fromHexValue(0xa0a0a0));
    timeLabel_->setTextAlignment(qvs::TextAlignment::Left);
    timeLabel_->setFont(qvs::Font::systemFont(11));
    card_->addSubview(timeLabel_);

    // Starting 54 from the card's right edge, the 40-point avatar leaves a margin of 14.
    userHeaderView_ = std::make_shared<qvs::ImageView>(
        Rect{cardWidth - 54, lineY + 0.5 + 8, kReplyAvatarSize, kReplyAvatarSize});
    // Half of the 40-point side, 20, rounds the square into a circle, and clipping makes the
    // picture follow it.
    userHeaderView_->layer().setCornerRadius(kReplyAvatarSize / 2);
    userHeaderView_->setClipsToBounds(true);
    userHeaderView_->setContentMode(qvs::ContentMode::ScaleAspectFill);
    userHeaderView_->setUserInteractionEnabled(true);
    userHeaderView_->addGestureRecognizer(
        std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) { userHeaderClick(); }));
    card_->addSubview(userHeaderView_);

    replyTitleLabel_ = std::make_shared<qvs::Label>(Rect{10, timeLabel_->frame().maxY() + 9, kTitleWidth, 0});
    replyTitleLabel_->setNumberOfLines(0);
    replyTitleLabel_->setTextAlignment(qvs::TextAlignment::Left);
    replyTitleLabel_->setBackgroundColor(qvs::Color::whiteColor());
    replyTitleLabel_->setTextColor(ColorExtension::fromHexValue(0x585858));
    replyTitleLabel_->setFont(qvs::Font::systemFont(14));
    replyTitleLabel_->setUserInteractionEnabled(true);
    replyTitleLabel_->addGestureRecognizer(
        std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) { replyClick(); }));
    card_->addSubview(replyTitleLabel_);
}

// contentLabel() hands out shared ownership, so the label may outlive the cell. Clearing its raw
// delegate pointer keeps it from calling into a destroyed object.
QVSMyReplyCell::~QVSMyReplyCell() {
    if (contentLabel_) contentLabel_->delegate = nullptr;
}

// Each part takes its position from the one above, so the order of the steps matters. Content 20
// high puts the line at 14 + 20 + 15 = 49, the time label at 59.5 and the title at 59.5 + 11 + 9 =
// 79.5. A title 17 high then gives a card of 79.5 + 17 + 14 = 110.5 and, with the card at y 0, a
// row of 120.5.
double QVSMyReplyCell::calculateCellHeight(const std::any& data, long) {
    // The cast matches the exact stored type: a shared_ptr to anything else gives null here, and
    // the row gets height 0 just as for a null entry.
    const auto* entry = std::any_cast<std::shared_ptr<QVSMyReplyBean>>(&data);
    if (!entry || !*entry) return 0;
    bean = *entry;
    const double textWidth = card_->frame().width() - 20;
    const Rect text = contentLabel_->frame();
    // The width must be in place before the text is measured, because it decides the wrapping.
    contentLabel_->setFrame({text.x(), text.y(), textWidth, text.height()});
    contentLabel_->setComponentsAndPlainText(VexRichLabel::extractTextStyle(bean->content.value_or("")));
    contentLabel_->sizeToFit();
    // Whatever width sizeToFit leaves is replaced by the full text width; only the measured height
    // is taken over.
    contentLabel_->setFrame({text.x(), text.y(), textWidth, contentLabel_->optimumSize().height});

    const double lineY = contentLabel_->frame().maxY() + 15;
    underline_->setPosition({underline_->position().x, lineY});
    replyCellMoveY(*timeLabel_, lineY + 0.5 + 10);

    replyTitleLabel_->setFrame({10, timeLabel_->frame().maxY() + 9, kTitleWidth, 0});
    replyTitleLabel_->setText(bean->replyTitle.value_or(""));
    const qvs::Size fitted = replyTitleLabel_->sizeThatFits({kTitleWidth, 0});
    // A missing or empty title counts as 0 whatever sizeThatFits reports for empty text, and the
    // card height below depends on that exact 0.
    const double titleHeight = bean->replyTitle && !bean->replyTitle->empty() ? fitted.height : 0;
    replyTitleLabel_->setFrame({10, timeLabel_->frame().maxY() + 9, kTitleWidth, titleHeight});
    // With the line at 49 the avatar spans 57.5 to 97.5. A card without a title would end at 93.5
    // and clip it; the additional 14 moves the end to 107.5.
    replyCellMoveY(*userHeaderView_, lineY + 0.5 + 8);

    // Without a title line the avatar would reach past the card's bottom.
    const double cardHeight = replyTitleLabel_->frame().maxY() + 14 + (titleHeight == 0 ? 14 : 0);
    const Rect card = card_->frame();
    card_->setFrame({card.x(), card.y(), card.width(), cardHeight});
    // The last 10 points belong to the row but not to the card, so they show as the gap before the
    // next card.
    return card_->frame().maxY() + 10;
}

std::string QVSMyReplyCell::timeText(const QVSMyReplyBean& entry) {
    const char* format = replyCellTimeFormat(entry.replyType.value_or(0));
    if (!format) return {};
    const std::string ago = DateExtension::timeAgo(static_cast<std::int64_t>(entry.replyTime.value_or(0)));
    char text[160];
    // The buffer size bounds the result: longer text is cut to 159 bytes and still terminated.
    std::snprintf(text, sizeof text, format, ago.c_str());
    return text;
}

// The layout has to come first, because it stores the bean that the avatar and time line are read
// from.
void QVSMyReplyCell::refreshCell(const std::any& data, long row) {
    const double height = calculateCellHeight(data, row);
    if (!bean) return;
    const Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), height});
    const std::string url = bean->userInfo && bean->userInfo->headUrl ? *bean->userInfo->headUrl : std::string();
    qvs::setImageWithURL(*userHeaderView_, url, qvs::Image::named("user_pic_l.png"));
    timeLabel_->setText(timeText(*bean));
}

void QVSMyReplyCell::userHeaderClick() {
    // Without a delegate the touch is dropped; the other handlers follow the same rule.
    if (delegate) delegate->QVSMyReplyCellUserHeaderClick(*this);
}

void QVSMyReplyCell::replyClick() {
    if (delegate) delegate->QVSMyReplyCellReplyClick(*this);
}

void QVSMyReplyCell::vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string&, unsigned long) {
    // The user's own text opens the comment wherever it is tapped, links included.
    vexEmojiLabelDidClick(label);
}

void QVSMyReplyCell::vexEmojiLabelLongPress(VexRichLabel&) {
    if (delegate) delegate->QVSMyReplyCellContentLongPress(*this);
}

void QVSMyReplyCell::vexEmojiLabelDidClick(VexRichLabel&) {
    if (delegate) delegate->QVSMyReplyCellContentClick(*this);
}
