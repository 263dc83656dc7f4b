/*
 * Builds the row's views once, at construction, and then moves and refills them for each post.
 * calculateCellHeight works from top to bottom, placing each part below the one before it, and
 * keeps the bean in db_. refreshCell runs that same layout first and then fills in author, age,
 * pictures and counters, so the measured and the shown height agree. All positions come from the
 * cell's current width, which must be set before either call. Taps return through the label,
 * strip, counter bar and gesture callbacks and go on to the delegate, with db_ as the post they
 * concern.
 */
#include "UI/community/QVSDiscussCell.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSTableViewCellHeader.h"
#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSExtandBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

// Text that does not parse as a colour gives a default-constructed Color instead of an error.
qvs::Color discussCellColor(const char* hex) {
    return ColorExtension::colorWithHexString(hex).value_or(qvs::Color());
}

// Gives the author and age labels one shared look; the caller adds the label to a view.
std::shared_ptr<qvs::Label> discussCellInfoLabel(const Rect& frame, qvs::TextAlignment alignment) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setBackgroundColor(qvs::Color::whiteColor());
    label->setTextAlignment(alignment);
    label->setTextColor(discussCellColor(QVSDiscussCell::kInfoColor));
    label->setFont(qvs::Font::systemFont(12));
    return label;
}

// Marks start hidden; each layout decides again whether they show, so a reused row does not keep
// the marks of its last post.
std::shared_ptr<qvs::Layer> discussCellMark(const char* picture) {
    auto layer = std::make_shared<qvs::Layer>();
    layer->setContents(qvs::Image::named(picture));
    layer->setHidden(true);
    return layer;
}

// Changes y only: x, width and height stay as they were last set.
void discussCellMoveY(qvs::View& view, double y) {
    const Rect f = view.frame();
    view.setFrame({f.x(), y, f.width(), f.height()});
}

// Only the value 1 makes a post special; a missing expandInfo or a missing flag counts as an
// ordinary post.
bool discussCellIsSpecial(const QVSDiscussBean& bean) {
    return bean.expandInfo && bean.expandInfo->isSpesial.value_or(0) == 1;
}

// A missing list and an empty one are the same here. A visible picture view therefore implies at
// least one address, which refreshCell needs for front().
bool discussCellHasPictures(const QVSDiscussBean& bean) { return bean._picUrls && !bean._picUrls->empty(); }

}  // namespace

// type_ has to be set before initSubviews runs, which reads it to choose the section header and
// the author tap.
QVSDiscussCell::QVSDiscussCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)), type_(type) {
    initSubviews();
}

QVSDiscussCell::~QVSDiscussCell() = default;

void QVSDiscussCell::initSubviews() {
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    setBackgroundColor(qvs::Color::whiteColor());
    const double w = frame().width();
    qvs::View& content = contentView();
    content.setBackgroundColor(qvs::Color::whiteColor());

    // Other types leave cellHeader null, so the layout checks it before use. Its 54 points are
    // exactly what the title and mark positions gain under it: 20 becomes 74 and 15 becomes 69.
    if (type_ == PersonRow) {
        cellHeader = std::make_shared<QVSTableViewCellHeader>(Rect{0, 0, w, 54}, QVSTableViewCellHeader::NewestPosts);
        content.addSubview(cellHeader);
    }

    // The gap between rows, moved to the row's bottom on each refresh.
    backgroundLayer_ = std::make_shared<qvs::View>(Rect{0, 0, w, kGap});
    if (auto gap = qvs::Image::named(kGapPicture)) backgroundLayer_->setBackgroundColor(qvs::Color::pattern(gap));
    // The gap belongs to the cell itself, not to the content view that holds the other parts.
    addSubview(backgroundLayer_);

    // The height of 16 is only a start; each layout measures the title and sets its frame anew.
    titleLabel_ = std::make_shared<qvs::Label>(Rect{10, kPlainTitleY, w - 20, 16});
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setBackgroundColor(qvs::Color::whiteColor());
    titleLabel_->setTextAlignment(qvs::TextAlignment::Left);
    titleLabel_->setTextColor(qvs::Color::blackColor());
    titleLabel_->setFont(qvs::Font::systemFont(16));
    content.addSubview(titleLabel_);

    goodLayer_ = discussCellMark(kGoodPicture);
    topLayer_ = discussCellMark(kTopPicture);
    content.layer().addSublayer(goodLayer_);
    content.layer().addSublayer(topLayer_);

    contentLabel_ = std::make_shared<VexRichLabel>(Rect{10, 0, w - 20, 0});
    contentLabel_->setNumberOfLine(kSummaryLines);
    contentLabel_->setLineBreakMode(static_cast<int>(qvs::LineBreakMode::TruncateTail));
    contentLabel_->setBackgroundColor(qvs::Color::whiteColor());
    contentLabel_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    contentLabel_->setTextColor(discussCellColor(kSummaryColor));
    contentLabel_->setFont(qvs::Font::systemFont(15));
    contentLabel_->delegate = this;
    content.addSubview(contentLabel_);

    photoView_ = QVSPhotoView::initWithFrame({10, 0, w - 20, kStripHeight});
    photoView_->delegate = this;
    content.addSubview(photoView_);

    // Takes the same place as the thumbnail strip; the layout shows at most one of the two.
    bigImageView_ = std::make_shared<qvs::ImageView>(Rect{10, 0, w - 20, kStripHeight});
    // Filling keeps the proportions and lets the picture spill over its frame, so it has to be
    // clipped or it would cover neighbouring parts.
    bigImageView_->setContentMode(qvs::ContentMode::ScaleAspectFill);
    bigImageView_->setClipsToBounds(true);
    bigImageView_->setUserInteractionEnabled(true);
    bigImageView_->addGestureRecognizer(
        std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer& r) { bigImageTap(r); }));
    content.addSubview(bigImageView_);

    personLayer_ = std::make_shared<qvs::ImageView>(Rect{10, 0, 17, 17});
    personLayer_->setImage(qvs::Image::named(kPersonPicture));
    content.addSubview(personLayer_);

    userLabel_ = discussCellInfoLabel({30, 0, 100, 13}, qvs::TextAlignment::Left);
    if (type_ == ListRow) {
        userLabel_->setUserInteractionEnabled(true);
        userLabel_->addGestureRecognizer(
            std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer& r) { userTap(r); }));
    }
    content.addSubview(userLabel_);
    timeLabel_ = discussCellInfoLabel({w - 60, 0, 50, 12}, qvs::TextAlignment::Right);
    content.addSubview(timeLabel_);

    bottom_ = std::make_shared<QVSBottomButtonView>(Rect{14, 0, w - 28, 47});
    bottom_->delegate = this;
    content.addSubview(bottom_);
}

// In a row 400 wide, an 800 by 600 picture gets 600 * 400 / 800 = 300, while a 200 by 150 one
// keeps 150 because small pictures are not enlarged.
double QVSDiscussCell::bigPictureHeight(const QVSDiscussBean& bean, double rowWidth) {
    const auto& pictures = bean._bigUrlsBean;
    const QVSPicBean* first = pictures && !pictures->empty() ? pictures->front().get() : nullptr;
    // A picture without a size (odd server data) still gets room to show and be tapped.
    if (!first || !(first->width > 0) || !(first->height > 0)) return kStripHeight;
    const double width = first->width;
    const double height = first->height;
    return width > rowWidth ? height * rowWidth / width : height;
}

// Counters missing from the bean are given as 0.
nlohmann::json QVSDiscussCell::counterDictionary(const QVSDiscussBean& bean) {
    return {{kQVSBottomButtonBOOL_LikeStatus, bean._isLike},
            {kQVSBottomButtonInt_LikeNum, bean.ding_num.value_or(0)},
            {kQVSBottomButtonCommentNum, bean.comment_num.value_or(0)},
            {kQVSBottomButtonBrowseNum, bean.view_num.value_or(0)}};
}

// The pointer form of any_cast answers null on another type instead of throwing. The held type
// must be exactly std::shared_ptr<QVSDiscussBean>; anything else gets the base class's height.
double QVSDiscussCell::calculateCellHeight(const std::any& data, long row) {
    const auto* bean = std::any_cast<std::shared_ptr<QVSDiscussBean>>(&data);
    return bean ? calculateCellHeight(*bean, row) : QVSAutoFitTableViewCell::calculateCellHeight(data, row);
}

double QVSDiscussCell::calculateCellHeight(const std::shared_ptr<QVSDiscussBean>& bean, long row) {
    db_ = bean;
    // A null bean is laid out as an empty post, so the code below needs no null checks.
    static const QVSDiscussBean kEmptyPost;
    const QVSDiscussBean& post = bean ? *bean : kEmptyPost;
    const double w = frame().width();

    const bool underHeader = type_ == PersonRow && row == 0;
    if (cellHeader) cellHeader->setHidden(!underHeader);
    const double markY = underHeader ? kHeaderMarkY : kPlainMarkY;
    const double titleY = underHeader ? kHeaderTitleY : kPlainTitleY;

    const bool top = post.istop.value_or(0) != 0;
    const bool good = post.hightlight.value_or(0) != 0;
    topLayer_->setHidden(!top);
    goodLayer_->setHidden(!good);
    topLayer_->setFrame({w - 35, markY, kMarkSize, kMarkSize});
    goodLayer_->setFrame({w - 67, markY, kMarkSize, kMarkSize});

    // One visible mark narrows the title as much as two. At w = 375 the title ends at 10 + 281 =
    // 291, the highlight mark starts at 308 and the pinned mark at 340.
    const double titleWidth = top || good ? w - 94 : w - 20;
    titleLabel_->setText(post.title.value_or(""));
    const double titleHeight = titleLabel_->sizeThatFits({titleWidth, 0}).height;
    titleLabel_->setFrame({10, titleY, titleWidth, titleHeight});

    const double summaryY = titleLabel_->frame().maxY() + 19;
    // The width is set before sizeToFit so that the text wraps to the row. The frame is then set
    // again, taking only the fitted height and restoring the full width.
    contentLabel_->setFrame({10, summaryY, w - 20, 0});
    contentLabel_->setComponentsAndPlainText(VexRichLabel::extractTextStyle(post.summery.value_or("")));
    contentLabel_->sizeToFit();
    contentLabel_->setFrame({10, summaryY, w - 20, contentLabel_->frame().height()});

    const double picturesY = contentLabel_->frame().maxY() + 18;
    const bool hasPictures = discussCellHasPictures(post);
    const bool special = hasPictures && discussCellIsSpecial(post);
    bigImageView_->setHidden(!special);
    photoView_->setHidden(!hasPictures || special);
    // Without pictures this stays at the summary's end, so the author line follows 16 points below
    // it and the 18-point picture gap is not added.
    double below = contentLabel_->frame().maxY();
    if (special) {
        // The height is worked out for the full width w, though the frame is 20 narrower. At w =
        // 400 an 800 by 600 picture fills 400 by 300 in a frame 380 wide, losing 10 points on each
        // side.
        bigImageView_->setFrame({10, picturesY, w - 20, bigPictureHeight(post, w)});
        below = bigImageView_->frame().maxY();
    } else if (hasPictures) {
        discussCellMoveY(*photoView_, picturesY);
        below = photoView_->frame().maxY();
    }

    const double personY = below + 16;
    discussCellMoveY(*personLayer_, personY);
    // Icon, name and age share one centre line. With personY = 200 the centre is 209.5, the
    // 13-high name starts at 203 and the 12-high age at 203.5. The bar then starts at 226.5 and
    // the row is 226.5 + 47 + 10 = 283.5 high.
    const double lineCentre = personY + personLayer_->frame().height() / 2 + 1;
    discussCellMoveY(*userLabel_, lineCentre - userLabel_->frame().height() / 2);
    discussCellMoveY(*timeLabel_, lineCentre - timeLabel_->frame().height() / 2);
    discussCellMoveY(*bottom_, timeLabel_->frame().maxY() + 11);
    return bottom_->frame().maxY() + kGap;
}

void QVSDiscussCell::refreshCell(const std::shared_ptr<QVSDiscussBean>& bean, long row) {
    // Must come first: it sets db_, decides which picture view is visible and gives the frame from
    // which the placeholder is made.
    const double h = calculateCellHeight(bean, row);
    const Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), h});
    discussCellMoveY(*backgroundLayer_, h - kGap);
    if (!bean) return;

    userLabel_->setText(bean->_userInfo ? bean->_userInfo->nickname.value_or("") : "");
    timeLabel_->setText(DateExtension::timeAgo(static_cast<std::int64_t>(bean->create_time.value_or(0))));
    if (!bigImageView_->isHidden()) {
        QVSPhotoView::loadWithFade(bigImageView_, bean->_picUrls->front(),
                                   QVSTypeConverter::getPlaceHolderImage(bigImageView_->frame()));
    } else if (!photoView_->isHidden()) {
        photoView_->setUpImages(std::vector<QVSPhotoEntry>(bean->_picUrls->begin(), bean->_picUrls->end()));
    }
    bottom_->refreshDataFromDic(counterDictionary(*bean));
}

// A like reaches the delegate twice, first as QVSDiscussCellLike and then as a button click; the
// other buttons send only the click. When toggleLike answers false, the count is not stored and
// neither call is made.
void QVSDiscussCell::QVSBottomButtonViewOnClickFromButtonType(long type) {
    if (type == QVSBottomButtonView::Like) {
        if (!db_) return;
        long count = db_->ding_num.value_or(0);
        if (!bottom_->toggleLike(db_->_isLike, count)) return;
        // The count is optional in the bean, so it passes through a local and is written back
        // before the delegate is told. Others holding the same bean see the new number.
        db_->ding_num = count;
        if (delegate) delegate->QVSDiscussCellLike(*this, db_->_isLike ? 1 : 0);
    }
    if (delegate) delegate->QVSDiscussCellButtonClick(*this, type);
}

void QVSDiscussCell::vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string& link, unsigned long type) {
    if (delegate) delegate->QVSDiscussCellClick(*this, static_cast<long>(type), link);
}

void QVSDiscussCell::vexEmojiLabelDidClick(VexRichLabel&) {
    if (delegate) delegate->QVSDiscussCellClick(*this, -1, std::nullopt);
}

// The addresses come from the post last laid out, so without one the tap is dropped.
void QVSDiscussCell::QVSPhotoViewOnTapFromImgViews(QVSPhotoView&, const QVSImageViews& imgViews, int index) {
    if (delegate && db_) delegate->QVSDiscussCellPicClick(db_->_bigUrls, db_->_picUrls, imgViews, index);
}

void QVSDiscussCell::bigImageTap(qvs::GestureRecognizer&) {
    if (delegate) delegate->QVSDiscussCellClick(*this, -1, std::string());
}

// Only the cell is passed; the delegate can read the post from db().
void QVSDiscussCell::userTap(qvs::GestureRecognizer&) {
    if (delegate) delegate->QVSDiscussCellUserHeaderClick(*this);
}
