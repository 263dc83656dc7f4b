/*
 * Lays out one message row: an avatar on a vertical line, and a bubble with the sender's name, a
 * short note, the age and the text. The constructor fixes the horizontal places and gives
 * provisional heights. calculateCellHeight stores the message in bean, fits the texts from top to
 * bottom and returns the row height. refreshCell runs that same pass before it fills in the rest,
 * so the measured and the shown height come from one calculation. Taps on the avatar and on the
 * text are passed to the delegate together with the cell.
 */
#include "UI/account/QVSMyMessageCell.h"

#include <cstdint>

#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/user/QVSMyMessageBean.h"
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

constexpr double kMessageAvatarSize = 40;
constexpr double kMessageTextInset = 23;

// System texts and shared records are read whole; comments are a preview of the page they open.
bool messageShowsWholeText(long type) { return type == 1 || type == 5; }

void messageCellMoveY(qvs::View& view, double y) {
    const Rect f = view.frame();
    view.setFrame({f.x(), y, f.width(), f.height()});
}

// Fits `label` to `markup` at `width`, keeping its origin.
void messageCellFit(VexRichLabel& label, const std::string& markup, double width) {
    // The origin is kept from before the fit. The width is set first because wrapping depends on
    // it, and set again at the end because sizeToFit may narrow the label; only the height comes
    // from the text.
    const Rect f = label.frame();
    label.setFrame({f.x(), f.y(), width, f.height()});
    label.setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
    label.sizeToFit();
    label.setFrame({f.x(), f.y(), width, label.optimumSize().height});
}

// A missing picture gives null, and the bubble is then built without an image.
qvs::ImagePtr messageBubblePicture() {
    qvs::ImagePtr picture = qvs::Image::named("comment_tail.png");
    if (!picture) return nullptr;
    // The tail and the rounded corners stay; the one point past the caps stretches.
    const qvs::Size size = picture->size();
    // For a picture 60 wide and 80 high the caps are 50 top, 24 left, 29 bottom and 35 right,
    // which leaves one point each way to stretch. The max calls stop the caps from going negative
    // on a smaller picture.
    const double left = 24, top = 50;
    return picture->withCapInsets({top, left, std::max(0.0, size.height - top - 1), std::max(0.0, size.width - left - 1)},
                                  qvs::ImageResizingMode::Stretch);
}

}  // namespace

QVSMyMessageCell::QVSMyMessageCell(std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(qvs::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    // The bubble's width and the time label's place are taken from the width the cell has now;
    // later passes change only their heights and vertical positions.
    const double width = frame().width();
    setBackgroundColor(qvs::Color::pattern(qvs::Image::named("index_background.png")));
    contentView().setBackgroundColor(qvs::Color::clearColor());

    userHeaderView_ = std::make_shared<qvs::ImageView>(Rect{8, 0, kMessageAvatarSize, kMessageAvatarSize});
    userHeaderView_->layer().setCornerRadius(kMessageAvatarSize / 2);
    userHeaderView_->setClipsToBounds(true);
    userHeaderView_->setContentMode(qvs::ContentMode::ScaleAspectFill);
    userHeaderView_->setUserInteractionEnabled(true);
    userHeaderView_->addGestureRecognizer(
        std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) { userHeaderClick(); }));

    // Under the avatar, so the avatar sits on the line.
    line_ = std::make_shared<qvs::View>(Rect{userHeaderView_->center().x - 1, 0, 3, frame().height()});
    line_->setBackgroundColor(ColorExtension::fromHexValue(0xdad7d4));
    contentView().addSubview(line_);
    contentView().addSubview(userHeaderView_);

    // The bubble starts at 8 + 40 + 4 = 52. In a 320-point cell it is 320 - 10 - 52 = 258 wide,
    // and its text starts at 52 + 23 = 75.
    const double bubbleX = userHeaderView_->frame().maxX() + 4;
    contentBackgroundView_ = std::make_shared<qvs::ImageView>(Rect{bubbleX, 2, width - 10 - bubbleX, frame().height()});
    contentBackgroundView_->setImage(messageBubblePicture());
    contentBackgroundView_->layer().setCornerRadius(10);
    contentBackgroundView_->setClipsToBounds(true);
    contentView().addSubview(contentBackgroundView_);

    const Rect bubble = contentBackgroundView_->frame();
    usernameLabel_ = std::make_shared<VexRichLabel>(
        Rect{bubble.x() + kMessageTextInset, bubble.y() + 12, bubble.width() - 36, 15});
    usernameLabel_->setNumberOfLine(0);
    usernameLabel_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    usernameLabel_->setBackgroundColor(qvs::Color::whiteColor());
    usernameLabel_->setTextColor(ColorExtension::fromHexValue(0xfb7c6b));
    usernameLabel_->setFont(qvs::Font::systemFont(15));
    usernameLabel_->setUserInteractionEnabled(false);
    contentView().addSubview(usernameLabel_);

    auto infoLabel = [](Rect frame, qvs::TextAlignment alignment) {
        auto label = std::make_shared<qvs::Label>(frame);
        label->setBackgroundColor(qvs::Color::whiteColor());
        label->setTextColor(ColorExtension::fromHexValue(0xa0a0a0));
        label->setFont(qvs::Font::systemFont(11));
        label->setTextAlignment(alignment);
        return label;
    };
    const double infoY = usernameLabel_->frame().maxY() + 8;
    replyLabel_ = infoLabel({usernameLabel_->frame().x(), infoY, 100, 11}, qvs::TextAlignment::Left);
    timeLabel_ = infoLabel({width - 78, infoY, 55, 11}, qvs::TextAlignment::Right);
    contentView().addSubview(replyLabel_);
    contentView().addSubview(timeLabel_);

    contentLabel_ = std::make_shared<VexRichLabel>(
        Rect{usernameLabel_->frame().x(), replyLabel_->frame().maxY() + 12, bubble.width() - 36, 0});
    contentLabel_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    contentLabel_->setLineBreakMode(static_cast<int>(qvs::LineBreakMode::TruncateTail));
    contentLabel_->setBackgroundColor(qvs::Color::whiteColor());
    contentLabel_->setTextColor(qvs::Color::blackColor());
    contentLabel_->setFont(qvs::Font::systemFont(14));
    contentLabel_->delegate = this;
    contentView().addSubview(contentLabel_);
}

QVSMyMessageCell::~QVSMyMessageCell() {
    // The label is held by a shared pointer and can outlive this object, so its raw pointer back
    // to the cell is cleared.
    if (contentLabel_) contentLabel_->delegate = nullptr;
}

// Measuring also changes which message the cell holds. Data of another type, or a null message
// pointer, gives 0 and leaves bean and the layout as they were.
double QVSMyMessageCell::calculateCellHeight(const std::any& data, long) {
    const auto* message = std::any_cast<std::shared_ptr<QVSMyMessageBean>>(&data);
    if (!message || !*message) return 0;
    bean = *message;
    const double textWidth = contentBackgroundView_->frame().width() - 34;
    const std::string nickname = bean->userInfo && bean->userInfo->nickname ? *bean->userInfo->nickname : std::string();
    // messageCellFit reads its text as markup, so the nickname is converted first, while the
    // message content is handed over as markup already. A missing user or nickname gives an empty
    // name.
    messageCellFit(*usernameLabel_, QVSTypeConverter::markupPlainText(nickname), textWidth);
    const double infoY = usernameLabel_->frame().maxY() + 8;
    messageCellMoveY(*replyLabel_, infoY);
    messageCellMoveY(*timeLabel_, infoY);

    // Zero means no line limit. The limit is set before the fit because it bounds the measured
    // height, and on every pass because a reused cell may have held another type. A message
    // without a type gets the preview limit.
    contentLabel_->setNumberOfLine(messageShowsWholeText(bean->type.value_or(0)) ? 0 : kCommentLines);
    // The label is moved before it is fitted, as the fit keeps the origin and the bubble's bottom
    // is then read from the result.
    messageCellMoveY(*contentLabel_, replyLabel_->frame().maxY() + 12);
    messageCellFit(*contentLabel_, bean->content.value_or(""), textWidth);

    const Rect bubble = contentBackgroundView_->frame();
    // With a name 18 high and a text 34 high, the name ends at 32, the note at 51 and the text at
    // 97. The bubble then ends at 112, a height of 110 from y = 2, and the row is 126 high.
    contentBackgroundView_->setFrame({bubble.x(), bubble.y(), bubble.width(), contentLabel_->frame().maxY() + 15 - bubble.y()});
    return contentBackgroundView_->frame().maxY() + 14;
}

void QVSMyMessageCell::refreshCell(const std::any& data, long row) {
    const double height = calculateCellHeight(data, row);
    if (!bean) return;
    const Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), height});
    // The line covers the whole row, including the 14 points below the bubble, so it meets the
    // line of the next row without a gap.
    const Rect l = line_->frame();
    line_->setFrame({l.x(), 0, l.width(), height});

    // Types 1 and 5 are also the ones messageShowsWholeText picks, so a new type has to be
    // considered in both places.
    switch (bean->type.value_or(0)) {
    case 1:
    case 5: replyLabel_->setText(std::string(kSharedText)); break;
    case 2:
    case 3:
    case 4:
    case 6: replyLabel_->setText(std::string(kRepliedText)); break;
    // A reused row would otherwise keep the line of the message it showed before.
    default: replyLabel_->setText(std::string()); break;
    }
    const std::string url = bean->userInfo && bean->userInfo->headUrl ? *bean->userInfo->headUrl : std::string();
    qvs::setImageWithURL(*userHeaderView_, url, qvs::Image::named("user_pic_l.png"));
    // The age is worked out when the row is filled, so it does not move on until the next refresh.
    timeLabel_->setText(DateExtension::timeAgo(static_cast<std::int64_t>(bean->time.value_or(0))));
}

// The cell passes itself along, so one delegate can serve many rows. Without a delegate the tap
// does nothing.
void QVSMyMessageCell::userHeaderClick() {
    if (delegate) delegate->QVSMyMessageCellUserHeaderClick(*this);
}

void QVSMyMessageCell::vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string&, unsigned long) {
    // A link inside a message opens what the message is about, as a tap beside it would.
    vexEmojiLabelDidClick(label);
}

// Taps on links arrive here too, so both kinds end in the same delegate call.
void QVSMyMessageCell::vexEmojiLabelDidClick(VexRichLabel&) {
    if (delegate) delegate->QVSMyMessageCellClick(*this);
}
