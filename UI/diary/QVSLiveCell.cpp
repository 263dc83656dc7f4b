/*
 * Draws one diary card in a table and passes the user's touches on to the cell's delegate. The
 * constructor builds the subviews for the card type once; later work moves and refills them.
 * refreshCell first runs calculateCellHeight, which remembers the bean, stacks the views from top
 * to bottom and returns the height, and then fills in the texts, pictures and counters. The touch
 * handlers read the remembered bean, so they act on whichever bean was last measured or shown.
 */
#include "UI/diary/QVSLiveCell.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSTableViewCellHeader.h"
#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "business/diary/QVSLiveBean.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

using qvs::Rect;

namespace {

// A string that yields no colour falls back to a default-constructed Color.
qvs::Color liveCellColor(const char* hex) { return ColorExtension::colorWithHexString(hex).value_or(qvs::Color()); }

std::shared_ptr<qvs::Label> liveCellLabel(const Rect& frame, double fontSize, const qvs::Color& color,
                                          qvs::TextAlignment alignment) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setBackgroundColor(qvs::Color::whiteColor());
    label->setTextAlignment(alignment);
    label->setTextColor(color);
    label->setFont(qvs::Font::systemFont(fontSize));
    return label;
}

bool liveCellHasUrls(const QVSUrlList& urls) { return urls && !urls->empty(); }

// An absent list gives an empty vector, so refreshCell can pass either list on without checking it
// first.
std::vector<QVSPhotoEntry> liveCellEntries(const QVSUrlList& urls) {
    std::vector<QVSPhotoEntry> entries;
    if (urls) entries.assign(urls->begin(), urls->end());
    return entries;
}

// Changes y alone; x, width and height stay as initSubviews set them, which is what lets the
// layout pass reuse those sizes.
void liveCellMoveY(qvs::View& view, double y) {
    const Rect f = view.frame();
    view.setFrame({f.x(), y, f.width(), f.height()});
}

}  // namespace

QVSLiveCell::QVSLiveCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)), type_(type) {
    // Needs type_ already set, because it decides which header is built.
    initSubviews();
}

QVSLiveCell::~QVSLiveCell() = default;

std::string QVSLiveCell::pageCountText(long count) { return "共" + std::to_string(count) + "篇"; }

// The vertical positions given here are starting values that calculateCellHeight works out again
// from the same margins. A margin changed here must be changed there too, or the card shifts on
// its first layout.
void QVSLiveCell::initSubviews() {
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    const double w = frame().width();
    qvs::View& content = contentView();
    content.setBackgroundColor(qvs::Color::whiteColor());

    double titleY = kPlainTitleY;
    // userInfoView_ exists for TabCard alone and cellHeader for PersonCard alone.
    // calculateCellHeight uses them without a null check, so its branches must match these.
    if (type_ == TabCard) {
        userInfoView_ = std::make_shared<QVSUserInfoView>(Rect{0, 0, w, 84}, QVSUserInfoView::DiaryAuthor);
        userInfoView_->delegate = this;
        auto tap = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer& r) { headerClick(r); });
        userInfoView_->addGestureRecognizer(tap);
        content.addSubview(userInfoView_);
        // With the header 84 high, the title starts at 84 + 13 = 97.
        titleY = userInfoView_->frame().maxY() + 13;
    } else if (type_ == PersonCard) {
        cellHeader = std::make_shared<QVSTableViewCellHeader>(Rect{0, 0, w, 54}, QVSTableViewCellHeader::NewestCases);
        content.addSubview(cellHeader);
    }

    // The gap between cards, moved to the card's bottom on each refresh.
    cellLayer_ = std::make_shared<qvs::View>(Rect{0, 0, w, kGap});
    if (auto gap = qvs::Image::named(kGapPicture)) cellLayer_->setBackgroundColor(qvs::Color::pattern(gap));
    addSubview(cellLayer_);

    titleLabel_ = liveCellLabel({10, titleY, 250, 16}, 16, qvs::Color::blackColor(), qvs::TextAlignment::Left);
    content.addSubview(titleLabel_);
    // Starting at w - 50 with a width of 40 leaves a right margin of 10. The y of 0 is a
    // placeholder until placeTitle runs.
    pageLable_ = liveCellLabel({w - 50, 0, 40, 12}, 12, liveCellColor(kCountColor), qvs::TextAlignment::Right);
    content.addSubview(pageLable_);
    placeTitle(titleY);

    operationAfterView_ = QVSPhotoView::initWithFrame({10, titleLabel_->frame().maxY() + 7, w - 20, 98});
    operationAfterView_->delegate = this;
    content.addSubview(operationAfterView_);

    contentLabel_ = std::make_shared<VexRichLabel>(Rect{10, operationAfterView_->frame().maxY() + 11, w - 20, 0});
    contentLabel_->setNumberOfLine(kSummaryLines);
    contentLabel_->setLineBreakMode(static_cast<int>(qvs::LineBreakMode::TruncateTail));
    contentLabel_->setBackgroundColor(qvs::Color::whiteColor());
    contentLabel_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    contentLabel_->setTextColor(liveCellColor(kSummaryColor));
    contentLabel_->setFont(qvs::Font::systemFont(15));
    contentLabel_->delegate = this;
    content.addSubview(contentLabel_);

    const double beforeY = contentLabel_->frame().maxY() + 17;
    operationBeforeLabel_ =
        liveCellLabel({8, beforeY, 14, 40}, 14, liveCellColor(kSummaryColor), qvs::TextAlignment::Center);
    // The frame is as narrow as the font size, 14, so the caption wraps by character and stands
    // upright beside the photo strip. It is fitted once here because its text is not set again.
    operationBeforeLabel_->setNumberOfLines(2);
    operationBeforeLabel_->setLineBreakMode(qvs::LineBreakMode::CharWrap);
    operationBeforeLabel_->setText(kBeforeText);
    operationBeforeLabel_->sizeToFit();
    content.addSubview(operationBeforeLabel_);

    operationBeforeView_ = QVSPhotoView::initWithFrameWithType({31, beforeY, 269, 65}, QVSPhotoView::kStripType4);
    operationBeforeView_->delegate = this;
    content.addSubview(operationBeforeView_);

    bottomView_ = std::make_shared<QVSBottomButtonView>(Rect{14, operationBeforeView_->frame().maxY() + 14, w - 28, 47});
    bottomView_->delegate = this;
    content.addSubview(bottomView_);
}

// Keeps the page count centred on the title: with heights of 16 and 12, a title at 97 puts the
// count at 97 + (16 - 12) / 2 = 99.
void QVSLiveCell::placeTitle(double y) {
    liveCellMoveY(*titleLabel_, y);
    const Rect title = titleLabel_->frame();
    liveCellMoveY(*pageLable_, title.y() + (title.height() - pageLable_->frame().height()) / 2);
}

nlohmann::json QVSLiveCell::userInfoDictionary(const QVSLiveBean& bean) {
    // This named local must live until the return, because user may refer to it when the bean has
    // no author.
    const QVSUserInfoBean empty;
    const QVSUserInfoBean& user = bean.userInfo ? *bean.userInfo : empty;
    // The braces become a JSON object because each inner pair starts with a string key; a single
    // entry without one would turn the whole value into an array.
    return {{QVSUserInfoHeader, user.headUrl.value_or("")},
            {QVSUserInfoUserName, user.nickname.value_or("")},
            {QVSUserInfoAge, user.age.value_or(0)},
            {QVSUserInfoLocation, user.fromCity.value_or("")},
            {QVSUserInfoLevel, user.levelString.value_or("")},
            {QVSUserInfoPosition, bean.bodypostion},
            {QVSUserInfoOneFloor, bean.onefloor},
            {QVSUserInfoRenzhen, user.approve.value_or(0)}};
}

nlohmann::json QVSLiveCell::counterDictionary(const QVSLiveBean& bean) {
    return {{kQVSBottomButtonBOOL_LikeStatus, bean.isLike},
            {kQVSBottomButtonInt_LikeNum, bean.like},
            {kQVSBottomButtonCommentNum, bean.comment},
            {kQVSBottomButtonBrowseNum, bean.visit}};
}

double QVSLiveCell::calculateCellHeight(const std::any& data, long row) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The stored
    // type must be exactly this shared_ptr; anything else goes to the base class. A null
    // shared_ptr still matches and is measured as an empty card.
    const auto* bean = std::any_cast<std::shared_ptr<QVSLiveBean>>(&data);
    return bean ? calculateCellHeight(*bean, row) : QVSAutoFitTableViewCell::calculateCellHeight(data, row);
}

// Measuring is not free of side effects: it replaces livebean_ and moves the subviews. The steps
// must run from top to bottom, since each one reads the frame the previous one has just set.
double QVSLiveCell::calculateCellHeight(const std::shared_ptr<QVSLiveBean>& bean, long row) {
    livebean_ = bean;
    // Stands in for a null bean so that the layout needs no null checks. livebean_ itself stays
    // null, which makes likes and photo taps do nothing.
    static const QVSLiveBean kEmptyBean;
    const QVSLiveBean& live = bean ? *bean : kEmptyBean;
    const double w = frame().width();

    if (type_ == TabCard) {
        userInfoView_->refreshView(QVSUserInfoView::DiaryAuthor, userInfoDictionary(live));
        placeTitle(userInfoView_->frame().maxY() + 13);
    } else if (type_ == PersonCard) {
        // The section header belongs to row 0; other rows hide it and move the title up to the
        // plain position.
        const bool first = row == 0;
        placeTitle(first ? kHeaderTitleY : kPlainTitleY);
        cellHeader->setHidden(!first);
    }

    const bool hasPhotos = liveCellHasUrls(live.operationAfterUrls);
    operationAfterView_->setHidden(!hasPhotos);
    liveCellMoveY(*operationAfterView_, titleLabel_->frame().maxY() + 7);

    const Rect photos = operationAfterView_->frame();
    // A hidden photo view keeps its frame, so its height has to be left out by hand. At 98 high,
    // the summary starts 7 + 98 + 11 = 116 below the title with photos and 7 + 11 = 18 without.
    const double summaryY = hasPhotos ? photos.maxY() + 11 : photos.y() + 11;
    contentLabel_->setFrame({10, summaryY, w - 20, 0});
    contentLabel_->setComponentsAndPlainText(VexRichLabel::extractTextStyle(live.summery.value_or("")));
    contentLabel_->sizeToFit();
    // Takes just the height from sizeToFit and restores the full width, which fitting may have
    // changed.
    contentLabel_->setFrame({10, summaryY, w - 20, contentLabel_->frame().height()});

    const bool hasBefore = liveCellHasUrls(live.operationBeforeUrls);
    operationBeforeLabel_->setHidden(!hasBefore);
    operationBeforeView_->setHidden(!hasBefore);
    const double beforeY = contentLabel_->frame().maxY() + 17;
    liveCellMoveY(*operationBeforeLabel_, beforeY);
    liveCellMoveY(*operationBeforeView_, beforeY);

    const Rect before = operationBeforeView_->frame();
    // Same collapse as above: with the strip 65 high, the buttons sit 17 + 65 + 14 = 96 below the
    // summary, or 17 + 14 = 31 when there are no earlier photos.
    liveCellMoveY(*bottomView_, hasBefore ? before.maxY() + 14 : before.y() + 14);
    return bottomView_->frame().maxY() + kGap;
}

void QVSLiveCell::refreshCell(const std::shared_ptr<QVSLiveBean>& bean, long row) {
    const double h = calculateCellHeight(bean, row);
    const Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), h});
    // The returned height ends with kGap, so this puts the gap view exactly under the button bar.
    liveCellMoveY(*cellLayer_, h - kGap);
    if (!bean) return;

    // Filling in after measuring works because the title and photo views have preset heights; the
    // summary, whose height varies, was already set during measuring.
    titleLabel_->setText(bean->title.value_or(""));
    pageLable_->setText(pageCountText(bean->pageCount));
    operationAfterView_->setUpImages(liveCellEntries(bean->operationAfterUrls));
    operationBeforeView_->setUpImages(liveCellEntries(bean->operationBeforeUrls));
    bottomView_->refreshDataFromDic(counterDictionary(*bean));
}

// Returns true when the like state was changed. Without a signed-in user it starts the no-login
// handling and leaves the bean alone.
bool QVSLiveCell::toggleLike() {
    if (!QVSBottomButtonView::hasCurrentUser()) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(QVSNoLoginHandler::Like);
        return false;
    }
    if (!livebean_) return false;
    QVSLiveBean& live = *livebean_;
    // The count passes through a long and is narrowed back to the bean's 32-bit field before the
    // delegate is told.
    long count = live.like;
    if (!bottomView_->toggleLike(live.isLike, count)) return false;
    live.like = static_cast<std::int32_t>(count);
    if (delegate) delegate->QVSLiveCellLike(*this, live.isLike);
    return true;
}

void QVSLiveCell::QVSBottomButtonViewOnClickFromButtonType(long type) {
    // A like that did not go through stops here. One that did reaches the delegate twice: first as
    // QVSLiveCellLike, then as a button click.
    if (type == QVSBottomButtonView::Like && !toggleLike()) return;
    if (delegate) delegate->QVSLiveCellButtonOnClick(*this, type);
}

void QVSLiveCell::vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string& link, unsigned long type) {
    if (delegate) delegate->QVSLiveCellClick(*this, static_cast<long>(type), link);
}

void QVSLiveCell::vexEmojiLabelDidClick(VexRichLabel&) {
    // A click on the text outside a link is reported with type -1 and no link, which tells it
    // apart from a link click.
    if (delegate) delegate->QVSLiveCellClick(*this, -1, std::nullopt);
}

void QVSLiveCell::QVSPhotoViewOnTapFromImgViews(QVSPhotoView& photoView, const QVSImageViews& imgViews, int index) {
    if (!delegate || !livebean_) return;
    // Both photo views share this handler, so the sender's address decides which pair of big and
    // small picture lists goes with the index.
    if (&photoView == operationAfterView_.get())
        delegate->QVSLiveCellPicClick(livebean_->operationAfterBigUrls, livebean_->operationAfterUrls, imgViews, index);
    else if (&photoView == operationBeforeView_.get())
        delegate->QVSLiveCellPicClick(livebean_->operationBeforeBigUrls, livebean_->operationBeforeUrls, imgViews,
                                      index);
}

void QVSLiveCell::headerClick(qvs::GestureRecognizer&) {
    if (delegate) delegate->QVSLiveCellUserHeaderClick(*this);
}

void QVSLiveCell::topItemClick() {
    if (delegate) delegate->QVSLiveCellTopItemClick(*this);
}
