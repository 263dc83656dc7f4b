/*
 * Lays out and runs one floor of comments as a table cell: author line, text, pictures, a time
 * line with the like and reply bar and, in the full form, a nested table of replies. refreshCell
 * stores the bean, fills time and counters, then has calculateCellHeight measure and place the
 * subviews; pictures load and the nested table reloads only after that. The nested table reads the
 * same bean and reuses the heights that layout measured. Taps are turned into a reply index, or -1
 * for the floor itself, and handed to the delegate. The only change made to the bean here is the
 * like toggle.
 */
#include "UI/diary/QVSLiveDetailOtherCell.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSUserInfoView.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/animation/Transition.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Pasteboard.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/MenuController.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

// Reply rows and the "more" row need separate reuse identifiers because their cells are built with
// different types. The sizing identifier belongs to a cell that only measures and is never put in
// the table.
constexpr char kFloorReplyIdentifier[] = "normal";
constexpr char kFloorMoreIdentifier[] = "more";
constexpr char kFloorSizingIdentifier[] = "calculate";

qvs::Color floorColor(std::uint32_t hex) { return ColorExtension::fromHexValue(hex); }

// Gives 0 when nobody is signed in. floorAuthorId also gives 0 for an unknown author, so callers
// test for 0 before comparing; otherwise a signed-out user would count as the author of such a
// floor.
long floorCurrentUserId() {
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    return user && user->userid ? *user->userid : 0;
}

long floorAuthorId(const std::shared_ptr<QVSUserInfoBean>& user) { return user && user->userid ? *user->userid : 0; }

// Falls back to an empty rect when the line has no subview for the key, so frames derived from it
// start at 0.
qvs::Rect floorSubviewFrame(const QVSUserInfoView& line, const char* key) {
    auto view = line.getSubView(key);
    return view ? view->frame() : qvs::Rect{};
}

}  // namespace

// Any type other than the two floor forms gives null, so the caller must check the result.
std::shared_ptr<QVSLiveDetailOtherCell> QVSLiveDetailOtherCell::make(std::string reuseIdentifier, long type) {
    if (type != FullFloor && type != CompactFloor) return nullptr;
    return std::make_shared<QVSLiveDetailOtherCell>(std::move(reuseIdentifier), type);
}

QVSLiveDetailOtherCell::QVSLiveDetailOtherCell(std::string reuseIdentifier, long type)
    : QVSAutoFitTableViewCell(qvs::TableViewCellStyle::Default, std::move(reuseIdentifier)), celltype(type) {
    if (type == CompactFloor)
        buildCompactFloor();
    else
        buildFullFloor();
}

// The label, bar, table and sheet point back to this cell without owning it and are shared objects
// that may outlive it, so they are detached first. The menu is hidden because its item actions
// capture this cell.
QVSLiveDetailOtherCell::~QVSLiveDetailOtherCell() {
    if (contentLabel_) contentLabel_->delegate = nullptr;
    if (bottomView_) bottomView_->delegate = nullptr;
    if (replyTableView_) {
        replyTableView_->setDataSource(nullptr);
        replyTableView_->setDelegate(nullptr);
    }
    if (deleteSheet_) deleteSheet_->setDelegate(nullptr);
    qvs::MenuController::sharedMenuController().setMenuVisible(false, false);
}

// The order of the steps matters: the text is placed from the user line's bottom, the time and bar
// from the text's, and the delete button and reply table from the time label's. These positions
// are provisional; calculateCellHeight sets the real ones for each floor.
void QVSLiveDetailOtherCell::buildFullFloor() {
    pics_.reserve(kMaxPictures);
    double width = frame().width();
    // The separator strip starts at the top and is moved to the bottom edge by refreshCell once
    // the height is known.
    cellLayer_ = std::make_shared<qvs::View>(qvs::Rect{0, 0, width, kSeparatorHeight});
    if (qvs::ImagePtr pattern = qvs::Image::named(QVSBasicViewController::kBackgroundPicture))
        cellLayer_->setBackgroundColor(qvs::Color::pattern(pattern));
    addSubview(cellLayer_);
    buildUserLine(true);
    buildContent();
    // All picture views are made once and reused for every floor the cell shows; layoutPictures
    // hides those a floor doesn't need. Each tap handler captures its position, which is also the
    // picture's index in the bean.
    for (std::size_t i = 0; i < kMaxPictures; ++i) {
        auto pic = makePictureView([this, i] { picClicked(i); });
        addSubview(pic);
        pics_.push_back(pic);
    }
    buildTimeAndBar();

    deleteBtn_ = makeDeleteButton(timeLabel_->frame().y(), [this] {
        if (delegate) delegate->deleteReplyComment(*this);
    });
    addSubview(deleteBtn_);

    // The height of 1000 is a placeholder until calculateCellHeight sets the sum of the row
    // heights. Because the table is always made as tall as its rows, it needs no scrolling of its
    // own.
    replyTableView_ = std::make_shared<qvs::TableView>(qvs::Rect{55, timeLabel_->frame().maxY() + 12, kReplyListWidth, 1000});
    replyTableView_->setScrollEnabled(false);
    replyTableView_->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    replyTableView_->layer().setCornerRadius(3);
    replyTableView_->setClipsToBounds(true);
    replyTableView_->layer().setBorderColor(floorColor(0xa0a0a0));
    replyTableView_->layer().setBorderWidth(0.5);
    replyTableView_->setBackgroundColor(floorColor(0xf5f5f5));
    replyTableView_->setDataSource(this);
    replyTableView_->setDelegate(this);
    addSubview(replyTableView_);

    // Used only to measure replies, so heights are known before the table asks for any row.
    commentCell_ = std::make_shared<QVSLiveDetailReplyCell>(qvs::TableViewCellStyle::Default, kFloorSizingIdentifier,
                                                            QVSLiveDetailReplyCell::FloorReply);
}

// The compact form has no pictures, separator, delete button or reply table. Those members stay
// null or empty, which is why the shared methods test them before use.
void QVSLiveDetailOtherCell::buildCompactFloor() {
    buildUserLine(false);
    buildContent();
    buildTimeAndBar();
}

// Only the full form sets the frames of name, age, location and level, and only it reports taps on
// the author line.
void QVSLiveDetailOtherCell::buildUserLine(bool fullFrames) {
    if (fullFrames) {
        userInfoView_ = makeUserLine(frame().width());
        userInfoView_->addGestureRecognizer(std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) {
            if (delegate) delegate->userHeaderClick(*this);
        }));
    } else {
        userInfoView_ = std::make_shared<QVSUserInfoView>(qvs::Rect{0, 0, frame().width(), 79}, 2);
        userInfoView_->setViewFrame(QVSUserInfoHeader, {10, 19, 40, 40});
        userInfoView_->setHeaderRadius(20);
    }
    addSubview(userInfoView_);
}

// Each frame is taken from the one before, so the order can't change. With the frames taken as
// given, age ends at 55 + 40 = 95, location starts there with no width yet, and level starts at 95
// + 9 = 104.
std::shared_ptr<QVSUserInfoView> QVSLiveDetailOtherCell::makeUserLine(double width) {
    auto line = std::make_shared<QVSUserInfoView>(qvs::Rect{0, 0, width, 79}, 2);
    line->setViewFrame(QVSUserInfoHeader, {10, 19, 40, 40});
    line->setHeaderRadius(20);
    line->setViewFrame(QVSUserInfoUserName, {55, 23, 0, 15});
    line->setViewFrame(QVSUserInfoAge, {55, 45, 40, 12});
    qvs::Rect age = floorSubviewFrame(*line, QVSUserInfoAge);
    line->setViewFrame(QVSUserInfoLocation, {age.maxX(), age.y(), 0, 12});
    qvs::Rect location = floorSubviewFrame(*line, QVSUserInfoLocation);
    line->setViewFrame(QVSUserInfoLevel, {location.maxX() + 9, age.y(), 40, 12});
    return line;
}

void QVSLiveDetailOtherCell::buildContent() {
    contentLabel_ = makeTextLabel(userInfoView_->frame().maxY() + 14, frame().width());
    contentLabel_->delegate = this;
    addSubview(contentLabel_);
}

// Leaves 55 on the left and 13 on the right, together the 68 that layoutText subtracts; change
// both together. At a width of 320 the text gets 252. The height stays 0 until layoutText measures
// it.
std::shared_ptr<VexRichLabel> QVSLiveDetailOtherCell::makeTextLabel(double y, double width) {
    auto label = std::make_shared<VexRichLabel>(qvs::Rect{55, y, width - 13 - 55, 0});
    label->setNumberOfLine(0);
    label->setBackgroundColor(qvs::Color::whiteColor());
    label->setTextAlignment(0);
    label->setTextColor(floorColor(0x585858));
    label->setFont(qvs::Font::systemFont(15));
    return label;
}

// Sets the width before the text so that the wrapping is measured against it. After sizeToFit the
// original x, y and width are put back and only the height comes from optimumSize. Returns the
// text's bottom edge, from which everything below is placed.
double QVSLiveDetailOtherCell::layoutText(VexRichLabel& label, const std::string& content, double y, double width) {
    qvs::Rect text{label.frame().x(), y, width - 68, 0};
    label.setFrame(text);
    label.setComponentsAndPlainText(VexRichLabel::extractTextStyle(content));
    label.sizeToFit();
    label.setFrame({text.x(), text.y(), text.width(), label.optimumSize().height});
    return label.frame().maxY();
}

// The offsets 20 for the time and 14 for the bar are repeated in calculateCellHeight and must stay
// the same in both.
void QVSLiveDetailOtherCell::buildTimeAndBar() {
    double textBottom = contentLabel_->frame().maxY();
    timeLabel_ = std::make_shared<qvs::Label>(qvs::Rect{55, textBottom + 20, 60, 12});
    timeLabel_->setBackgroundColor(qvs::Color::whiteColor());
    timeLabel_->setTextAlignment(qvs::TextAlignment::Left);
    timeLabel_->setTextColor(floorColor(0xa0a0a0));
    timeLabel_->setFont(qvs::Font::systemFont(12));
    addSubview(timeLabel_);
    bottomView_ = QVSBottomButtonView::initTwoButtonStyleWithFrame({170, textBottom + 14, 149, 20});
    bottomView_->delegate = this;
    addSubview(bottomView_);
}

// This count is what lets layoutPictures and loadPictures index the bean's lists without checks:
// it is taken from the same list they read, jusnowPics for a floor just sent and pics otherwise,
// and is 0 when that list is missing.
std::size_t QVSLiveDetailOtherCell::pictureCount() const {
    if (!replyBean_ || celltype != FullFloor) return 0;
    std::size_t count = replyBean_->isJustnowSend ? (replyBean_->jusnowPics ? replyBean_->jusnowPics->size() : 0)
                                                  : (replyBean_->pics ? replyBean_->pics->size() : 0);
    // The input bar sends at most nine; a floor from elsewhere with more shows its first nine.
    return std::min(count, kMaxPictures);
}

// Rows below this count are replies; the row at this index, if there is one, is the "more" row.
// Without a bean or a reply list it is 0, so a range check against it also guards against null.
long QVSLiveDetailOtherCell::replyCount() const {
    if (!replyBean_ || !replyBean_->replys) return 0;
    return std::min(static_cast<long>(replyBean_->replys->size()), kMaxRepliesListed);
}

// There are two separate reasons for the row: comment_num exceeds the number shown, even if the
// bean carries few replies, or the bean carries more replies than the table lists.
bool QVSLiveDetailOtherCell::hasMoreRow() const {
    if (!replyBean_) return false;
    const bool unlisted = replyBean_->replys && static_cast<long>(replyBean_->replys->size()) > kMaxRepliesListed;
    return replyBean_->comment_num.value_or(0) > kRepliesShown || unlisted;
}

// Not a pure measurement: it replaces the cell's bean and moves its subviews. The data must hold
// exactly a shared_ptr<QVSReplyBean>; anything else, or a null one, gives the default height and
// leaves the cell as it was.
double QVSLiveDetailOtherCell::calculateCellHeight(const std::any& data, long) {
    const auto* floorPtr = std::any_cast<std::shared_ptr<QVSReplyBean>>(&data);
    if (!floorPtr || !*floorPtr) return kDefaultHeight;
    replyBean_ = *floorPtr;
    const QVSReplyBean& floor = *replyBean_;

    if (celltype == FullFloor) {
        refreshUserLine(*userInfoView_, floor);
    } else {
        userInfoView_->refreshView(2, userLineInfo(floor));
    }
    double textBottom = layoutText(*contentLabel_, floor.content.value_or(""), userInfoView_->frame().maxY() + 14,
                                   frame().width());

    std::size_t count = pictureCount();
    // With the text ending at 200 and two pictures 100 high, they start at 212 and 317 and y comes
    // back as 422, so the time goes to 442 and the bar to 436. Without pictures they go to 220 and
    // 214.
    double y = layoutPictures(pics_, floor, count, textBottom + 12);
    double timeY = count > 0 ? y + 20 : textBottom + 20;
    double barY = count > 0 ? y + 14 : textBottom + 14;
    timeLabel_->setFrame({timeLabel_->frame().x(), timeY, timeLabel_->frame().width(), timeLabel_->frame().height()});
    if (deleteBtn_) deleteBtn_->setFrame({deleteBtn_->frame().x(), timeY, 24, 12});
    bottomView_->setFrame({bottomView_->frame().x(), barY, bottomView_->frame().width(), bottomView_->frame().height()});

    // The compact cell ends 12 below the time: text ending at 200 puts the time at 220 to 232 and
    // gives a height of 244.
    if (celltype != FullFloor) return timeLabel_->frame().maxY() + 12;
    double listHeight = 0;
    // The list's rows take these heights when it is loaded: each reply is measured once a layout.
    replyHeights_.clear();
    // Each height is stored with the address of its reply, so that heightForRowAtIndexPath can
    // tell whether the list still holds the same reply at that row.
    for (long i = 0; i < replyCount(); ++i) {
        const auto& reply = (*floor.replys)[static_cast<std::size_t>(i)];
        replyHeights_.emplace_back(reply.get(), commentCell_->calculateCellHeight(std::any(reply), i));
        listHeight += replyHeights_.back().second;
    }
    // The "more" row has to be counted here too, or the table, which can't scroll, would cut it
    // off.
    if (hasMoreRow()) listHeight += QVSLiveDetailReplyCell::kMoreRowHeight;
    replyTableView_->setFrame({replyTableView_->frame().x(), timeLabel_->frame().maxY() + 12, kReplyListWidth, listHeight});
    // An empty list would still draw its border as a line.
    replyTableView_->setHidden(listHeight <= 0);
    // The margins are kept even when the list is empty: a time ending at 232 puts the list at 244
    // with no height, and the cell is 279 high.
    return replyTableView_->frame().maxY() + 10 + 25;
}

// Data of another type or a null bean leaves the cell showing what it had. Otherwise the layout
// must run before the pictures load, the cell takes its height and the table reloads, since all
// three use its results.
void QVSLiveDetailOtherCell::refreshCell(const std::any& data, long row) {
    const auto* floorPtr = std::any_cast<std::shared_ptr<QVSReplyBean>>(&data);
    if (!floorPtr || !*floorPtr) return;
    if (contentView().backgroundColor() != qvs::Color::whiteColor())
        contentView().setBackgroundColor(qvs::Color::whiteColor());
    replyBean_ = *floorPtr;
    const QVSReplyBean& floor = *replyBean_;
    timeLabel_->setText(DateExtension::timeAgo(static_cast<std::int64_t>(floor.create_time.value_or(0))));
    bottomView_->refreshDataFromDic(counterInfo(floor));
    double height = calculateCellHeight(data, row);

    // Comes after the layout because each placeholder image is made for the bounds the picture
    // view has just been given.
    loadPictures(pics_, floor, pictureCount());

    setFrame({frame().x(), frame().y(), frame().width(), height});
    if (cellLayer_) cellLayer_->setFrame({0, height - kSeparatorHeight, frame().width(), kSeparatorHeight});
    // A floor still being sent can't be liked, answered or deleted, so its bar is locked and its
    // delete button hidden.
    bottomView_->setForbidden(floor._isSending);
    if (deleteBtn_) {
        // The test for 0 keeps a signed-out user from matching a floor whose author is unknown.
        bool own = floorCurrentUserId() != 0 && floorAuthorId(floor.userInfo) == floorCurrentUserId() && !floor._isSending;
        deleteBtn_->setHidden(!own);
        deleteBtn_->setUserInteractionEnabled(own);
    }
    if (replyTableView_) replyTableView_->reloadData();
}

// Switches the bar and the delete button together without looking at the bean. The setting lasts
// until the next refreshCell, which derives both again.
void QVSLiveDetailOtherCell::setBottomViewEnable(bool enable) {
    bottomView_->setForbidden(!enable);
    if (deleteBtn_) {
        deleteBtn_->setHidden(!enable);
        deleteBtn_->setUserInteractionEnabled(enable);
    }
}

// The frames are set before refreshView fills the line. Age has to be placed before it is read
// back, because location starts at its right edge; location keeps the width it already has.
void QVSLiveDetailOtherCell::refreshUserLine(QVSUserInfoView& line, const QVSReplyBean& floor) {
    // Kept for the user line's own layout; its refresh places the level line itself.
    qvs::Rect name = floorSubviewFrame(line, QVSUserInfoUserName);
    // With the name at 23 to 38, age lands at y 45, the same place makeUserLine gave it.
    line.setViewFrame(QVSUserInfoAge, {55, name.maxY() + 7, 35, 12});
    qvs::Rect age = floorSubviewFrame(line, QVSUserInfoAge);
    qvs::Rect location = floorSubviewFrame(line, QVSUserInfoLocation);
    line.setViewFrame(QVSUserInfoLocation, {age.maxX(), age.y(), location.width(), 12});
    line.setViewFrame(QVSUserInfoLevel, {name.x(), name.maxY(), 40, 12});
    line.refreshView(2, userLineInfo(floor));
}

// The tap handler is registered under the button's own plain pointer, so the button holds no
// shared reference to itself that would keep it alive.
std::shared_ptr<qvs::Button> QVSLiveDetailOtherCell::makeDeleteButton(double y, std::function<void()> tapped) {
    auto button = std::make_shared<qvs::Button>(qvs::ButtonType::Custom, qvs::Rect{127, y, 24, 12});
    button->setBackgroundColor(qvs::Color::whiteColor());
    button->titleLabel()->setFont(qvs::Font::systemFont(12));
    button->setTitleColor(floorColor(0xa0a0a0), qvs::ControlState::Normal);
    button->setTitle("删除", qvs::ControlState::Normal);
    button->addTarget(button.get(), [tapped = std::move(tapped)](qvs::Control&) { tapped(); },
                      qvs::ControlEvent::TouchUpInside);
    // Asks for 5 more on every side, so the 24 by 12 button takes touches over 34 by 22.
    ClickFrameChange::setEnlargeEdgeWithTop(*button, 5, 5, 5, 5);
    return button;
}

// Counts the bean doesn't have are sent as 0.
nlohmann::json QVSLiveDetailOtherCell::counterInfo(const QVSReplyBean& floor) {
    return {{kQVSBottomButtonBOOL_LikeStatus, floor.isLike},
            {kQVSBottomButtonInt_LikeNum, floor.ding_num.value_or(0)},
            {kQVSBottomButtonCommentNum, floor.comment_num.value_or(0)}};
}

// Passes the whole set of pictures with the index of the tapped one, so the delegate can show the
// others as well.
void QVSLiveDetailOtherCell::picClicked(std::size_t index) {
    if (replyBean_ && delegate) delegate->picClick(shownPictures(pics_, *replyBean_), static_cast<long>(index));
}

// ---- Shared with the floor page's head ----

nlohmann::json QVSLiveDetailOtherCell::userLineInfo(const QVSReplyBean& floor) {
    // The author may be missing altogether, as may each of its fields; empty text or 0 then stands
    // in, so the line never keeps values from the floor shown before.
    const auto& author = floor.userInfo;
    // Large enough for any 32-bit number: at most 11 characters, 3 bytes for the UTF-8 suffix and
    // the terminator make 15. Floor 3 gives "3楼".
    char floorText[32];
    std::snprintf(floorText, sizeof floorText, "%d楼", static_cast<int>(floor.floor.value_or(0)));
    return {
        {QVSUserInfoHeader, author && author->headUrl ? *author->headUrl : ""},
        {QVSUserInfoUserName, author && author->nickname ? *author->nickname : ""},
        {QVSUserInfoAge, author && author->age ? *author->age : 0},
        {QVSUserInfoLocation, author && author->fromCity ? *author->fromCity : ""},
        {QVSUserInfoLevel, author && author->levelString ? *author->levelString : ""},
        {QVSUserInfoFloor, floorText},
        {QVSUserInfoOneFloor, floor.isOnefloor},
        {QVSUserInfoRenzhen, author && author->approve ? *author->approve : 0},
    };
}

// The view starts hidden and without size; layoutPictures shows and places it.
std::shared_ptr<qvs::ImageView> QVSLiveDetailOtherCell::makePictureView(std::function<void()> tapped) {
    auto pic = std::make_shared<qvs::ImageView>(qvs::Rect{});
    pic->setClipsToBounds(true);
    pic->layer().setCornerRadius(3);
    pic->setUserInteractionEnabled(true);
    pic->setHidden(true);
    pic->addGestureRecognizer(std::make_shared<qvs::TapGestureRecognizer>(
        [tapped = std::move(tapped)](qvs::GestureRecognizer&) { tapped(); }));
    return pic;
}

// Stacks the pictures downwards and returns the last one's bottom plus the gap of 5, or top itself
// when there are none. The bean's matching list must hold at least count entries, which
// pictureCount ensures for this cell.
double QVSLiveDetailOtherCell::layoutPictures(const std::vector<std::shared_ptr<qvs::ImageView>>& views,
                                              const QVSReplyBean& floor, std::size_t count, double top) {
    count = std::min(count, views.size());
    double scale = qvs::Screen::main().scale();
    double y = top;
    for (std::size_t i = 0; i < count; ++i) {
        double pixelsWide = 0, pixelsHigh = 0;
        if (floor.isJustnowSend) {
            const auto& image = (*floor.jusnowPics)[i];
            if (image) {
                pixelsWide = image->size().width;
                pixelsHigh = image->size().height;
            }
        } else {
            pixelsWide = static_cast<double>((*floor.pics)[i]->width);
            pixelsHigh = static_cast<double>((*floor.pics)[i]->height);
        }
        // Scales the height by the same factor as the width, then turns pixels into points. A
        // picture twice kPictureWidthPixels wide and 600 high becomes 300 pixels, or 150 points at
        // scale 2. A missing width gives height 0 instead of a division by zero.
        double h = pixelsWide > 0 ? pixelsHigh / (pixelsWide / kPictureWidthPixels) / scale : 0;
        views[i]->setHidden(false);
        views[i]->setFrame({55, y, kPictureWidthPixels / scale, h});
        y += h + 5;
    }
    // A reused cell may have shown more pictures before, so the rest must be hidden explicitly.
    for (std::size_t i = count; i < views.size(); ++i) views[i]->setHidden(true);
    return y;
}

void QVSLiveDetailOtherCell::loadPictures(const std::vector<std::shared_ptr<qvs::ImageView>>& views,
                                          const QVSReplyBean& floor, std::size_t count) {
    count = std::min(count, views.size());
    for (std::size_t i = 0; i < count; ++i) {
        auto& view = *views[i];
        view.setHidden(false);
        if (floor.isJustnowSend) {
            view.setImage((*floor.jusnowPics)[i]);
            continue;
        }
        // The download may finish after the cell is gone, so the callback holds the view weakly
        // and does nothing if it no longer exists.
        std::weak_ptr<qvs::ImageView> weakView = views[i];
        qvs::setImageWithURL(view, (*floor.pics)[i]->picurl.value_or(""), QVSTypeConverter::getPlaceHolderImage(view.bounds()),
                             0, [weakView](qvs::ImagePtr image, const auto& error, qvs::ImageCacheType cacheType, const std::string&) {
                                 auto shown = weakView.lock();
                                 // Only a picture that came from the network fades in; one from a
                                 // cache appears at once, which keeps scrolling back from
                                 // flickering.
                                 if (!shown || !image || error || cacheType != qvs::ImageCacheType::None) return;
                                 auto fade = qvs::Transition::make(qvs::TransitionType::Fade);
                                 fade->duration = 1.0;
                                 shown->layer().addAnimation(fade, kPictureFadeKey);
                             });
    }
    for (std::size_t i = count; i < views.size(); ++i) views[i]->setHidden(true);
}

// Local pictures are returned in full. Otherwise the images are read from the views, so one that
// hasn't loaded yet comes back as whatever its view holds at that moment. Both keep the order of
// the views, so a tapped index fits.
std::vector<qvs::ImagePtr> QVSLiveDetailOtherCell::shownPictures(const std::vector<std::shared_ptr<qvs::ImageView>>& views,
                                                                 const QVSReplyBean& floor) {
    std::vector<qvs::ImagePtr> images;
    if (floor.jusnowPics) {
        images.assign(floor.jusnowPics->begin(), floor.jusnowPics->end());
    } else {
        std::size_t count = std::min(floor.pics ? floor.pics->size() : 0, views.size());
        for (std::size_t i = 0; i < count; ++i) images.push_back(views[i]->image());
    }
    return images;
}

// Changes the bean and the bar at once, without waiting for any answer. False means the tap was
// ignored and nothing changed, so the caller must not report a like.
bool QVSLiveDetailOtherCell::toggleLike(QVSReplyBean& floor, QVSBottomButtonView& bar) {
    qvs::Button& heart = *bar.likeButton();
    // The beat of the heart holds its touches: a second tap during it counts for nothing.
    if (!heart.isUserInteractionEnabled()) return false;
    bool wasLiked = floor.isLike;
    floor.isLike = !wasLiked;
    // Liking a floor with 12 likes gives 13, and tapping again gives 12; a missing count starts
    // from 0.
    long count = floor.ding_num.value_or(0) + (wasLiked ? -1 : 1);
    floor.ding_num = count;
    bar.likeLabel()->setText(StringExtension::stringWithIntOverTenthousand(static_cast<int>(count)));
    if (wasLiked)
        QVSHeartAnimation::unLikeAnimation(heart);
    else
        QVSHeartAnimation::likeAnimation(heart);
    return true;
}

// ---- Floor text and counters ----

void QVSLiveDetailOtherCell::vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string& link, unsigned long type) {
    // The last argument, -1, says that the link is in the floor's own text; links in replies carry
    // the reply's index.
    if (delegate) delegate->cellLabelClick(*this, static_cast<long>(type), link, -1);
}

// Type -1 without a link marks a tap on plain text.
void QVSLiveDetailOtherCell::vexEmojiLabelDidClick(VexRichLabel&) {
    if (delegate) delegate->cellLabelClick(*this, -1, std::nullopt, -1);
}

// Type 1 is reply and 0 is like; other types do nothing. The like is reported after the toggle, so
// the delegate receives the new state.
void QVSLiveDetailOtherCell::QVSBottomButtonViewOnClickFromButtonType(long type) {
    if (!replyBean_) return;
    if (type == 1) {
        if (delegate) delegate->replyComment(*this, -1);
        return;
    }
    if (type != 0 || !toggleLike(*replyBean_, *bottomView_)) return;
    if (delegate) delegate->likeComment(*this, replyBean_->isLike);
}

// ---- Reply list ----

long QVSLiveDetailOtherCell::numberOfRowsInSection(qvs::TableView&, long) {
    // The "more" row comes last: five listed replies with more to show make six rows, and row 5 is
    // that row.
    return replyCount() + (hasMoreRow() ? 1 : 0);
}

// Uses the height measured by the last layout if that row still holds the same reply, and measures
// again if the list has changed since.
std::optional<double> QVSLiveDetailOtherCell::heightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    if (indexPath.row >= replyCount()) return QVSLiveDetailReplyCell::kMoreRowHeight;
    const auto& reply = (*replyBean_->replys)[indexPath.row];
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < replyHeights_.size() && replyHeights_[row].first == reply.get()) return replyHeights_[row].second;
    return commentCell_->calculateCellHeight(std::any(reply), indexPath.row);
}

std::shared_ptr<qvs::TableViewCell> QVSLiveDetailOtherCell::cellForRowAtIndexPath(qvs::TableView& tableView,
                                                                                  const qvs::IndexPath& indexPath) {
    bool more = indexPath.row >= replyCount();
    const char* identifier = more ? kFloorMoreIdentifier : kFloorReplyIdentifier;
    auto cell = std::dynamic_pointer_cast<QVSLiveDetailReplyCell>(tableView.dequeueReusableCell(identifier));
    if (!cell) {
        cell = std::make_shared<QVSLiveDetailReplyCell>(qvs::TableViewCellStyle::Default, identifier,
                                                        more ? QVSLiveDetailReplyCell::MoreRow : QVSLiveDetailReplyCell::FloorReply);
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(floorColor(0xf5f5f5));
    }
    // Set on every pass, for reused rows as well as new ones. The "more" row is given the whole
    // floor, while a reply row gets just its reply.
    cell->delegate = this;
    if (more)
        cell->refreshCell(std::any(replyBean_), 0);
    else
        cell->refreshCell(std::any((*replyBean_->replys)[indexPath.row]), indexPath.row);
    return cell;
}

// Gives -1 when the row is no longer in the table, for example after a reload; callers ignore the
// tap then.
long QVSLiveDetailOtherCell::replyIndexOf(QVSLiveDetailReplyCell& row) {
    auto path = replyTableView_ ? replyTableView_->indexPathForCell(row) : std::nullopt;
    return path ? path->row : -1;
}

// The range check comes first, so an index kept from before a change of the list, or a missing
// bean, gives false instead of reading past the end.
bool QVSLiveDetailOtherCell::isOwnReply(long index) const {
    if (index < 0 || index >= replyCount()) return false;
    const auto& reply = (*replyBean_->replys)[index];
    long me = floorCurrentUserId();
    return me != 0 && floorAuthorId(reply->userInfo) == me;
}

// The order decides who may do what. Links and the "more" row work without signing in; after
// those, a signed-out user is sent to the login handler. Then a tap on another's reply answers it,
// and a tap on one's own asks whether to delete it.
void QVSLiveDetailOtherCell::QVSLiveDetailReplyCellClick(QVSLiveDetailReplyCell& row, long type,
                                                         const std::optional<std::string>& link) {
    long index = replyIndexOf(row);
    if (index < 0) return;
    if (type != -1) {
        if (delegate) delegate->cellLabelClick(*this, type, link, index);
        return;
    }
    if (row.type == QVSLiveDetailReplyCell::MoreRow || index >= replyCount()) {
        if (delegate) delegate->clickMoreComment(*this);
        return;
    }
    if (floorCurrentUserId() == 0) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(4);
        return;
    }
    if (!isOwnReply(index)) {
        if (delegate) delegate->replyComment(*this, index);
        return;
    }
    // A reply still being sent can't be deleted yet.
    if ((*replyBean_->replys)[index]->_isSending) return;
    deleteSheet_ = std::make_shared<qvs::ActionSheet>("删除评论", this, "取消", "删除", std::vector<std::string>{});
    // The tag carries the reply's index to the sheet's answer, which arrives later in
    // actionSheetClickedButtonAtIndex.
    deleteSheet_->setTag(index);
    if (qvs::Window* window = qvs::Application::shared().keyWindow()) deleteSheet_->showInView(*window);
}

void QVSLiveDetailOtherCell::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    // Button 0 is the delete button; any other answer leaves the reply alone.
    if (buttonIndex != 0) return;
    long index = sheet.tag();
    // The list may have changed while the question was open: only the same own reply goes.
    if (!isOwnReply(index)) return;
    if (delegate) delegate->deleteComment(*this, index);
}

// The "more" row has no sender, so an index at or past the replies is ignored.
void QVSLiveDetailOtherCell::QVSLiveDetailReplyCellSenderClick(QVSLiveDetailReplyCell& row) {
    long index = replyIndexOf(row);
    if (index >= 0 && index < replyCount() && delegate) delegate->senderClick(*this, index);
}

// The cell becomes first responder so that the menu can appear for it. The row is remembered in
// longPressRow because the menu's actions carry no index of their own.
void QVSLiveDetailOtherCell::QVSLiveDetailReplyCellLongPress(QVSLiveDetailReplyCell& row) {
    long index = replyIndexOf(row);
    if (index < 0 || index >= replyCount()) return;
    becomeFirstResponder();
    longPressRow = index;
    std::vector<qvs::MenuItem> items{{"复制", this, [this] { copyText(); }}};
    if (isOwnReply(index) && !(*replyBean_->replys)[index]->_isSending)
        items.push_back({"删除", this, [this] { deleteReply(); }});
    auto& menu = qvs::MenuController::sharedMenuController();
    menu.setMenuItems(std::move(items));
    // The row's rect is in the table's coordinates, so the table is passed as the view it refers
    // to.
    menu.setTargetRect(replyTableView_->rectForRowAtIndexPath(qvs::IndexPath::forRow(index, 0)), *replyTableView_);
    menu.setMenuVisible(true, true);
}

void QVSLiveDetailOtherCell::copyText() {
    // Checked again because the floor may have been refreshed with fewer replies while the menu
    // was open.
    if (longPressRow < 0 || longPressRow >= replyCount()) return;
    qvs::Pasteboard::generalPasteboard().setString((*replyBean_->replys)[longPressRow]->serverContent.value_or(""));
}

// isOwnReply also rejects a row that no longer exists. The delegate is told straight away, without
// the sheet that a tap on the reply brings up.
void QVSLiveDetailOtherCell::deleteReply() {
    if (isOwnReply(longPressRow) && delegate) delegate->deleteComment(*this, longPressRow);
}
