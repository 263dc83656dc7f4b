/*
 * Builds and lays out the head of a record, or of a post in discuss mode, as a stack placed from
 * the top down. A factory creates the views once through build(). refreshData turns a non-null
 * bean into a QVSLiveDetailInfo, and refreshCell hands that to calculateCellHeight, which fills
 * and moves the views as well as measuring them, then gives the head the resulting height.
 * setHasRelpyStatus later recomputes the height from the frames that layout left behind. Taps on
 * the child views are passed to the delegate when one is set.
 */
#include "UI/diary/QVSLiveDetailMainCell.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSTagView.h"
#include "UI/diary/LiveDetailMainCellConvert.h"
#include "UI/diary/QVSHairline.h"
#include "UI/diary/QVSOperationInfoView.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/StringExtension.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "UI/basicUI/QVSLinkTapTarget.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

using qvs::Rect;

namespace {

constexpr char kHeadSecondaryColor[] = "#a0a0a0";

// The font size is taken from the frame height, so a 12-high button gets a 12-point title. The
// touch area grows by 10 above and below, making it 32 high, but not sideways: the two buttons
// that use this sit only 2 apart and would otherwise overlap.
std::shared_ptr<qvs::Button> headSmallButton(const Rect& frame, const char* title) {
    auto button = qvs::Button::buttonWithType(qvs::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(qvs::Color::whiteColor());
    button->titleLabel()->setFont(qvs::Font::systemFont(frame.height()));
    qvs::Color color = *ColorExtension::colorWithHexString(kHeadSecondaryColor);
    for (auto state : {qvs::ControlState::Normal, qvs::ControlState::Highlighted, qvs::ControlState::Selected}) {
        button->setTitle(std::string(title), state);
        button->setTitleColor(color, state);
    }
    ClickFrameChange::setEnlargeEdgeWithTop(*button, 10, 0, 10, 0);
    return button;
}

void headMoveY(qvs::View& view, double y) {
    Rect f = view.frame();
    view.setFrame({f.x(), y, f.width(), f.height()});
}

void headSetHeight(qvs::View& view, double height) {
    Rect f = view.frame();
    view.setFrame({f.x(), f.y(), f.width(), height});
}

}  // namespace

// build() runs after the shared_ptr owns the head, not in the constructor, where
// shared_from_this() could not work yet. Both factories must call it, since the refresh methods
// dereference the views it creates.
std::shared_ptr<QVSLiveDetailMainCell> QVSLiveDetailMainCell::initWithFrame(const Rect& frame) {
    std::shared_ptr<QVSLiveDetailMainCell> head(new QVSLiveDetailMainCell(frame, false));
    head->build();
    return head;
}

std::shared_ptr<QVSLiveDetailMainCell> QVSLiveDetailMainCell::initDiscussWithFrame(const Rect& frame) {
    std::shared_ptr<QVSLiveDetailMainCell> head(new QVSLiveDetailMainCell(frame, true));
    head->build();
    return head;
}

// width_ is fixed here and used by every later layout; refreshes change only the height of the
// head.
QVSLiveDetailMainCell::QVSLiveDetailMainCell(const Rect& frame, bool discuss)
    : qvs::View(frame), isDiscuss_(discuss), width_(frame.width()) {}

// The children hold plain pointers back to this head and may outlive it if someone else shares
// them, so those pointers are cleared first. The null checks matter: oprCommentView_ is not
// created in discuss mode.
QVSLiveDetailMainCell::~QVSLiveDetailMainCell() {
    if (contentLabel_) contentLabel_->setDelegate(nullptr);
    if (photoView_) photoView_->delegate = nullptr;
    if (oprPhotoView_) oprPhotoView_->delegate = nullptr;
    if (oprCommentView_) oprCommentView_->receiver = nullptr;
    if (userInfoView_) userInfoView_->delegate = nullptr;
    if (daysView_) daysView_->setDelegate(nullptr);
}

// Creates each view once, mostly with height 0 and a provisional y; the first refresh sets the
// real positions. The order matters, because several frames are derived from views created just
// before, and later siblings are drawn above earlier ones.
void QVSLiveDetailMainCell::build() {
    const double w = width_;
    backgroundLayer_ = std::make_shared<qvs::View>(Rect{});
    if (qvs::ImagePtr pattern = qvs::Image::named("index_background.png"))
        backgroundLayer_->setBackgroundColor(qvs::Color::pattern(pattern));
    addSubview(backgroundLayer_);

    hostUserInfoView_ = std::make_shared<QVSUserInfoView>(Rect{0, 0, w, 0}, 2);
    addSubview(hostUserInfoView_);
    hostPostView_ = std::make_shared<qvs::View>(Rect{0, 10, w, 0});
    hostPostView_->setBackgroundColor(qvs::Color::whiteColor());
    addSubview(hostPostView_);

    userInfoView_ = std::make_shared<QVSUserInfoView>(Rect{0, 0, w, 84}, isDiscuss_ ? 3 : 1);
    userInfoView_->delegate = this;
    hostPostView_->addSubview(userInfoView_);
    const double hairline = QVSHairline::thickness();
    userInfoUnderLine_ = std::make_shared<qvs::Layer>();
    // The line is a sublayer of the user info view, so its y is in that view's coordinates and it
    // moves along with it. layoutPost places it again once the real title height is known.
    userInfoUnderLine_->setFrame({16.5, userInfoView_->frame().height() - hairline, w - 33, hairline});
    userInfoUnderLine_->setBackgroundColor(ColorExtension::colorWithHexString("#e6e6e6"));
    userInfoView_->layer().addSublayer(userInfoUnderLine_);

    contentLabel_ = std::make_shared<qvs::HtmlLabel>(Rect{9, 15, w - 19, 0});
    contentLabel_->setBackgroundColor(qvs::Color::whiteColor());
    contentLabel_->setDefaultFontSize(15);
    contentLabel_->setDefaultTextColor(*ColorExtension::colorWithHexString("#585858"));
    // Record and post texts link to web pages and to users ("userid:"), nothing else.
    contentLabel_->setExtraLinkPrefixes({"userid:"});
    contentLabel_->setLinkColor(*ColorExtension::colorWithHexString(kLinkColor));
    contentLabel_->setDelegate(this);
    contentLabel_->setUserInteractionEnabled(true);  // its link views take taps
    hostPostView_->addSubview(contentLabel_);

    photoView_ = QVSPhotoView::initWithFrameWithTypeNum({10, 0, 300, 0}, QVSPhotoView::kBlockType, 0);
    photoView_->setBackgroundColor(qvs::Color::whiteColor());
    photoView_->delegate = this;
    hostPostView_->addSubview(photoView_);

    Rect photo = photoView_->frame();
    tagView_ = std::make_shared<QVSTagView>(Rect{photo.x(), 0, photo.width(), 0});
    tagView_->setBackgroundColor(qvs::Color::whiteColor());
    hostPostView_->addSubview(tagView_);

    dateLabel_ = std::make_shared<qvs::Label>(Rect{photo.x(), 0, 100, 12.5});
    dateLabel_->setFont(qvs::Font::systemFont(12));
    dateLabel_->setTextColor(*ColorExtension::colorWithHexString(kHeadSecondaryColor));
    hostPostView_->addSubview(dateLabel_);

    deleteButton_ = headSmallButton({w - 70, dateLabel_->frame().y(), 30, 12}, kDeleteTitle);
    // Hidden until applyConversion learns that the signed-in user wrote the post; the report
    // button starts out visible.
    deleteButton_->setHidden(true);
    deleteButton_->addTarget(this, [this](qvs::Control&) {
        if (delegate) delegate->QVSLiveDetailMainCellDeleteButtonOnClick();
    }, qvs::ControlEvent::TouchUpInside);
    hostPostView_->addSubview(deleteButton_);
    // With a width of 320, delete covers x 250 to 280 and report 282 to 312. The y values are
    // provisional, as layoutPost aligns both buttons with the date label.
    reportButton_ = headSmallButton({deleteButton_->frame().maxX() + 2, dateLabel_->frame().y(), 30, 12}, kReportTitle);
    reportButton_->addTarget(this, [this](qvs::Control&) {
        if (delegate) delegate->QVSLiveDetailMainCellReportButtonOnClick();
    }, qvs::ControlEvent::TouchUpInside);
    hostPostView_->addSubview(reportButton_);

    hostUserInfoView_->addGestureRecognizer(std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) {
        if (delegate) delegate->QVSLiveDetailMainCellUserInfoOnTap();
    }));

    // Only records have this view, so code that touches oprCommentView_ must stay on the
    // non-discuss path or check for null. The selector names assigned here are the ones
    // respondsToSelector and performSelector compare against.
    if (!isDiscuss_) {
        oprCommentView_ = std::make_shared<QVSOprCommentView>(Rect{0, hostPostView_->frame().maxY() + 10, w, 0});
        oprCommentView_->receiver = this;
        oprCommentView_->expandButtonDidClick = kExpandSelector;
        oprCommentView_->doctorViewDidTap = kDoctorSelector;
        addSubview(oprCommentView_);
    }

    opeartionView_ = std::make_shared<qvs::View>(Rect{0, 0, w, 0});
    opeartionView_->setBackgroundColor(qvs::Color::whiteColor());
    // Clipping is what hides the section: its title, line and photos keep their own frames, so
    // while the section has height 0, as it does throughout discuss mode, they would otherwise be
    // drawn over the views around it.
    opeartionView_->setClipsToBounds(true);
    addSubview(opeartionView_);
    qvs::Font titleFont = qvs::Font::systemFont(14);
    auto operationTitle = std::make_shared<qvs::Label>(Rect{15.5, 17, 57, 14.5});
    operationTitle->setFont(titleFont);
    operationTitle->setText(kOperationTitle);
    opeartionView_->addSubview(operationTitle);
    auto operationLine = std::make_shared<qvs::Layer>();
    operationLine->setFrame({16.5, operationTitle->frame().maxY() + 13, w - 33, hairline});
    operationLine->setBackgroundColor(ColorExtension::colorWithHexString("#e6e6e6"));
    opeartionView_->layer().addSublayer(operationLine);
    // The title ends at 17 + 14.5 = 31.5 and the line sits 13 below it at 44.5, which puts this
    // label at y 119. The photo strip takes the same y, and calculateCellHeight later positions
    // the operation card relative to that strip.
    beforeLabel_ = std::make_shared<qvs::Label>(Rect{15, operationLine->frame().y() + 74.5, 15, 33});
    beforeLabel_->setFont(titleFont);
    beforeLabel_->setTextColor(*ColorExtension::colorWithHexString("#797979"));
    beforeLabel_->setNumberOfLines(2);
    beforeLabel_->setText(kBeforeTitle);
    beforeLabel_->sizeToFit();
    opeartionView_->addSubview(beforeLabel_);
    oprPhotoView_ = QVSPhotoView::initWithFrameWithType({37, beforeLabel_->frame().y(), 274, 65}, QVSPhotoView::kStripType4);
    oprPhotoView_->delegate = this;
    // Remembered because a refresh without before-photos sets the strip's height to 0, and a later
    // one with photos needs the original height back.
    oprPhotoViewHeight_ = oprPhotoView_->frame().height();
    opeartionView_->addSubview(oprPhotoView_);

    daysView_ = std::make_shared<QVSOperationDaysView>(Rect{0, 0, w, 0});
    addSubview(daysView_);
    if (isDiscuss_) daysView_->cancelUnderLine();

    replyLabel_ = std::make_shared<qvs::Label>(Rect{9, 0, 100, 14.5});
    replyLabel_->setFont(titleFont);
    replyLabel_->setText(kReplyTitle);
    replyLabel_->setHidden(true);
    addSubview(replyLabel_);
}

// Both values are optional: an unset one means the conversion made no decision, and the current
// state is kept. This has to run before refreshCell, whose layout reads bHasComment_.
void QVSLiveDetailMainCell::applyConversion(const QVSLiveDetailInfo& info) {
    if (info.hasComment) bHasComment_ = *info.hasComment;
    if (info.isOwnPost) {
        deleteButton_->setHidden(!*info.isOwnPost);
        // The author's own post offers "删除" in place of "举报".
        if (*info.isOwnPost) reportButton_->removeFromSuperview();
    }
}

void QVSLiveDetailMainCell::refreshData(const std::shared_ptr<QVSLiveDetailBean>& bean) {
    if (!bean) return;
    QVSLiveDetailInfo info = LiveDetailMainCellConvert::convertDetailBeanToDic(*bean);
    applyConversion(info);
    refreshCell(info, 0);
}

void QVSLiveDetailMainCell::refreshData(const std::shared_ptr<QVSDiscussBean>& bean) {
    if (!bean) return;
    // The raw user pointer is only lent for this call: if getCurrentUser() returns a temporary,
    // that lives just until the full expression ends.
    QVSLiveDetailInfo info = LiveDetailMainCellConvert::convertDiscussBeanToDic(
        *bean, sendingPics, QVSUserDataCenter::shareInstance().getCurrentUser().get());
    applyConversion(info);
    refreshCell(info, 0);
}

// Applies only the layout data: the comment flag and the two buttons keep the state they already
// have.
void QVSLiveDetailMainCell::refreshData(const std::shared_ptr<QVSLivePostBean>& bean) {
    if (!bean) return;
    QVSLiveDetailInfo info = LiveDetailMainCellConvert::convertPostBeanToDic(*bean, isDiscuss_);
    refreshCell(info, 0);
}

// The height is known only after the whole layout has run, so the head and its background are
// sized last, both to the same value.
void QVSLiveDetailMainCell::refreshCell(const QVSLiveDetailInfo& info, long row) {
    double height = calculateCellHeight(info, row);
    setOwnHeight(height);
    backgroundLayer_->setFrame({0, 0, width_, height});
}

void QVSLiveDetailMainCell::setOwnHeight(double height) { headSetHeight(*this, height); }

// The old view loses its delegate before it is dropped, so that a holder elsewhere cannot call
// back into this head. The new one takes over both roles, which keeps the address comparison in
// the tap handler valid.
void QVSLiveDetailMainCell::replacePhotoView(std::shared_ptr<QVSPhotoView> photoView) {
    photoView_->delegate = nullptr;
    photoView_->removeFromSuperview();
    photoView_ = std::move(photoView);
    photoView_->delegate = this;
    hostPostView_->addSubview(photoView_);
}

// Fills the post container from top to bottom and returns the height it needs; the caller sets the
// container's frame. Each step reads the bottom edge of the previous view after that view was
// filled, so the steps cannot be reordered.
double QVSLiveDetailMainCell::layoutPost(const QVSLiveDetailInfo& info) {
    const nlohmann::json& dic = info.dic();
    tagView_->setUserInteractionEnabled(false);
    const double hairline = QVSHairline::thickness();
    Rect line = userInfoUnderLine_->frame();
    auto title = dic.find(_kQVSLiveDetailInfoTitleDic_);
    double titleHeight = 0;
    if (title != dic.end()) {
        userInfoView_->refreshView(isDiscuss_ ? 3 : 1, *title);
        titleHeight = userInfoView_->frame().height();
    }
    // Without a title block the line gets height 0 and disappears.
    userInfoUnderLine_->setFrame({line.x(), titleHeight - hairline, line.width(), titleHeight == 0 ? 0 : hairline});

    double textTop = userInfoView_->frame().maxY() + 15;
    auto content = dic.find(_kQVSLiveDetailInfoContent_);
    std::string html = content != dic.end() && content->is_string() ? content->get<std::string>() : "";
    // Trimming only decides whether there is any text; the label receives the untrimmed string.
    // Text of nothing but whitespace therefore takes no height.
    if (!StringExtension::trim(html).empty()) {
        // The label first gets ample height so the text can be measured at its final width, and is
        // then cut down to the fitted height. With a title view ending at 84, text starts at 99;
        // if it is 40 high, the photos start at 139 + 13.5 = 152.5.
        contentLabel_->setFrame({9, textTop, width_ - 19, 10000});
        contentLabel_->setHtml(html);
        double fitted = contentLabel_->sizeThatFits({width_ - 19, 10000}).height;
        contentLabel_->setFrame({9, textTop, width_ - 19, fitted});
    } else {
        contentLabel_->setHtml("");
        contentLabel_->setFrame({9, textTop, width_ - 19, 0});
    }

    headMoveY(*photoView_, contentLabel_->frame().maxY() + 13.5);
    Rect photo = photoView_->frame();
    bool hasPictures = false;
    // Local pictures win over server pictures when both are present. The view is swapped for a
    // post-style one only while it is still of the block type, so an already swapped view is
    // reused.
    if (!info.picImages.empty()) {
        if (photoView_->viewType == QVSPhotoView::kBlockType)
            replacePhotoView(QVSPhotoView::initWithPostStyleFrame({photo.x(), photo.y(), photo.width(), 0}));
        photoView_->setUpPostImageDicsJustNow(info.picImages);
        hasPictures = true;
    } else if (info.picBeans && !info.picBeans->empty()) {
        // The picture count is a construction argument, so server pictures get a new view on every
        // refresh. The frame was copied beforehand, which keeps the new view at the position just
        // computed.
        replacePhotoView(QVSPhotoView::initWithFrameWithTypeNum({photo.x(), photo.y(), photo.width(), 0},
                                                                QVSPhotoView::kBlockType,
                                                                static_cast<int>(info.picBeans->size())));
        photoView_->setUpPostImageDics(*info.picBeans);
        hasPictures = true;
    }
    // Read through photoView_ again, since the view may have been replaced and filled above. The
    // extra 10 is added only when there are pictures to separate from the date.
    headMoveY(*tagView_, photoView_->frame().maxY() + (hasPictures ? 10 : 0));
    // Tags are carried in the dictionary but not shown: the tag view keeps no height.
    headSetHeight(*tagView_, 0);
    headMoveY(*dateLabel_, tagView_->frame().maxY());

    auto time = dic.find(_kQVSLiveDetailInfoTime_);
    if (time != dic.end() && time->is_string() && !time->get<std::string>().empty())
        dateLabel_->setText(time->get<std::string>());
    headMoveY(*deleteButton_, dateLabel_->frame().y());
    headMoveY(*reportButton_, dateLabel_->frame().y());
    return dateLabel_->frame().maxY() + 17;
}

// Despite its name this also positions and fills the views, so calling it merely to measure
// changes what is shown. The row argument is ignored. layoutPost goes first because its result
// sizes the post container.
double QVSLiveDetailMainCell::calculateCellHeight(const QVSLiveDetailInfo& info, long) {
    const nlohmann::json& dic = info.dic();
    double postHeight = layoutPost(info);

    // Reset first, so that without user data the view takes no room and the post container starts
    // at y 10.
    headSetHeight(*hostUserInfoView_, 0);
    auto user = dic.find(_kQVSLiveDetailInfoUserDic_);
    if (user != dic.end()) hostUserInfoView_->refreshView(2, *user);
    Rect host = hostPostView_->frame();
    hostPostView_->setFrame({host.x(), hostUserInfoView_->frame().maxY() + 10, host.width(), postHeight});
    const double containerBottom = hostPostView_->frame().maxY();

    double height = 0;
    if (isDiscuss_) {
        headMoveY(*replyLabel_, containerBottom + 10);
        daysView_->cancelUnderLine();
        replyLabel_->setHidden(!bHasComment_);
        // Below the container this adds 10 + 14.5 + 11 = 35.5 when there are comments, and only 11
        // when there are none.
        height = (bHasComment_ ? replyLabel_->frame().maxY() : containerBottom) + 11;
    } else {
        Rect box = oprCommentView_->frame();
        // The comment view is collapsed to zero size, so the operation section below starts 20
        // under the post container.
        oprCommentView_->setFrame({box.x(), containerBottom + 10, 0, 0});

        // Addresses from the dictionary come first and local pictures follow, in one list for the
        // strip. Address entries that are not strings are skipped.
        std::vector<QVSPhotoEntry> before;
        auto urls = dic.find(_kQVSLiveDetailInfoOprImgArray_);
        if (urls != dic.end() && urls->is_array())
            for (const auto& url : *urls)
                if (url.is_string()) before.emplace_back(url.get<std::string>());
        for (const auto& image : info.oprImages) before.emplace_back(image);
        if (!before.empty()) {
            headSetHeight(*oprPhotoView_, oprPhotoViewHeight_);
            oprPhotoView_->setUpImages(before);
            beforeLabel_->setHidden(false);
        } else {
            headSetHeight(*oprPhotoView_, 0);
            beforeLabel_->setHidden(true);
        }

        double sectionY = oprCommentView_->frame().maxY() + 10;
        auto operation = dic.find(_kQVSLiveDetailInfoOprDic_);
        if (operation != dic.end()) {
            // The card is rebuilt from the dictionary on each refresh that has operation data;
            // without removing the old one, cards would pile up in the section.
            if (oprInfoView_) oprInfoView_->removeFromSuperview();
            oprInfoView_ = std::make_shared<QVSOperationInfoView>(
                Rect{16.5, oprPhotoView_->frame().y() - 61.5, width_ - 33, 0}, *operation);
            // The card hands out no labels, so hospital and doctor stay plain text.
            for (auto [label, kind] : {std::pair{oprInfoView_->getHospitalLabel(), 2L},
                                       std::pair{oprInfoView_->getDoctorLabel(), 3L}}) {
                // A card may return null for either label, and that label then gets no tap
                // handler. The kind passed to the delegate is 2 for the hospital label and 3 for
                // the doctor label.
                if (!label) continue;
                label->setUserInteractionEnabled(true);
                label->addGestureRecognizer(std::make_shared<qvs::TapGestureRecognizer>(
                    [this, kind = kind](qvs::GestureRecognizer&) {
                        if (delegate) delegate->QVSLiveDetailMainCellOprInfoOnTap(kind);
                    }));
            }
            opeartionView_->addSubview(oprInfoView_);
            // The section ends 21 below the photo strip. With the strip at y 119 and 65 high that
            // gives 205; with the strip collapsed to 0 it gives 140.
            opeartionView_->setFrame({opeartionView_->frame().x(), sectionY, width_, oprPhotoView_->frame().maxY() + 21});
        } else {
            // A zero frame together with clipping hides the whole section, and the days view below
            // moves up to sectionY.
            opeartionView_->setFrame({opeartionView_->frame().x(), sectionY, 0, 0});
        }
        Rect section = opeartionView_->frame();
        daysView_->setFrame({section.x(), section.maxY(), daysView_->frame().width(), 0});
        headMoveY(*replyLabel_, daysView_->frame().maxY() + 20.5);
        replyLabel_->setHidden(!bHasComment_);
        if (bHasComment_)
            daysView_->showUnderLine();
        else
            daysView_->cancelUnderLine();
        // With comments the head ends 20.5 + 14.5 + 11 = 46 below the days view, without them 11
        // below it. setHasRelpyStatus repeats these sums, so a changed margin must be changed in
        // both places.
        height = (bHasComment_ ? replyLabel_->frame().maxY() : daysView_->frame().maxY()) + 11;
    }
    opeartionView_->setClipsToBounds(true);
    return height;
}

// Switches the reply title without a new layout. It reads the frames left by the last
// calculateCellHeight, so a refresh has to come first; before one, those frames still hold the
// provisional values from build().
void QVSLiveDetailMainCell::setHasRelpyStatus(bool hasReply) {
    bHasComment_ = hasReply;
    double height;
    if (hasReply) {
        replyLabel_->setHidden(false);
        daysView_->showUnderLine();
        height = replyLabel_->frame().maxY() + 11;
    } else {
        replyLabel_->setHidden(true);
        daysView_->cancelUnderLine();
        height = (isDiscuss_ ? hostPostView_->frame().maxY() : daysView_->frame().maxY()) + 11;
    }
    setClipsToBounds(true);
    setOwnHeight(height);
}

void QVSLiveDetailMainCell::topItemClick() {
    if (delegate) delegate->QVSiveDetailMainCellTopItemClick();
}

// Both photo views report here and are told apart by address. A content view that has since been
// replaced matches neither, so a late tap from it is dropped.
void QVSLiveDetailMainCell::QVSPhotoViewOnTapFromImgViews(QVSPhotoView& photoView, const QVSImageViews& imgViews,
                                                          int index) {
    if (!delegate) return;
    if (&photoView == photoView_.get())
        delegate->QVSLiveDetailMainCellContentImgOnTap(*this, imgViews, index);
    else if (&photoView == oprPhotoView_.get())
        delegate->QVSLiveDetailMainCellOprImgOnTap(*this, imgViews, index);
}

void QVSLiveDetailMainCell::QVSPhotoViewRichTextClick(const std::string& link, int type) {
    if (delegate) delegate->QVSLiveDetailMainCellDidSelectLink(*this, link, type);
}

// Lays a tap target over each link the label asks about. Taps arrive through the same delegate
// call as rich-text clicks in the photo view, with type 0.
std::shared_ptr<qvs::View> QVSLiveDetailMainCell::viewForLink(qvs::HtmlLabel&, const qvs::HtmlLink& link,
                                                              const Rect& frame) {
    return std::make_shared<QVSLinkTapTarget>(frame, link.url, [this](const std::string& url) {
        if (delegate) delegate->QVSLiveDetailMainCellDidSelectLink(*this, url, 0);
    });
}

// Must accept exactly the names performSelector handles; a new selector has to be added to both.
bool QVSLiveDetailMainCell::respondsToSelector(std::string_view selector) const {
    return selector == kExpandSelector || selector == kDoctorSelector;
}

void QVSLiveDetailMainCell::performSelector(std::string_view selector, qvs::Button*) {
    if (!delegate) return;
    if (selector == kExpandSelector)
        delegate->QVSLiveDetailMainCellExpandOnClick(*this);
    else if (selector == kDoctorSelector)
        delegate->QVSLiveDetailMainCellDoctorInfoOnClick();
}
