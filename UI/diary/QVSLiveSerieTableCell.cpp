/*
 * Draws one record of a timeline and measures the row it needs. The constructor builds the fixed
 * parts once, shifted by the cell's place; refreshCell() then calls calculateCellHeight(), which
 * fits the summary, moves the counter bar under it and adds or removes the end tip, and stretches
 * the background and card to the result. Whether the cell ends the list must therefore be settled
 * before either call. Taps on photos, links and counters go to the delegate, while a tap on plain
 * summary text is passed to the enclosing table as a row selection.
 */
#include "UI/diary/QVSLiveSerieTableCell.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSHairline.h"
#include "basicframework/ColorExtension.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {

// Text that does not parse as a colour falls back to a default Color instead of failing.
qvs::Color serieCellColor(const char* hex) { return ColorExtension::colorWithHexString(hex).value_or(qvs::Color()); }

std::shared_ptr<qvs::Layer> serieCellLayer(const Rect& frame, const qvs::Color& color) {
    auto layer = std::make_shared<qvs::Layer>();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    return layer;
}

std::shared_ptr<qvs::Layer> serieCellPictureLayer(const Rect& frame, const char* picture) {
    auto layer = std::make_shared<qvs::Layer>();
    layer->setFrame(frame);
    layer->setContents(qvs::Image::named(picture));
    return layer;
}

std::shared_ptr<qvs::Label> serieCellLabel(const Rect& frame, double fontSize, const char* color) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(fontSize));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextColor(serieCellColor(color));
    return label;
}

// The bar joining the bubble to the card is a point longer on the 736-high phone.
double serieCellJoinHeight() { return qvs::Screen::height() == 736 ? 14 : 13; }

}  // namespace

// The place flags are set before the subviews are built, because the layout reads them. They do
// not change afterwards, so a cell can be reused only for rows of the same place; isFirst8Last_ is
// the one that may vary between rows.
QVSLiveSerieTableCell::QVSLiveSerieTableCell(std::string reuseIdentifier, Place place)
    : QVSAutoFitTableViewCell(qvs::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      isFristCell_(place == Place::First),
      isLastCell_(place == Place::Last) {
    initUserInterfaces();
}

QVSLiveSerieTableCell::~QVSLiveSerieTableCell() = default;

// Every vertical position hangs on t, so a first record moves up as a whole: its bubble starts at
// 21.5 instead of 25 and its card at 47.5 instead of 51.
void QVSLiveSerieTableCell::initUserInterfaces() {
    const double t = isFristCell_ ? kFirstShift : 0;
    const double w = frame().width();
    const qvs::Color red = serieCellColor(kRedColor);
    qvs::Layer& cellLayer = layer();

    backgroundLayer_ = std::make_shared<qvs::View>(Rect{});
    if (auto picture = qvs::Image::named(kBackgroundPicture))
        backgroundLayer_->setBackgroundColor(qvs::Color::pattern(picture));
    // Index 0 keeps the background behind the other subviews; its frame stays empty until
    // refreshCell() knows the height.
    insertSubview(backgroundLayer_, 0);

    // The first record starts the timeline: no line runs into it from above.
    topRedBar_ = serieCellLayer({16.5, 0, 3, kTopBarHeight}, red);
    if (!isFristCell_) cellLayer.addSublayer(topRedBar_);

    dateBgLayer_ = serieCellLayer({7, t + kTopBarHeight, 93, 19.5}, qvs::Color::whiteColor());
    dateBgLayer_->setBorderWidth(QVSHairline::thickness());
    dateBgLayer_->setBorderColor(red);
    dateBgLayer_->setCornerRadius(9);
    cellLayer.addSublayer(dateBgLayer_);
    const Rect bubble = dateBgLayer_->frame();

    secretLayer_ = serieCellPictureLayer({bubble.maxX() + 6, bubble.y(), 17, 17}, kLockPicture);
    secretLayer_->setHidden(true);
    cellLayer.addSublayer(secretLayer_);

    // The dot lies in the bubble's own coordinates. It spans 13 to 23 across the cell, so its
    // centre at 18 falls on the middle of the red bars, which run from 16.5 to 19.5.
    auto dot = serieCellLayer({6, 5, 10, 10}, red);
    dot->setCornerRadius(5);
    dateBgLayer_->addSublayer(dot);

    // The bar ends where the card begins: for a middle row 25 + 13 + 13 = 51, which is kCardY.
    // Moving the bubble or the card alone would open a gap in the line.
    bottomRedBar_ = serieCellLayer({16.5, bubble.y() + 13, 3, serieCellJoinHeight()}, red);
    cellLayer.addSublayer(bottomRedBar_);

    dateLabel_ = serieCellLabel({bubble.x() + 21.5, bubble.y() + 4, 63, 12}, 11.5, kRedColor);
    dateLabel_->setBackgroundColor(qvs::Color::whiteColor());
    addSubview(dateLabel_);

    goldLayer_ = serieCellPictureLayer({w - 60, t + 21.5, 20, 20}, kGoldPicture);
    cellLayer.addSublayer(goldLayer_);
    const Rect coin = goldLayer_->frame();
    goldLabel_ = serieCellLabel({coin.maxX() + 7, coin.y() + 3.5, 30, 11.5}, 11, kGoldColor);
    addSubview(goldLabel_);

    // The height of 199 only lasts until refreshCell() sets the real one. The card clips its
    // content, so a height set too small would cut into the counter bar.
    serieContentView_ = std::make_shared<qvs::View>(Rect{4, t + kCardY, w - 9 + t, 199});
    serieContentView_->setBackgroundColor(qvs::Color::whiteColor());
    serieContentView_->layer().setCornerRadius(4);
    serieContentView_->setUserInteractionEnabled(true);
    serieContentView_->setClipsToBounds(true);
    addSubview(serieContentView_);
    const double cardWidth = serieContentView_->frame().width();

    photoView_ = QVSPhotoView::initWithFrame({5, 5, cardWidth - 5, 98});
    photoView_->delegate = this;
    serieContentView_->addSubview(photoView_);

    contentLabel_ = std::make_shared<VexRichLabel>(Rect{11, photoView_->frame().maxY() + 11, cardWidth - 22, 86.5});
    contentLabel_->setNumberOfLine(5);
    contentLabel_->setLineBreakMode(static_cast<int>(qvs::LineBreakMode::TruncateTail));
    contentLabel_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    contentLabel_->setBackgroundColor(qvs::Color::whiteColor());
    contentLabel_->setTextColor(serieCellColor(kSummaryColor));
    contentLabel_->setFont(qvs::Font::systemFont(15));
    contentLabel_->delegate = this;
    // The full width is remembered because sizeToFit() may narrow the label to its text; each
    // measurement starts from this value and returns to it.
    contentWidth_ = contentLabel_->frame().width();
    serieContentView_->addSubview(contentLabel_);

    bottomButtonView_ = std::make_shared<QVSBottomButtonView>(Rect{9.5, contentLabel_->frame().maxY() + 7.5, 290.5, 40});
    bottomButtonView_->delegate = this;
    serieContentView_->addSubview(bottomButtonView_);
}

// Day 0 reads the same as a missing day, "术后当天", while day 3 gives "术后第3天".
std::string QVSLiveSerieTableCell::dayText(const QVSLiveSerieBean& bean) {
    if (bean.day && *bean.day != 0) return "术后第" + std::to_string(*bean.day) + "天";
    return "术后当天";
}

// A value of another type goes to the base class; a null record inside the right type answers 0.
double QVSLiveSerieTableCell::calculateCellHeight(const std::any& data, long row) {
    const auto* bean = std::any_cast<std::shared_ptr<QVSLiveSerieBean>>(&data);
    return bean ? calculateCellHeight(*bean, row) : QVSAutoFitTableViewCell::calculateCellHeight(data, row);
}

// Measuring works on the real subviews and keeps the record in bean_, so the cell is changed even
// when only the height is wanted.
double QVSLiveSerieTableCell::calculateCellHeight(const std::shared_ptr<QVSLiveSerieBean>& bean, long) {
    if (!bean) return 0;
    bean_ = bean;
    const Rect summary = contentLabel_->frame();
    // Full width and zero height give each record the same starting frame, whatever the previous
    // one left behind.
    contentLabel_->setFrame({summary.x(), summary.y(), contentWidth_, 0});
    contentLabel_->setComponentsAndPlainText(VexRichLabel::extractTextStyle(bean->summery.value_or("")));
    contentLabel_->sizeToFit();
    contentLabel_->setFrame({summary.x(), summary.y(), contentWidth_, contentLabel_->frame().height()});

    const Rect bar = bottomButtonView_->frame();
    // This has to follow the fit, since the bar hangs 7.5 under the summary's new bottom edge.
    bottomButtonView_->setFrame({bar.x(), contentLabel_->frame().maxY() + 7.5, bar.width(), bar.height()});

    // The 47.5 is the 7.5 gap plus the bar's height of 40. With the summary ending at 160 in a
    // middle row, the card ends at 51 + 160 + 47.5 = 258.5; a row that ends the list reports
    // 282.5.
    const double cardBottom = serieContentView_->frame().y() + contentLabel_->frame().maxY() + 47.5;
    if (!endsList()) {
        // A reused first cell may still carry the tip from a time when it was the only record.
        removeEndTip();
        return cardBottom;
    }
    placeEndTip(cardBottom);
    return cardBottom + kTipGap;
}

// The tip starts exactly at the reported row height, so it is drawn below the row's own area. Its
// views are made on first need and kept; later calls only move them and attach them again if
// removeEndTip() took them off.
void QVSLiveSerieTableCell::placeEndTip(double cardBottom) {
    const double tipY = cardBottom + kTipGap;
    const Rect tipFrame{(qvs::Screen::width() - 88) / 2, tipY, 88, 12.5};
    if (!lastTipLabel_) {
        lastTipLabel_ = serieCellLabel(tipFrame, 12, kTipColor);
        lastTipLabel_->setText(kTipText);
        lineLayer_ = serieCellLayer({}, serieCellColor(kLineColor));
        lineLayer2_ = serieCellLayer({}, serieCellColor(kLineColor));
    } else {
        lastTipLabel_->setFrame(tipFrame);
    }
    const double lineY = tipY + 5.5;
    const double hairline = QVSHairline::thickness();
    const double w = frame().width();
    lineLayer_->setFrame({42.5, lineY, 64, hairline});
    // This mirrors the left line. With cell and screen both 375 wide, the lines span 42.5 to 106.5
    // and 268.5 to 332.5, each 37 away from the tip.
    lineLayer2_->setFrame({w - 42.5 - 64, lineY, 64, hairline});
    if (lastTipLabel_->superview() != this) addSubview(lastTipLabel_);
    if (lineLayer_->superlayer() != &layer()) layer().addSublayer(lineLayer_);
    if (lineLayer2_->superlayer() != &layer()) layer().addSublayer(lineLayer2_);
}

// The views are detached but not dropped, so placeEndTip() can use them again. They are null if
// the cell has never ended a list.
void QVSLiveSerieTableCell::removeEndTip() {
    if (lastTipLabel_) lastTipLabel_->removeFromSuperview();
    if (lineLayer_) lineLayer_->removeFromSuperlayer();
    if (lineLayer2_) lineLayer2_->removeFromSuperlayer();
}

void QVSLiveSerieTableCell::refreshCell(const std::shared_ptr<QVSLiveSerieBean>& bean, long row) {
    if (!bean) return;
    // The height comes first: it also places the summary, the bar and the tip that the frames
    // below must fit.
    const double h = calculateCellHeight(bean, row);
    const double w = frame().width();
    // The row that ends the list reaches over the tip below the height it reports.
    const double extra = endsList() ? kTipGap : 0;
    backgroundLayer_->setFrame({0, 0, w, h + extra});
    const Rect card = serieContentView_->frame();
    // The tip gap is taken out again so that the card stops at its content: for a reported 282.5
    // in a last row, 282.5 - 51 - 24 = 207.5 high, ending at 258.5.
    serieContentView_->setFrame({card.x(), card.y(), card.width(), h - card.y() - extra});

    const QVSLiveSerieBean& record = *bean;
    dateLabel_->setText(dayText(record));
    goldLabel_->setText(std::to_string(record.gold.value_or(0)));
    if (record.operationAfterUrls)
        photoView_->setUpImages(
            std::vector<QVSPhotoEntry>(record.operationAfterUrls->begin(), record.operationAfterUrls->end()));
    secretLayer_->setHidden(!(record.isPrivate && *record.isPrivate != 0));
    // The cell keeps its own count, so that a tap can show the new number without waiting for the
    // delegate.
    likeNum_ = record.like;
    bottomButtonView_->refreshDataFromDic({{kQVSBottomButtonBOOL_LikeStatus, record.isLike},
                                           {kQVSBottomButtonBrowseNum, record.visit},
                                           {kQVSBottomButtonCommentNum, record.comment},
                                           {kQVSBottomButtonInt_LikeNum, record.like}});
}

void QVSLiveSerieTableCell::QVSPhotoViewOnTapFromImgViews(QVSPhotoView&, const QVSImageViews& imgViews, int index) {
    if (delegate) delegate->QVSLiveSeriTableCellOnTap(*this, imgViews, index);
}

void QVSLiveSerieTableCell::vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string& link, unsigned long type) {
    // The cast turns the largest unsigned value into -1, which the series page answers by opening
    // the record.
    if (delegate) delegate->QVSLiveSeritableCellDidSelectLink(*this, link, static_cast<long>(type));
}

void QVSLiveSerieTableCell::vexEmojiLabelDidClick(VexRichLabel&) { selectOwnRow(); }

// A tap on the summary outside its links stands for a tap on the row: the table that holds the
// cell is told, as if the row had been selected.
void QVSLiveSerieTableCell::selectOwnRow() {
    // The table need not be the direct parent, so the search climbs until it meets one. It stops
    // at the nearest table even if that one has no index path for the cell, and without a table
    // nothing happens.
    for (qvs::View* view = superview(); view; view = view->superview()) {
        auto* table = dynamic_cast<qvs::TableView*>(view);
        if (!table) continue;
        const auto indexPath = table->indexPathForCell(*this);
        if (indexPath && table->delegate()) table->delegate()->didSelectRowAtIndexPath(*table, *indexPath);
        return;
    }
}

void QVSLiveSerieTableCell::QVSBottomButtonViewOnClickFromButtonType(long type) {
    if (type == QVSBottomButtonView::Like) {
        qvs::Button& heart = *bottomButtonView_->likeButton();
        // The heart takes no touches while it beats: a second tap then is dropped.
        if (!heart.isUserInteractionEnabled()) return;
        // The new state is the opposite of what the heart shows now, so it must be read before the
        // animation starts.
        const bool liked = !QVSHeartAnimation::isLiked(heart);
        if (liked) {
            QVSHeartAnimation::likeAnimation(heart);
            ++likeNum_;
        } else {
            QVSHeartAnimation::unLikeAnimation(heart);
            --likeNum_;
        }
        // One like makes two delegate calls: this one with the new state, then the general one
        // below with the type. The series page passes the like on in the first and updates the
        // record's flag and count in the second, so it relies on both.
        if (delegate) delegate->QVSLiveSeriTableCellLike(*this, liked);
        bottomButtonView_->refreshDataFromDic({{kQVSBottomButtonInt_LikeNum, likeNum_}});
    }
    if (delegate) delegate->QVSLiveSeritableCellButtonOnClick(*this, type);
}
