/*
 * Builds and fills one row of a reply list, with the kind given at construction deciding which
 * views exist. Reply rows stack a name label over a text label, and the same measuring code both
 * positions the labels and yields the row height. refreshCell therefore lays the row out through
 * calculateCellHeight before it moves the underline and, on the floor page, the box lines. Touches
 * on the labels and on the row pass through the label callbacks or the row's tap to the delegate,
 * and are dropped when there is none.
 */
#include "UI/diary/QVSLiveDetailReplyCell.h"

#include <cstdio>

#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"

namespace {

qvs::Color replyCellColor(std::uint32_t hex) { return ColorExtension::fromHexValue(hex); }

// The anchor point at the top left makes position mean the layer's origin. refreshCell and
// layoutRow rely on this when they later move a layer by its position alone.
std::shared_ptr<qvs::Layer> replyCellLayer(qvs::Rect frame, std::optional<qvs::Color> fill) {
    auto layer = std::make_shared<qvs::Layer>();
    layer->setAnchorPoint({0, 0});
    layer->setPosition(frame.origin);
    layer->setBounds({0, 0, frame.size.width, frame.size.height});
    layer->setBackgroundColor(fill);
    return layer;
}

// Starts from height 0, fits the markup, then sets the full text width again and takes only the
// height from the fit. The x of the label is kept, so the same helper serves both left margins, 8
// and 63.
void sizeReplyLabel(VexRichLabel& label, const std::string& markup, double y) {
    label.setFrame({label.frame().x(), y, QVSLiveDetailReplyCell::kTextWidth, 0});
    label.setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
    label.sizeToFit();
    qvs::Size fitted = label.optimumSize();
    label.setFrame({label.frame().x(), y, QVSLiveDetailReplyCell::kTextWidth, fitted.height});
}

}  // namespace

// A kind outside the three leaves the row without views. The senderLabel_ checks further down then
// make its height 0 and its refresh do nothing.
QVSLiveDetailReplyCell::QVSLiveDetailReplyCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long kind)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)), type(kind) {
    switch (kind) {
    case FloorReply:
        // Inside the floor cell's narrower list the time would sit past its clipped edge.
        buildReplyRow(8, kFloorListWidth - kTimeWidth - 8);
        break;
    case MoreRow:
        buildMoreRow();
        break;
    case PageReply:
        // The box goes in before the labels so that it lies beneath them.
        buildBoxLayers();
        buildReplyRow(63, frame().width() - kTimeWidth - 20);
        break;
    default:
        break;
    }
}

// The accessors hand out shared pointers, so a label can outlive its row. Clearing the bare
// delegate pointers keeps such a label from calling a destroyed row.
QVSLiveDetailReplyCell::~QVSLiveDetailReplyCell() {
    if (senderLabel_) senderLabel_->delegate = nullptr;
    if (replyContentLabel_) replyContentLabel_->delegate = nullptr;
}

// The heights and the y of the text label are provisional. calculateCellHeight sets them for each
// reply, while left and timeX stay fixed for the life of the row.
void QVSLiveDetailReplyCell::buildReplyRow(double left, double timeX) {
    senderLabel_ = std::make_shared<VexRichLabel>(qvs::Rect{left, 13, kTextWidth, 15});
    senderLabel_->setUserInteractionEnabled(true);
    senderLabel_->setNumberOfLine(0);
    senderLabel_->setBackgroundColor(qvs::Color::clearColor());
    senderLabel_->setTextColor(replyCellColor(0xfb7c6b));
    senderLabel_->setTextAlignment(0);
    senderLabel_->setFont(qvs::Font::systemFont(14));
    // The label's own tap reports to the row, which tells the name from the text.
    senderLabel_->delegate = this;
    contentView().addSubview(senderLabel_);

    timeLabel_ = std::make_shared<qvs::Label>(qvs::Rect{timeX, 17, kTimeWidth, 13});
    timeLabel_->setBackgroundColor(replyCellColor(0xf5f5f5));
    timeLabel_->setTextAlignment(qvs::TextAlignment::Center);
    timeLabel_->setTextColor(replyCellColor(0xa0a0a0));
    timeLabel_->setFont(qvs::Font::systemFont(12));
    contentView().addSubview(timeLabel_);

    replyContentLabel_ = std::make_shared<VexRichLabel>(qvs::Rect{left, senderLabel_->frame().maxY() + 8, kTextWidth, 0});
    replyContentLabel_->setNumberOfLine(0);
    replyContentLabel_->setBackgroundColor(replyCellColor(0xf5f5f5));
    replyContentLabel_->setTextAlignment(0);
    replyContentLabel_->setTextColor(replyCellColor(0x585858));
    replyContentLabel_->setFont(qvs::Font::systemFont(13));
    replyContentLabel_->delegate = this;
    contentView().addSubview(replyContentLabel_);

    // Placed by the height the row has at creation; layoutRow moves it once the real height is
    // known.
    underline_ = replyCellLayer({left, frame().height() - 0.5, kTextWidth, 0.5}, replyCellColor(0xa0a0a0));
    contentView().layer().addSublayer(underline_);
    addRowTap();
}

// The box spans x 55 to 310: the right line starts at 309.5 and is 0.5 wide. The heights are those
// at creation, and refreshCell stretches the fill and the side lines later.
void QVSLiveDetailReplyCell::buildBoxLayers() {
    double height = frame().height();
    cellLayer_ = replyCellLayer({55, 0, 255, height}, replyCellColor(0xf5f5f5));
    leftlayer_ = replyCellLayer({55, 0, 0.5, height}, replyCellColor(0xa0a0a0));
    rightlayer_ = replyCellLayer({309.5, 0, 0.5, height}, replyCellColor(0xa0a0a0));
    headerlayer_ = replyCellLayer({55, 0, 255, 5}, std::nullopt);
    headerlayer_->setContents(qvs::Image::named("line_1.png"));
    backgroundLayer_ = replyCellLayer({}, std::nullopt);
    for (const auto& layer : {cellLayer_, leftlayer_, rightlayer_, headerlayer_, backgroundLayer_})
        contentView().layer().addSublayer(layer);
}

void QVSLiveDetailReplyCell::buildMoreRow() {
    moreLabel_ = std::make_shared<qvs::Label>(qvs::Rect{0, 0, kFloorListWidth, frame().height()});
    moreLabel_->setTextAlignment(qvs::TextAlignment::Center);
    moreLabel_->setTextColor(replyCellColor(0xa0a0a0));
    moreLabel_->setBackgroundColor(replyCellColor(0xf5f5f5));
    moreLabel_->setFont(qvs::Font::systemFont(12));
    contentView().addSubview(moreLabel_);
    addRowTap();
}

// Type -1 without a link is also what a tap on plain reply text reports, so the owner handles both
// the same way.
void QVSLiveDetailReplyCell::addRowTap() {
    auto tap = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) {
        if (delegate) delegate->QVSLiveDetailReplyCellClick(*this, -1, std::nullopt);
    });
    addGestureRecognizer(tap);
}

// Measures by really laying out this row's labels, so calling it changes what the row shows. With
// a name 17 high, the text starts at 13 + 17 + 8 = 38; a text 32 high ends at 70, and the row is
// 70 + 18 + 0.5 = 88.5 high. A missing bean, or a row without reply labels, gives 0.
double QVSLiveDetailReplyCell::calculateCellHeight(const std::any& data, long) {
    const auto* reply = std::any_cast<std::shared_ptr<QVSReplyCommentBean>>(&data);
    if (!senderLabel_ || !reply || !*reply) return 0;
    const auto& bean = **reply;
    std::string nickname = bean.userInfo && bean.userInfo->nickname ? *bean.userInfo->nickname : std::string();
    sizeReplyLabel(*senderLabel_, QVSTypeConverter::markupPlainText(nickname), senderLabel_->frame().y());
    // The sender line keeps its fitted width so that a tap beside a short name is a tap on the row.
    senderLabel_->setFrame({senderLabel_->frame().x(), senderLabel_->frame().y(),
                            std::min(kTextWidth, senderLabel_->optimumSize().width), senderLabel_->frame().height()});
    sizeReplyLabel(*replyContentLabel_, bean.content.value_or(""), senderLabel_->frame().maxY() + 8);
    return replyContentLabel_->frame().maxY() + 18 + 0.5;
}

void QVSLiveDetailReplyCell::layoutRow(double height) {
    setFrame({frame().x(), frame().y(), frame().width(), height});
    qvs::Point at = underline_->position();
    underline_->setPosition({at.x, height - 0.5});
}

void QVSLiveDetailReplyCell::refreshCell(const std::any& data, long row) {
    if (type == MoreRow) {
        const auto* floor = std::any_cast<std::shared_ptr<QVSReplyBean>>(&data);
        long count = floor && *floor ? (*floor)->comment_num.value_or(0) : 0;
        // 64 bytes are enough: the fixed characters take 18 bytes in UTF-8 and an int at most 11,
        // plus the terminator.
        char text[64];
        std::snprintf(text, sizeof text, kMoreFormat, static_cast<int>(count));
        moreLabel_->setText(text);
        return;
    }
    const auto* reply = std::any_cast<std::shared_ptr<QVSReplyCommentBean>>(&data);
    if (!senderLabel_ || !reply || !*reply) return;
    if (type == PageReply && contentView().backgroundColor() != qvs::Color::whiteColor())
        contentView().setBackgroundColor(qvs::Color::whiteColor());
    timeLabel_->setText(DateExtension::timeAgo(static_cast<std::int64_t>((*reply)->create_time.value_or(0))));
    double height = calculateCellHeight(data, row);
    layoutRow(height);
    if (type != PageReply) return;
    // The first row's side lines start 2 points lower, at the header picture. For a height of 88.5
    // they are 86.5 long there and 88.5 in other rows.
    double lineTop = row == 0 ? 2 : 0;
    cellLayer_->setBounds({0, 0, cellLayer_->bounds().width(), height});
    for (const auto& line : {leftlayer_, rightlayer_}) {
        line->setPosition({line->position().x, lineTop});
        line->setBounds({0, 0, 0.5, height - lineTop});
    }
    // Set on each refresh, because a reused row may have been the first one before.
    headerlayer_->setHidden(row != 0);
}

// A link inside the name counts as a tap on the sender, so the owner never receives a link type
// for it.
void QVSLiveDetailReplyCell::vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link,
                                                        unsigned long linkType) {
    if (&label == senderLabel_.get()) {
        vexEmojiLabelDidClick(label);
        return;
    }
    if (delegate) delegate->QVSLiveDetailReplyCellClick(*this, static_cast<long>(linkType), link);
}

void QVSLiveDetailReplyCell::vexEmojiLabelLongPress(VexRichLabel& label) {
    if (&label == senderLabel_.get()) return;
    if (delegate) delegate->QVSLiveDetailReplyCellLongPress(*this);
}

// The row is the delegate of both labels, so the label's address tells a tap on the name from one
// on the text.
void QVSLiveDetailReplyCell::vexEmojiLabelDidClick(VexRichLabel& label) {
    if (!delegate) return;
    if (&label == senderLabel_.get())
        delegate->QVSLiveDetailReplyCellSenderClick(*this);
    else
        delegate->QVSLiveDetailReplyCellClick(*this, -1, std::nullopt);
}
