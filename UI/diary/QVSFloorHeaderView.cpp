/*
 * Draws one floor from its bean and turns touches into delegate calls. refreshCell is the entry:
 * it fills the time and the counters, has calculateCellHeight place the views from top to bottom,
 * then loads the pictures and takes the resulting height. The constructor sets provisional
 * positions, which calculateCellHeight replaces once the text and the pictures are known. The bean
 * is kept after a refresh, since taps on pictures and on the counters work on it.
 */
#include "UI/diary/QVSFloorHeaderView.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSLiveDetailOtherCell.h"
#include "UI/diary/QVSUserInfoView.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "business/community/QVSReplyBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

namespace {

qvs::Color floorHeadGrey() { return ColorExtension::fromHexValue(0xa0a0a0); }

// Answers 0 both when nobody is signed in and when the user has no id.
long floorHeadSignedInId() {
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    return user ? user->userid.value_or(0) : 0;
}

}  // namespace

QVSFloorHeaderView::QVSFloorHeaderView(const qvs::Rect& frame) : qvs::View(frame) {
    double width = frame.width();
    userInfoView_ = QVSLiveDetailOtherCell::makeUserLine(width);
    userInfoView_->addGestureRecognizer(std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) {
        if (delegate) delegate->userheaderClick();
    }));
    addSubview(userInfoView_);

    contentLabel_ = QVSLiveDetailOtherCell::makeTextLabel(userInfoView_->frame().maxY() + 13, width);
    contentLabel_->delegate = this;
    addSubview(contentLabel_);
    double textBottom = contentLabel_->frame().maxY();

    timeLabel_ = std::make_shared<qvs::Label>(qvs::Rect{55, textBottom + 19, 60, 12});
    timeLabel_->setBackgroundColor(qvs::Color::whiteColor());
    timeLabel_->setTextAlignment(qvs::TextAlignment::Left);
    timeLabel_->setTextColor(floorHeadGrey());
    timeLabel_->setFont(qvs::Font::systemFont(12));
    addSubview(timeLabel_);

    deleteBtn_ = QVSLiveDetailOtherCell::makeDeleteButton(timeLabel_->frame().y(), [this] {
        if (delegate) delegate->deleteReplyComment(*this);
    });
    addSubview(deleteBtn_);

    bottomView_ = QVSBottomButtonView::initTwoButtonStyleWithFrame({170, textBottom + 14, 149, 20});
    bottomView_->delegate = this;
    addSubview(bottomView_);
}

QVSFloorHeaderView::~QVSFloorHeaderView() {
    // The label and the bar are shared objects that may outlive this view, so their plain back
    // pointers are cleared here.
    contentLabel_->delegate = nullptr;
    bottomView_->delegate = nullptr;
}

std::size_t QVSFloorHeaderView::pictureCount() const {
    if (!replyBean_) return 0;
    // A floor the user has just written carries its own images instead of picture beans.
    if (replyBean_->isJustnowSend) return replyBean_->jusnowPics ? replyBean_->jusnowPics->size() : 0;
    return replyBean_->pics ? replyBean_->pics->size() : 0;
}

// Each block is placed from the bottom of the one above. For a floor without pictures whose text
// ends at 100, the time goes to 119, is 12 high and ends at 131, and the answer is 143. A null
// floor changes nothing and answers the present height.
double QVSFloorHeaderView::calculateCellHeight(const std::shared_ptr<QVSReplyBean>& floor) {
    if (!floor) return frame().height();
    replyBean_ = floor;
    QVSLiveDetailOtherCell::refreshUserLine(*userInfoView_, *floor);
    double width = frame().width();
    double textBottom = QVSLiveDetailOtherCell::layoutText(*contentLabel_, floor->content.value_or(""),
                                                           userInfoView_->frame().maxY() + 13, width);

    std::size_t count = pictureCount();
    // Picture views are made as floors need them and kept for later refreshes.
    while (pics_.size() < count) {
        // The index is copied into the tap closure, so a view stands for the same position in
        // whichever floor it later shows; picClicked looks up the bean at the time of the tap.
        std::size_t index = pics_.size();
        auto pic = QVSLiveDetailOtherCell::makePictureView([this, index] { picClicked(index); });
        addSubview(pic);
        pics_.push_back(pic);
    }
    // pics_ can hold more views than this floor needs, left from a floor with more pictures, so
    // the count goes along with it.
    double y = QVSLiveDetailOtherCell::layoutPictures(pics_, *floor, count, textBottom + 12);
    double below = count > 0 ? y : textBottom;
    qvs::Rect time = timeLabel_->frame();
    timeLabel_->setFrame({time.x(), below + 19, time.width(), time.height()});
    deleteBtn_->setFrame({deleteBtn_->frame().x(), below + 19, 24, 12});
    qvs::Rect bar = bottomView_->frame();
    bottomView_->setFrame({bar.x(), below + 14, bar.width(), bar.height()});
    return timeLabel_->frame().maxY() + 12;
}

void QVSFloorHeaderView::refreshCell(const std::shared_ptr<QVSReplyBean>& floor, long) {
    if (!floor) return;
    replyBean_ = floor;
    timeLabel_->setText(DateExtension::timeAgo(static_cast<std::int64_t>(floor->create_time.value_or(0))));
    bottomView_->refreshDataFromDic(QVSLiveDetailOtherCell::counterInfo(*floor));
    // This has to come before loadPictures, because it creates the picture views that loadPictures
    // receives.
    double height = calculateCellHeight(floor);
    QVSLiveDetailOtherCell::loadPictures(pics_, *floor, pictureCount());
    long me = floorHeadSignedInId();
    long author = floor->userInfo ? floor->userInfo->userid.value_or(0) : 0;
    // Without the test for 0, a signed-out reader would match a floor whose author is unknown, as
    // both ids are then 0.
    bool own = me != 0 && author == me;
    deleteBtn_->setHidden(!own);
    deleteBtn_->setUserInteractionEnabled(own);
    qvs::Rect box = frame();
    setFrame({box.x(), box.y(), box.width(), height});
}

void QVSFloorHeaderView::picClicked(std::size_t index) {
    if (replyBean_ && delegate)
        delegate->picClick(QVSLiveDetailOtherCell::shownPictures(pics_, *replyBean_), static_cast<long>(index));
}

void QVSFloorHeaderView::vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string& link, unsigned long type) {
    if (delegate) delegate->cellLabelClick(*this, static_cast<long>(type), link);
}

// Type 1 asks for a comment and type 0 toggles the like; other types are ignored. The delegate
// hears of a like when toggleLike answers true, and it then gets the bean's state as it is after
// the toggle.
void QVSFloorHeaderView::QVSBottomButtonViewOnClickFromButtonType(long type) {
    if (!replyBean_) return;
    if (type == 1) {
        if (delegate) delegate->commentClick();
        return;
    }
    if (type != 0 || !QVSLiveDetailOtherCell::toggleLike(*replyBean_, *bottomView_)) return;
    if (delegate) delegate->likeComment(replyBean_->isLike);
}
