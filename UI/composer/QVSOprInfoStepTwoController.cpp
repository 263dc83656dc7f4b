/*
 * Collects the photos taken before the operation in a strip and finishes the operation
 * information. Outside update mode it hands postBean to the record page. In update mode it sends
 * the change itself: sendUpdate() prepares one answer slot per photo, uploadRemaining() fills the
 * empty ones, sendOperationUpdate() posts the result, and the run ends in updateSucceeded() or
 * showSendFailed(). sentPhotos_ runs parallel to the strip and survives a failure, so a resend
 * continues where the last attempt stopped. postBean->isSending makes the back button ask first,
 * and the network callbacks test alive_ before they touch the screen.
 */
#include "UI/composer/QVSOprInfoStepTwoController.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSHairline.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"

using nlohmann::json;
using qvs::Color;
using qvs::Rect;

namespace {

constexpr double kStepTwoGoldSize = 105;
constexpr double kStepTwoGoldGap = 22;
constexpr double kStepTwoNoteLeft = 78.5;
constexpr double kStepTwoNoteTop = 127.5;
constexpr double kStepTwoNoteWidth = 120.5;
constexpr double kStepTwoNoteHeight = 11.5;
constexpr double kStepTwoLineGap = 26.5;
constexpr double kStepTwoLineInset = 5.5;
constexpr double kStepTwoTitleGap = 26;
constexpr double kStepTwoTitleLeft = 20;
constexpr double kStepTwoTitleWidth = 70.5;
constexpr double kStepTwoTitleHeight = 16.5;
constexpr double kStepTwoStripGap = 25;
constexpr double kStepTwoTipLeft = 19;
constexpr double kStepTwoSkipWidth = 64;
constexpr double kStepTwoSkipHeight = 16;
constexpr double kStepTwoBottom = 46;
constexpr double kStepTwoDoneWidth = 32;

Color stepTwoGrey() { return ColorExtension::fromHexValue(0x787878); }

std::shared_ptr<qvs::Label> stepTwoLabel(const Rect& frame, double size, Color color, const std::string& text) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(size));
    label->setTextColor(color);
    label->setText(text);
    return label;
}

// The number goes in as an int, so kCountFormat has to take an int. Text beyond 63 bytes would be
// cut off, but it is always terminated.
std::string stepTwoCount(long left) {
    char text[64];
    std::snprintf(text, sizeof text, QVSOprInfoStepTwoController::kCountFormat, static_cast<int>(left));
    return text;
}

bool stepTwoHasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// {"hospitalId": id or null, "hospitalName": text}, or the same of the doctor.
template <class Bean>
json stepTwoPart(const std::shared_ptr<Bean>& bean, std::optional<long> Bean::*id, std::optional<std::string> Bean::*name,
                 const std::optional<std::string>& typed, const char* idKey, const char* nameKey) {
    // The typed text counts only when there is no bean. With a bean its own name is sent, even if
    // that is empty.
    if (!bean) return {{idKey, nullptr}, {nameKey, typed.value_or("")}};
    const auto& beanId = (*bean).*id;
    const auto& beanName = (*bean).*name;
    json part = {{idKey, nullptr}, {nameKey, stepTwoHasText(beanName) ? *beanName : std::string()}};
    // An id of 0 marks an entry without a record of its own and is sent as null. A bean with id 0
    // and name "X" gives null and "X", one with id 12 gives 12 and its name.
    if (beanId && *beanId != 0) part[idKey] = *beanId;
    return part;
}

}  // namespace

QVSOprInfoStepTwoController::QVSOprInfoStepTwoController() = default;

// The upload and update callbacks keep only a weak pointer to alive_ and return once it has
// expired. That matters because they also hold a plain pointer to this screen.
QVSOprInfoStepTwoController::~QVSOprInfoStepTwoController() {
    *alive_ = false;
    if (sheet_) sheet_->setDelegate(nullptr);
    for (const auto& alert : {sendingALertView_, question_}) {
        if (!alert) continue;
        // The delegate goes first, so that dismissing the alert cannot call back into an object
        // that is being destroyed.
        alert->setDelegate(nullptr);
        if (alert->isVisible()) alert->dismissWithClickedButtonIndex(-1, false);
    }
}

// Both steps leave through here. The page shares the bean with the caller, so a later change to it
// is seen on both sides.
void QVSOprInfoStepTwoController::pushSendingRecordPage(qvs::ViewController& from,
                                                        const std::shared_ptr<QVSLivePostBean>& post, int sendType) {
    auto page = std::make_shared<QVSLiveDetailViewController>();
    page->isSendPost = true;
    page->postBean = post;
    page->sendPostType = sendType;
    DiaryListSupport::pushOnRoot(from, page);
}

// ---- Building ----

void QVSOprInfoStepTwoController::viewDidLoad() {
    // The later methods read postBean without a null check and rely on this line.
    if (!postBean) postBean = std::make_shared<QVSLivePostBean>();
    view()->setClipsToBounds(true);
    if (qvs::ImagePtr picture = qvs::Image::named(kBackgroundPicture))
        view()->setBackgroundColor(Color::pattern(picture));
    naviTitle = "手术信息(2/2)";

    doneButton_ = std::make_shared<qvs::Button>(Rect{0, 0, kStepTwoDoneWidth, QVSNavigationBar::barHeight()});
    doneButton_->setTitle(std::string("完成"), qvs::ControlState::Normal);
    doneButton_->titleLabel()->setFont(qvs::Font::systemFont(16));
    doneButton_->addTarget(this, [this](qvs::Control& sender) {
        sender.setAlpha(1);
        sendClick();
    }, qvs::ControlEvent::TouchUpInside);
    rightView = doneButton_;

    backButton_ = std::make_shared<qvs::Button>(Rect{0, 27, 30, 30});
    backButton_->setBackgroundImage(qvs::Image::named(kBackPicture), qvs::ControlState::Normal);
    backButton_->addTarget(this, [this](qvs::Control& sender) {
        sender.setAlpha(1);
        backAction();
    }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*backButton_, 20, 30, 10, 10);
    backBtn = backButton_;

    QVSBasicViewController::viewDidLoad();
    // Builds strip_ and countLabel_, so it must run before the lines below that use them. The
    // callback given to showPresent() needs both.
    buildHead();
    addNavigationBar();
    // The strip lies below the bar: it takes none of the inset the bar gives the screen's lists.
    strip_->view()->setContentInset({0, 0, 0, 0});
    strip_->view()->setContentOffset({0, 0});
    const auto& urls = postBean->oprImgUrls;
    strip_->showPresent(urls ? *urls : std::vector<std::string>{}, [this] { showCount(); });
}

// Everything is placed downwards from the navigation bar, each part from the one above it.
// Measured from the bar's lower edge, the picture ends at 127, the note runs from 127.5 to 139,
// the line is at 165.5, the title runs from 191.5 to 208 and the strip begins at 233.
void QVSOprInfoStepTwoController::buildHead() {
    const double width = view()->bounds().width();
    const double bar = navigationBarHeight();
    auto gold = std::make_shared<qvs::ImageView>(
        Rect{(width - kStepTwoGoldSize) / 2, bar + kStepTwoGoldGap, kStepTwoGoldSize, kStepTwoGoldSize});
    gold->setImage(qvs::Image::named("gold_real.png"));
    view()->addSubview(gold);

    auto note = stepTwoLabel({kStepTwoNoteLeft, bar + kStepTwoNoteTop, kStepTwoNoteWidth, kStepTwoNoteHeight}, 11,
                             ColorExtension::fromHexValue(0x58585a), "添加术前照片，可奖励");
    view()->addSubview(note);
    auto reward = stepTwoLabel({note->frame().maxX(), note->frame().y(), 0, kStepTwoNoteHeight}, 11,
                               ColorExtension::fromHexValue(0xff5959), "5个美分");
    // The label is made with width 0 and then widened to its measured text, so the reward follows
    // the note directly whatever its length.
    reward->setFrame({note->frame().maxX(), note->frame().y(), reward->sizeThatFits({0, 0}).width, kStepTwoNoteHeight});
    view()->addSubview(reward);

    const double lineTop = note->frame().maxY() + kStepTwoLineGap;
    auto line = std::make_shared<qvs::View>(
        Rect{kStepTwoLineInset, lineTop, width - 2 * kStepTwoLineInset, QVSHairline::thickness()});
    line->setBackgroundColor(ColorExtension::fromHexValue(0x9fa1a0));
    view()->addSubview(line);

    const double titleTop = lineTop + kStepTwoTitleGap;
    auto title = stepTwoLabel({kStepTwoTitleLeft, titleTop, kStepTwoTitleWidth, kStepTwoTitleHeight}, 16,
                              Color::blackColor(), "术前照片");
    view()->addSubview(title);
    // Starts with the full allowance; showCount() later takes off the photos in the strip.
    countLabel_ = stepTwoLabel({title->frame().maxX(), titleTop, 100, kStepTwoTitleHeight}, 16, stepTwoGrey(),
                               stepTwoCount(kMaxPhotos));
    view()->addSubview(countLabel_);

    // An update has no record page to skip to, so the button exists only while a record is being
    // composed.
    if (!isUpdateInfo) {
        const Rect bounds = view()->bounds();
        skipButton_ = std::make_shared<qvs::Button>(Rect{(bounds.width() - kStepTwoSkipWidth) / 2,
                                                         bounds.height() - kStepTwoBottom, kStepTwoSkipWidth,
                                                         kStepTwoSkipHeight});
        skipButton_->setTitle(std::string("跳过此步"), qvs::ControlState::Normal);
        skipButton_->titleLabel()->setFont(qvs::Font::systemFont(16));
        skipButton_->setTitleColor(stepTwoGrey(), qvs::ControlState::Normal);
        ClickFrameChange::setEnlargeEdgeWithTop(*skipButton_, 20, 100, 20, 100);
        skipButton_->addTarget(this, [this](qvs::Control&) { skipButtonOnClick(); }, qvs::ControlEvent::TouchUpInside);
        view()->addSubview(skipButton_);
    }
    buildStrip(title->frame().maxY() + kStepTwoStripGap);
}

// Creates the strip, connects its add and delete actions to this screen and puts the two lines of
// advice below it.
void QVSOprInfoStepTwoController::buildStrip(double top) {
    const double width = view()->bounds().width();
    // Tiles sit on the strip's top edge, so the delete buttons reach out above it.
    const ComposerPhotoStrip::Look look{.tileLeft = kPhotoLeft,
                                        .deletePicture = "input_pic_delete.png",
                                        .maxPhotos = kMaxPhotos,
                                        .height = kPhotoSize,
                                        .tileTop = 0,
                                        .deleteReach = 20,
                                        .followsEnd = true};
    strip_ = std::make_unique<ComposerPhotoStrip>(width, look);
    strip_->onAdd = [this] { addPicButtonOnClick(); };
    strip_->onDelete = [this](long index) { deletePicButtonOnClick(index); };
    const auto& shown = strip_->view();
    shown->setFrame({0, top, width, kPhotoSize});
    // With clipping on, the parts of the delete buttons above the strip's edge would be cut off.
    shown->setClipsToBounds(false);
    view()->addSubview(shown);

    const double tipLeft = kStepTwoTipLeft;
    // One sentence is split by hand over two labels, the second 17.5 below the first. A change of
    // wording may need a new split.
    view()->addSubview(stepTwoLabel({tipLeft, shown->frame().maxY() + 23, width - tipLeft, 14}, 12, stepTwoGrey(),
                                    "温馨提示：若是面部相关手术，可分别添加正面，侧"));
    view()->addSubview(stepTwoLabel({tipLeft, shown->frame().maxY() + 40.5, width - tipLeft, 14}, 12, stepTwoGrey(),
                                    "面45°、侧面照，以便大家更好了解你。"));
}

// ---- The strip ----

void QVSOprInfoStepTwoController::showCount() { countLabel_->setText(stepTwoCount(kMaxPhotos - strip_->count())); }

// Every change of the photos has to come through here. sendUpdate() compares only the number of
// slots, so deleting one of three photos and adding another would still give three, and the old
// answers would be sent for the new strip if they were not cleared.
void QVSOprInfoStepTwoController::photosChanged() {
    // Other photos make other answers: what was uploaded for the old strip is not reused.
    sentPhotos_.clear();
    strip_->reload();
    showCount();
}

void QVSOprInfoStepTwoController::deletePicButtonOnClick(long position) {
    // When nothing was removed the uploaded answers stay valid and are kept.
    if (strip_->remove(position)) photosChanged();
}

// The sheet is kept so that the destructor can take this screen out as its delegate.
void QVSOprInfoStepTwoController::addPicButtonOnClick() { sheet_ = ComposerPhotoStrip::showSourceSheet(*view(), this); }

void QVSOprInfoStepTwoController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    switch (ComposerPhotoStrip::sourceAt(sheet, buttonIndex)) {
    case ComposerPhotoStrip::Source::Camera:
        openCamera();
        break;
    case ComposerPhotoStrip::Source::Album:
        strip_->openAlbum(*presenter(), this);
        break;
    case ComposerPhotoStrip::Source::None:
        break;
    }
}

// Prefers the root controller of the app, then the parent, then this screen itself, so the result
// is never null.
qvs::ViewController* QVSOprInfoStepTwoController::presenter() {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->rootViewController) return app->rootViewController.get();
    return parentViewController() ? parentViewController() : this;
}

void QVSOprInfoStepTwoController::openCamera() {
    // The camera can answer after this screen has gone, so its callback holds the screen weakly
    // and does nothing if it no longer exists.
    std::weak_ptr<QVSOprInfoStepTwoController> weak = sharedAs<QVSOprInfoStepTwoController>();
    strip_->openCamera(*presenter(), [weak](const QVSImagePickerInfo& info) {
        if (auto self = weak.lock()) self->imageDidFinishEditCallBack(info);
    });
}

void QVSOprInfoStepTwoController::imageDidFinishEditCallBack(const QVSImagePickerInfo& info) {
    if (strip_->append(info.pickerImgBean)) photosChanged();
    // Runs whether or not the strip took the picture, so the camera closes in both cases.
    if (auto* shown = presenter(); shown && shown->presentedViewController()) shown->dismissViewController(true);
}

void QVSOprInfoStepTwoController::finishSelectedImages(const QVSPickerImages& images) {
    // The selection is what the strip shows after the present photos: a pick the album could
    // not prepare leaves the selection too, and an emptied selection empties the added photos.
    strip_->replaceWith(images);
    // Called without testing for a difference: confirming the same selection again also drops the
    // uploaded answers.
    photosChanged();
}

// ---- Leaving ----

void QVSOprInfoStepTwoController::skipButtonOnClick() {
    // postBean->jusnowOprImg is left as it was; only sendClick() fills it from the strip.
    pushSendingRecordPage(*this, postBean, kSendRecordAndOperation);
}

// Stores the strip's pictures in the bean, then either sends the update from this screen or opens
// the record page.
void QVSOprInfoStepTwoController::sendClick() {
    auto images = std::make_shared<std::vector<qvs::ImagePtr>>();
    for (const auto& image : strip_->bigPics()) {
        if (static_cast<long>(images->size()) >= kMaxPhotos) break;
        // A present photo may have an address but no loaded picture, and such entries are left
        // out. A strip of A, none, B gives a list of A, B, so positions in this list do not match
        // those in the strip.
        if (image) images->push_back(image);
    }
    postBean->jusnowOprImg = images;
    if (isUpdateInfo) {
        sendUpdate();
        return;
    }
    pushSendingRecordPage(*this, postBean, isNewRecord ? kSendRecordOnly : kSendRecordAndOperation);
}

// While an update is being sent, leaving needs a confirmation; otherwise the screen closes at
// once.
void QVSOprInfoStepTwoController::backAction() {
    if (postBean && postBean->isSending) {
        // The sending message has no button of its own and is closed here to make room for the
        // question. The index -1 stands for no button.
        if (sendingALertView_ && sendingALertView_->isVisible()) sendingALertView_->dismissWithClickedButtonIndex(-1, false);
        question_ = std::make_shared<qvs::AlertView>("提示", kLeaveMessage, this, std::string("继续等待"),
                                                     std::vector<std::string>{"狠心离开"});
        question_->setTag(LeaveAlert);
        question_->show();
        // Tells showSendFailed() that a question is already open, so that it does not put its own
        // over it.
        isAlerting_ = true;
        return;
    }
    goback();
}

void QVSOprInfoStepTwoController::leave() {
    // Calls goback() rather than backAction(), which would ask the same question again as long as
    // isSending was set.
    postBean->isSending = false;
    goback();
}

// The tag tells which alert was answered. Index 0 is the cancel title and index 1 the first of the
// other titles. After a failure 0 sends again and 1 leaves; for the leave question 1 leaves and 0
// only closes it.
void QVSOprInfoStepTwoController::alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) {
    if (alert.tag() == SendingAlert) return;
    isAlerting_ = false;
    if (alert.tag() == SendFailedAlert) {
        if (buttonIndex == 0)
            sendUpdate();
        else if (buttonIndex == 1)
            leave();
    } else if (alert.tag() == LeaveAlert && buttonIndex == 1) {
        leave();
    }
}

// ---- Sending the update ----

void QVSOprInfoStepTwoController::sendUpdate() {
    // Covers the upload and the update that follows it. Both outcomes end it, in updateSucceeded()
    // and in showSendFailed().
    sending_ = qvs::BackgroundTask::begin();
    postBean->isSending = true;
    // Made once and shown again for a resend. It has neither delegate nor buttons, so it stays
    // until the code dismisses it.
    if (!sendingALertView_) {
        sendingALertView_ = std::make_shared<qvs::AlertView>("提示", kSendingMessage, nullptr, std::nullopt,
                                                             std::vector<std::string>{});
        sendingALertView_->setTag(SendingAlert);
    }
    if (!sendingALertView_->isVisible()) sendingALertView_->show();
    // One answer slot per photo of the strip; a present photo without its image goes out by
    // its address as it is, the others are uploaded (the ones answered before are kept).
    const auto& urls = strip_->urls();
    const auto& images = strip_->bigPics();
    // The sizes differ on a first send or after photosChanged(), and the slots are then built
    // anew. For a picture, a present photo with only an address and another picture, slot 1 gets
    // the address and slots 0 and 2 stay empty. On a resend the sizes match and the filled slots
    // are kept.
    if (sentPhotos_.size() != images.size()) {
        sentPhotos_.assign(images.size(), std::nullopt);
        for (std::size_t i = 0; i < images.size(); ++i)
            if (!images[i] && urls[i]) sentPhotos_[i] = json{{"url", *urls[i]}, {"w", 0}, {"h", 0}};
    }
    uploadRemaining();
}

// Collects the photos whose slot is still empty and uploads them as one batch. It relies on
// sendUpdate() having made as many slots as there are pictures.
void QVSOprInfoStepTwoController::uploadRemaining() {
    // Holds the strip position of each uploaded picture. If slots 0 and 2 are empty, waiting is 0,
    // 2 and the second answer goes to slot 2. If only the first answer arrives before a failure,
    // the resend uploads slot 2 alone.
    std::vector<std::size_t> waiting;
    QVSPhotoList images;
    const auto& pictures = strip_->bigPics();
    for (std::size_t i = 0; i < pictures.size() && i < static_cast<std::size_t>(kMaxPhotos); ++i) {
        if (sentPhotos_[i] || !pictures[i]) continue;
        waiting.push_back(i);
        images.push_back(pictures[i]);
    }
    // Nothing is left to upload when the strip is empty or every photo already has its answer, so
    // the update is posted directly.
    if (images.empty()) {
        sendOperationUpdate();
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // Answers land in the slots of the photos they belong to, also those of a batch that
    // stopped part way, so a resend uploads only what is still missing.
    auto keep = [this, waiting](const json& results) {
        if (!results.is_array()) return;
        // The slots go when the photos change; an answer for a photo no longer there is dropped.
        for (std::size_t k = 0; k < results.size() && k < waiting.size(); ++k)
            if (waiting[k] < sentPhotos_.size()) sentPhotos_[waiting[k]] = results[k];
    };
    QVSPhotoBiz::shareInstance().uploadPhotos(
        images,
        [this, alive, keep](long, const json& results) {
            // Has to come before keep(), which writes to members through the plain pointer.
            if (alive.expired()) return;
            keep(results);
            sendOperationUpdate();
        },
        [this, alive, keep](long, const json& results) {
            if (alive.expired()) return;
            // What was answered before the failure is stored first, so that a resend can build on
            // it.
            keep(results);
            showSendFailed();
        });
}

// Gathers the photo answers in strip order, leaving out empty slots, and posts them with hospital,
// doctor and price. An empty strip sends an empty array, not a missing key.
void QVSOprInfoStepTwoController::sendOperationUpdate() {
    json photoes = json::array();
    for (std::size_t i = 0; i < sentPhotos_.size() && i < static_cast<std::size_t>(kMaxPhotos); ++i)
        if (sentPhotos_[i]) photoes.push_back(*sentPhotos_[i]);
    // The bean's hospital and doctor take precedence over the typed names, which serve only when
    // the bean has no such object. The keys are passed on exactly as spelled here, beforePhotoes
    // included.
    json body = {
        {"hospital", stepTwoPart(postBean->hospitalBean, &QVSHospitalBean::hospitalId, &QVSHospitalBean::hospitalName,
                                 postBean->hospital, "hospitalId", "hospitalName")},
        {"doctor", stepTwoPart(postBean->doctorBean, &QVSDoctorBean::doctorId, &QVSDoctorBean::doctorName,
                               stepTwoHasText(postBean->doctorName) ? postBean->doctorName : std::nullopt, "doctorId",
                               "doctorName")},
        {"price", static_cast<double>(postBean->price)},
        {"beforePhotoes", photoes}};
    std::weak_ptr<bool> alive = alive_;
    QVSLiveBiz::shareInstance().updateLive8Operation(
        body, postBean->gid,
        [this, alive](long, const json* obj) {
            if (alive.expired()) return;
            // An answer without a body becomes a null json, which updateSucceeded() turns back
            // into a null pointer.
            updateSucceeded(obj ? *obj : json());
        },
        [this, alive](long, const auto&) {
            if (alive.expired()) return;
            showSendFailed();
        });
}

// Ends the sending state first, then builds a head from the bean and the answer and opens the
// series page with it.
void QVSOprInfoStepTwoController::updateSucceeded(const json& obj) {
    sending_.end();
    if (sendingALertView_ && sendingALertView_->isVisible()) sendingALertView_->dismissWithClickedButtonIndex(-1, false);
    postBean->isSending = false;
    auto head = std::make_shared<QVSLiveSerieHeadBean>();
    // Comes before the assignments, so it cannot overwrite the values set below.
    head->initWithDic(nullptr);
    head->userInfo = QVSUserDataCenter::shareInstance().getCurrentUser();
    head->gid = postBean->gid;
    head->aid = postBean->aid;
    head->title = postBean->postTitle;
    // The day is taken over only when it is present and can be read as a date; otherwise the head
    // keeps the value it had.
    if (postBean->operationTime)
        if (auto day = DateExtension::dateWithString(*postBean->operationTime))
            head->operationTime = static_cast<long>(qvs::secondsSince1970(*day));
    // The head gets its own copy of the list, and the page gets another one below, so adding or
    // removing entries in one does not change the bean's list.
    head->items = postBean->releateItems ? std::make_shared<QVSItemList::element_type>(*postBean->releateItems)
                                         : nullptr;
    // The answer is applied last, on top of the values copied from the bean.
    head->refreshDataFromOprInfo(obj.is_null() ? nullptr : &obj);
    auto& seriePage = DiaryListSupport::pendingScreens().seriePage;
    // Without an installed opener the screen simply stays; the update has already been sent by
    // then.
    if (!seriePage) return;
    QVSItemList items = postBean->releateItems
                            ? std::make_shared<QVSItemList::element_type>(*postBean->releateItems)
                            : nullptr;
    DiaryListSupport::pushOnRoot(*this, seriePage(head, {}, items, 2, true));
}

// Reached from a failed upload as well as from a failed update. isSending stays set: sending again
// needs it, and leave() clears it when the user gives up.
void QVSOprInfoStepTwoController::showSendFailed() {
    sending_.end();
    if (sendingALertView_ && sendingALertView_->isVisible()) sendingALertView_->dismissWithClickedButtonIndex(-1, false);
    if (isAlerting_) return;
    // The order of the titles has to match alertViewClickedButtonAtIndex(), where 0 sends again
    // and 1 leaves.
    question_ = std::make_shared<qvs::AlertView>("提示", kSendFailedMessage, this, std::string("重新发布"),
                                                 std::vector<std::string>{"删除不发了"});
    question_->setTag(SendFailedAlert);
    question_->show();
    isAlerting_ = true;
}
