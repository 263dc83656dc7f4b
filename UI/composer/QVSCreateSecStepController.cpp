/*
 * Runs the composer page where a diary record gets its photos, day, pain level and text, then
 * fills the shared bean and pushes the next page. Photo changes pass through reloadStrip, where
 * photoDateRule picks the record's day from the photos' days and updateDaysLabel checks and shows
 * it; a day picked by hand goes straight to updateDaysLabel. Two day lists run beside the photo
 * strip: markDates_ in strip order, so an index finds its photo's day, and createDates_ sorted for
 * the choice. The bean and isToNewRecord have to be set before viewDidLoad, and sendClick refuses
 * to go on until all four inputs are there.
 */
#include "UI/composer/QVSCreateSecStepController.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountForm.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/composer/ComposerDays.h"
#include "UI/composer/QVSDayPickerSheet.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/composer/QVSOperationInfoViewController.h"
#include "UI/composer/QVSPainSelectCell.h"
#include "UI/composer/QVSPostSelectOneViewController.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/StringExtension.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/panels/AlertView.h"

using qvs::Rect;

namespace {
// The layout is in points. Most names ending in Right are distances from the right edge to a
// label's left side, so those labels follow the view's width: at a width of 320 the hint starts at
// 320 - 80 = 240.
constexpr double kSecStepFont = 15.5;
constexpr double kSecStepBackX = 10;
constexpr double kSecStepBackY = 27;
constexpr double kSecStepBackSize = 30;
constexpr double kSecStepSendWidth = 32;
constexpr double kSecStepBarRight = 9;
constexpr double kSecStepRowLeft = 15.5;
constexpr double kSecStepRowTop = 16.5;
constexpr double kSecStepLabelWidth = 65.5;
constexpr double kSecStepLabelHeight = 16;
constexpr double kSecStepPainLabelGap = 32;
constexpr double kSecStepHintWidth = 49;
constexpr double kSecStepHintRight = 80;
constexpr double kSecStepDaysRight = 96;
constexpr double kSecStepValueWidth = 98.5;
constexpr double kSecStepArrowGap = 3.5;
constexpr double kSecStepArrowTop = 15.5;
constexpr double kSecStepArrowStep = 30;
constexpr double kSecStepIconLeft = 130.5;
constexpr double kSecStepIconStep = 17;
constexpr double kSecStepIconSize = 17;
constexpr double kSecStepUnderMiddle = 15;
constexpr double kSecStepLevelWidth = 66.5;
constexpr double kSecStepLevelRight = 95.5;
constexpr double kSecStepTextLeft = 16;
constexpr double kSecStepTextGap = 12.5;
constexpr double kSecStepTextHeight = 144;
constexpr double kSecStepBarInset = 66;
constexpr std::uint32_t kSecStepHintColor = 0xd4d4d4;
constexpr std::uint32_t kSecStepDaysColor = 0x585858;

std::shared_ptr<qvs::Label> secStepLabel(const Rect& frame, const std::string& text, std::uint32_t color = 0x000000) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(kSecStepFont));
    label->setTextColor(ColorExtension::fromHexValue(color));
    label->setText(text);
    return label;
}

std::shared_ptr<qvs::ImageView> secStepArrow(const Rect& frame) {
    auto arrow = std::make_shared<qvs::ImageView>(qvs::Image::named("arrows.png"));
    arrow->setFrame(frame);
    return arrow;
}
}  // namespace

QVSCreateSecStepController::QVSCreateSecStepController() = default;

QVSCreateSecStepController::~QVSCreateSecStepController() {
    // The text view is shared and may outlive this controller, so its plain pointer back to it is
    // cleared here. It is null when the view never loaded.
    if (textView_) textView_->setDelegate(nullptr);
}

// Registers the two factories through which the diary screens open a composer without including
// its header. It has to run before either opener is used.
void QVSCreateSecStepController::installOpeners() {
    auto& screens = DiaryListSupport::pendingScreens();
    screens.newDiaryComposer = [] {
        return std::static_pointer_cast<qvs::ViewController>(std::make_shared<QVSPostSelectOneViewController>());
    };
    screens.addRecordComposer = [](std::shared_ptr<QVSLivePostBean> diary) {
        auto composer = std::make_shared<QVSCreateSecStepController>();
        // Both values go in before the screen is shown, because viewDidLoad takes its title from
        // isToNewRecord and would replace a null bean with an empty one.
        composer->setBean(std::move(diary));
        composer->setIsToNewRecord(true);
        return std::static_pointer_cast<qvs::ViewController>(composer);
    };
}

void QVSCreateSecStepController::viewDidLoad() {
    // Later code dereferences the bean without a check, so a composer opened without one starts on
    // an empty bean.
    if (!bean) bean = std::make_shared<QVSLivePostBean>();
    view()->setClipsToBounds(true);
    naviTitle = std::string(isToNewRecord ? "添加新记录" : "记录新手术(2/2)");
    const double width = view()->bounds().width();
    sendButton_ = QVSAccountForm::makeBarButton("发布", kSecStepSendWidth);
    sendButton_->setFrame({width - kSecStepBarRight - kSecStepSendWidth, 0, kSecStepSendWidth, navigationBarHeight()});
    sendButton_->addTarget(this, [this](qvs::Control&) { sendClick(); }, qvs::ControlEvent::TouchUpInside);
    rightView = sendButton_;
    backBtn = DiaryListSupport::makeBackButton(*this);

    QVSBasicViewController::viewDidLoad();
    view()->setBackgroundColor(qvs::Color::whiteColor());
    // The page fills the whole view and is built before the bar is added. The bar's title and back
    // button can only be styled after addNavigationBar, which is why those lines come last.
    buildPage();
    addNavigationBar();
    navigationBar->titleView()->setFont(qvs::Font::systemFont(18));
    navigationBar->titleView()->setTextColor(qvs::Color::whiteColor());
    navigationBar->backBtn()->setFrame({kSecStepBackX, kSecStepBackY, kSecStepBackSize, kSecStepBackSize});

    dateSheet_ = QVSDayPickerSheet::installIn(*view(), pickerBackgroudView_);
    // A day picked by hand replaces the one derived from the photos and holds until the photos
    // next change, when reloadStrip derives it again. updateDaysLabel runs last because it may
    // refuse the day and clear what was just shown.
    dateSheet_->onPick = [this](qvs::Date picked) {
        selectDate_ = ComposerDays::dayOf(picked);
        dateHint_->setHidden(true);
        dateValue_->setText(ComposerDays::dayText(*selectDate_));
        setDateValueShown(true);
        updateDaysLabel();
    };

    // -1 means no pain level chosen yet, which sendClick tests for, so 0 stays usable as a real
    // level. A level that came in with the caller's bean is dropped too, and the user has to
    // choose afresh.
    bean->painLevel = -1;
}

void QVSCreateSecStepController::viewWillDisappear(bool animated) {
    // Leaving by the back button (or covering the screen) takes the keyboard away first.
    if (textView_ && textView_->isEditing()) textView_->resignFirstResponder();
    QVSBasicViewController::viewWillDisappear(animated);
}

// ---- Page ----

void QVSCreateSecStepController::buildPage() {
    const Rect bounds = view()->bounds();
    pageScroll_ = std::make_shared<qvs::ScrollView>(bounds);
    QVSAccountForm::setPatternBackground(*pageScroll_);
    // The content is exactly as large as the view, so there is nothing to scroll to; scrolling is
    // turned on only while the text is being edited.
    pageScroll_->setScrollEnabled(false);
    pageScroll_->setContentSize(bounds.size);
    view()->addSubview(pageScroll_);

    strip_ = std::make_unique<ComposerPhotoStrip>(bounds.width(), ComposerPhotoStrip::Look{kTileLeft, "cancel2.png"});
    strip_->onAdd = [this] { addPicClick(); };
    strip_->onDelete = [this](long index) { deletePic(index); };
    pageScroll_->addSubview(strip_->view());

    // Each block is placed from the bottom of the one above, so a change to the tile or choice box
    // height moves everything below it.
    const double choiceTop = ComposerPhotoStrip::kTileTop + ComposerPhotoStrip::kTile + kChoiceGap;
    buildChoiceBox(choiceTop);
    buildTextBox(choiceTop + kChoiceHeight);
}

// Builds one box with two rows, the date in the upper half and pain in the lower. Each row starts
// with its hint visible and its value labels hidden; reloadStrip and painDidSelectCallBack swap
// them once there is a value.
void QVSCreateSecStepController::buildChoiceBox(double top) {
    const double width = view()->bounds().width();
    choiceBox_ = QVSAccountForm::makeInputBox(top, width, kChoiceHeight, kSecStepRowLeft);
    pageScroll_->addSubview(choiceBox_);

    const double hintX = width - kSecStepHintRight;
    const double middle = kChoiceHeight / 2;
    choiceBox_->addSubview(secStepLabel({kSecStepRowLeft, kSecStepRowTop, kSecStepLabelWidth, kSecStepLabelHeight}, "照片日期"));
    dateHint_ = secStepLabel({hintX, kSecStepRowTop, kSecStepHintWidth, kSecStepLabelHeight}, "请选择", kSecStepHintColor);
    choiceBox_->addSubview(dateHint_);
    dateValue_ = secStepLabel({kDateValueLeft, kSecStepRowTop, kSecStepValueWidth, kSecStepLabelHeight}, "");
    dateValue_->setTextAlignment(qvs::TextAlignment::Right);
    dateValue_->setHidden(true);
    choiceBox_->addSubview(dateValue_);
    daysLabel_ = secStepLabel({width - kSecStepDaysRight, kSecStepRowTop, kDaysWidth, kSecStepLabelHeight}, "(术后当天)",
                              kSecStepDaysColor);
    daysLabel_->setAdjustsFontSizeToFitWidth(true);
    daysLabel_->setHidden(true);
    choiceBox_->addSubview(daysLabel_);
    // Both arrows share this x. At a width of 320 the hint starts at 240, so the arrow starts at
    // 240 + 49 + 3.5 = 292.5 and ends at 309.5.
    const double arrowX = hintX + kSecStepHintWidth + kSecStepArrowGap;
    choiceBox_->addSubview(secStepArrow({arrowX, kSecStepArrowTop, kSecStepIconSize, kSecStepIconSize}));

    // The pain row's y is counted down from the date row: 16.5 + 16 + 32 = 64.5 for its label, and
    // 15.5 + 17 + 30 = 62.5 for its arrow further down.
    const double painTop = kSecStepRowTop + kSecStepLabelHeight + kSecStepPainLabelGap;
    choiceBox_->addSubview(secStepLabel({kSecStepRowLeft, painTop, kSecStepLabelWidth, kSecStepLabelHeight}, "疼痛感"));
    painHint_ = secStepLabel({hintX, painTop, kSecStepHintWidth, kSecStepLabelHeight}, "请选择", kSecStepHintColor);
    choiceBox_->addSubview(painHint_);
    // The step equals the icon width, so the icons touch: they start at 130.5, 147.5, 164.5 and so
    // on. They are kept in painIcons_ for showLevel to redraw when a level is chosen.
    for (std::size_t i = 0; i < painIcons_.size(); ++i) {
        auto icon = std::make_shared<qvs::ImageView>(qvs::Image::named(QVSPainSelectCell::kEmptyPicture));
        icon->setFrame({kSecStepIconLeft + kSecStepIconStep * static_cast<double>(i), middle + kSecStepUnderMiddle,
                        kSecStepIconSize, kSecStepIconSize});
        icon->setHidden(true);
        choiceBox_->addSubview(icon);
        painIcons_[i] = icon;
    }
    painTitle_ = secStepLabel({width - kSecStepLevelRight, middle + kSecStepUnderMiddle, kSecStepLevelWidth,
                               kSecStepLabelHeight}, "");
    painTitle_->setHidden(true);
    choiceBox_->addSubview(painTitle_);
    const double painArrowTop = kSecStepArrowTop + kSecStepIconSize + kSecStepArrowStep;
    choiceBox_->addSubview(secStepArrow({arrowX, painArrowTop, kSecStepIconSize, kSecStepIconSize}));

    // One recognizer serves both rows. The tap's y is measured inside the box, which is what
    // choiceBoxTapped compares with half the box's height.
    auto tap = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer& recognizer) {
        choiceBoxTapped(recognizer.locationInView(choiceBox_.get()).y);
    });
    choiceBox_->addGestureRecognizer(tap);
}

void QVSCreateSecStepController::buildTextBox(double choiceBottom) {
    const double width = view()->bounds().width();
    textBox_ = QVSAccountForm::makeInputBox(choiceBottom + kTextBoxGap, width, kTextBoxHeight, -1);
    pageScroll_->addSubview(textBox_);
    textView_ = std::make_shared<qvs::TextView>(
        Rect{kSecStepTextLeft, choiceBottom + kSecStepTextGap, width - 2 * kSecStepTextLeft, kSecStepTextHeight});
    textView_->setBackgroundColor(qvs::Color::whiteColor());
    textView_->setFont(qvs::Font::systemFont(kSecStepFont));
    textView_->setReturnKeyType(qvs::ReturnKeyType::Done);
    textView_->setPlaceholder(kPlaceholder);
    textView_->setDelegate(this);
    // The text view is a sibling of its box, not a child, and is added after it so that it is
    // drawn on top.
    pageScroll_->addSubview(textView_);
}

void QVSCreateSecStepController::choiceBoxTapped(double y) {
    // A tap exactly on the middle line counts as the date row.
    if (y <= choiceBox_->bounds().height() / 2)
        openDatePanel();
    else
        openPainChooser();
}

// ---- Photos ----

void QVSCreateSecStepController::addPicClick() { sheet_ = ComposerPhotoStrip::showSourceSheet(*view(), this); }

void QVSCreateSecStepController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    switch (ComposerPhotoStrip::sourceAt(sheet, buttonIndex)) {
    case ComposerPhotoStrip::Source::Camera:
        openCamera();
        break;
    case ComposerPhotoStrip::Source::Album:
        strip_->openAlbum(*this, this);
        break;
    case ComposerPhotoStrip::Source::None:
        break;
    }
}

void QVSCreateSecStepController::openCamera() {
    // The camera may answer after this screen has been popped, so the callback holds it weakly and
    // does nothing once it is gone.
    std::weak_ptr<QVSCreateSecStepController> weak = sharedAs<QVSCreateSecStepController>();
    strip_->openCamera(*this, [weak](const QVSImagePickerInfo& info) {
        if (auto self = weak.lock()) self->imageDidFinishEditCallBack(info);
    });
}

void QVSCreateSecStepController::imageDidFinishEditCallBack(const QVSImagePickerInfo& info) {
    strip_->stopWaitingForCamera();
    // A day is added only when the strip took the photo; otherwise the day lists would be longer
    // than the strip and deletePic would look up the wrong day. A camera photo counts as taken
    // today. The presented screen is dismissed in either case.
    if (strip_->append(info.pickerImgBean)) {
        addDay(ComposerDays::dayOf(DateExtension::now()));
        std::sort(createDates_.begin(), createDates_.end());
        reloadStrip();
    }
    if (presentedViewController()) dismissViewController(true);
}

// Adds one photo's day to both lists. markDates_ must keep the strip's order, so only createDates_
// may be sorted, and the caller does that once it has added its days.
void QVSCreateSecStepController::addDay(qvs::Date day) {
    markDates_.push_back(day);
    createDates_.push_back(day);
}

void QVSCreateSecStepController::finishSelectedImages(const QVSPickerImages& images) {
    // The strip keeps only photos it can show and send, so the days follow what it kept; an
    // emptied selection empties the strip and every list, so no hidden photo is ever sent.
    const auto kept = strip_->replaceWith(images);
    // The selection replaces the earlier one instead of adding to it, so both lists are rebuilt
    // from nothing in the order of the kept photos.
    markDates_.clear();
    createDates_.clear();
    for (const auto& photo : kept) {
        std::optional<qvs::Date> taken;
        if (photo->createDate) {
            // The whole string is tried as a date with time first, then its first ten characters,
            // the length of a date such as 2016-05-01. A shorter string is passed whole, and a
            // photo with no readable date counts as taken today.
            taken = DateExtension::stringToDate(*photo->createDate);
            if (!taken) taken = DateExtension::dateWithString(photo->createDate->substr(0, 10));
        }
        addDay(ComposerDays::dayOf(taken.value_or(DateExtension::now())));
    }
    std::sort(createDates_.begin(), createDates_.end());
    reloadStrip();
}

void QVSCreateSecStepController::deletePic(long index) {
    if (index < 0 || index >= static_cast<long>(markDates_.size())) return;
    // The day is copied before anything is removed, and the lists change only after the strip has
    // agreed to the removal, so all three stay the same length.
    const qvs::Date day = markDates_[static_cast<std::size_t>(index)];
    if (!strip_->remove(index)) return;
    markDates_.erase(markDates_.begin() + index);
    // Equal days are interchangeable here, so removing the first match is enough, and it leaves
    // the list sorted: 1, 1, 3 without one photo of day 1 becomes 1, 3.
    if (auto same = std::find(createDates_.begin(), createDates_.end(), day); same != createDates_.end())
        createDates_.erase(same);
    reloadStrip();
}

void QVSCreateSecStepController::reloadStrip() {
    strip_->reload();
    // Without photos there is no day to derive, so the date row goes back to its hint.
    if (strip_->count() == 0) {
        dateHint_->setHidden(false);
        dateValue_->setText("");
        dateValue_->setHidden(true);
        daysLabel_->setText("");
        daysLabel_->setHidden(true);
        return;
    }
    dateHint_->setHidden(true);
    // photoDateRule sets selectDate_ as well as returning its text, so it has to run before
    // updateDaysLabel. When it refuses the day it has already cleared selectDate_, so
    // updateDaysLabel just empties the row and the user sees one message, not two.
    dateValue_->setText(photoDateRule());
    dateValue_->setHidden(false);
    updateDaysLabel();
}

// ---- The record's day ----

const char* QVSCreateSecStepController::refusalFor(qvs::Date day) {
    // Returns the message for a day that cannot be used, or null when it can. Without a readable
    // operation day there is nothing to compare with, and every day passes.
    const auto operation = ComposerDays::dayFromText(bean->operationTime);
    if (!operation) return nullptr;
    // The count is negative before the operation. With the operation on May 10 and today May 12,
    // May 9 gives -1 and is too early, May 10 to 12 pass, and May 13 is one day past today and too
    // late.
    const long fromOperation = ComposerDays::calendarDaysBetween(*operation, day);
    if (fromOperation < 0) return kTooEarly;
    // The operation day itself passes before today is looked at, so it is accepted even when it
    // lies in the future.
    if (fromOperation == 0) return nullptr;
    // Today is read afresh: a composer left open over midnight accepts the new day.
    if (ComposerDays::calendarDaysBetween(DateExtension::now(), day) > 0) return kTooLate;
    return nullptr;
}

std::string QVSCreateSecStepController::photoDateRule() {
    // Picks the day on which most of the photos were taken. Days are counted by their text, so
    // photos of one calendar day fall together.
    std::map<std::string, long> counts;
    for (const auto& day : createDates_) ++counts[ComposerDays::dayText(day)];
    long best = 0;
    std::optional<qvs::Date> chosen;
    for (const auto& day : createDates_) {
        const long count = counts[ComposerDays::dayText(day)];
        // With >= on an ascending list a tie goes to the latest day: 1, 1, 3, 3 gives 3, while 1,
        // 1, 3 gives 1. This is why createDates_ has to be sorted before reloadStrip is called.
        if (count >= best) {
            best = count;
            chosen = day;
        }
    }
    selectDate_ = chosen;
    if (!selectDate_) return "";
    if (const char* refusal = refusalFor(*selectDate_)) {
        selectDate_.reset();
        toast(refusal);
        return "";
    }
    return ComposerDays::dayText(*selectDate_);
}

void QVSCreateSecStepController::updateDaysLabel() {
    if (selectDate_) {
        if (const char* refusal = refusalFor(*selectDate_)) {
            // A day outside the operation day to today cannot be sent: it is cleared.
            selectDate_.reset();
            alert_ = std::make_shared<qvs::AlertView>("提示", refusal, nullptr, std::string("确定"),
                                                      std::vector<std::string>{});
            alert_->show();
        }
    }
    if (!selectDate_) {
        dateValue_->setText("");
        daysLabel_->setText("");
        daysLabel_->setHidden(true);
        setDateValueShown(false);
        return;
    }
    const auto operation = ComposerDays::dayFromText(bean->operationTime);
    // Without an operation day the count is taken as 0, but isToday_ stays false because nothing
    // shows that this is the day of the operation.
    const long days = operation ? ComposerDays::calendarDaysBetween(*operation, *selectDate_) : 0;
    isToday_ = operation && days == 0;
    // The longest text just fits: 11 bytes of UTF-8 text and brackets, up to 20 for a 64-bit
    // number and one for the terminator make 32. A longer wording needs a larger buffer.
    char text[32];
    if (days == 0)
        std::snprintf(text, sizeof text, "(术后当天)");
    else
        std::snprintf(text, sizeof text, "(术后%ld天)", days);
    daysLabel_->setText(text);
    daysLabel_->setHidden(false);
    setDateValueShown(true);
    // The label counts from 0 and the title from 1. A record two days after the operation shows 2
    // in the label and becomes day 3 in the title that sendClick builds.
    afterOprDay_ = days + 1;
}

void QVSCreateSecStepController::setDateValueShown(bool withDays) {
    Rect frame = dateValue_->frame();
    // With no days label beside it, the date moves right by that label's width and takes its
    // place.
    dateValue_->setFrame({withDays ? kDateValueLeft : kDateValueLeft + kDaysWidth, frame.y(), frame.width(), frame.height()});
}

void QVSCreateSecStepController::openDatePanel() {
    if (textView_->isEditing()) textView_->resignFirstResponder();
    // The sheet opens on the record's current day; with none set, it keeps the day it was last on.
    if (selectDate_) dateSheet_->showDay(*selectDate_);
    dateSheet_->show();
}

// ---- Pain ----

void QVSCreateSecStepController::openPainChooser() {
    if (textView_->isEditing()) textView_->resignFirstResponder();
    auto chooser = std::make_shared<QVSPainSelectViewController>();
    // The chooser answers through performPainSelector with the selector name given here, so the
    // two must match or the choice is ignored.
    chooser->recevier = sharedAs<QVSCreateSecStepController>();
    chooser->didSelectPain = kPainSelector;
    DiaryListSupport::pushOnRoot(*this, chooser);
}

void QVSCreateSecStepController::performPainSelector(std::string_view selector, const nlohmann::json& row) {
    if (selector == kPainSelector) painDidSelectCallBack(row);
}

void QVSCreateSecStepController::painDidSelectCallBack(const nlohmann::json& row) {
    if (!row.is_object()) return;
    const auto level = row.find(QVSPainSelectViewController::kLevelKey);
    const auto title = row.find(QVSPainSelectViewController::kTitleKey);
    // A row without a numeric level is dropped before anything is changed, so the earlier choice
    // stays whole. A missing title only leaves the label empty.
    if (level == row.end() || !level->is_number()) return;
    const std::string titleText = title != row.end() && title->is_string() ? title->get<std::string>() : "";
    painHint_->setHidden(true);
    painTitle_->setText(titleText);
    painTitle_->setHidden(false);
    bean->painLevel = level->get<long>();
    bean->postDescrition = titleText;
    for (const auto& icon : painIcons_) icon->setHidden(false);
    QVSPainSelectCell::showLevel(painIcons_, bean->painLevel);
}

// ---- Text ----

bool QVSCreateSecStepController::textViewShouldBeginEditing(qvs::TextView& view) {
    // The lift brings the text box's top to 66 below the top of the view. If the box starts at
    // 300, the lift is 234 and 300 - 234 = 66.
    const double lift = choiceBox_->frame().maxY() + kTextBoxGap - kSecStepBarInset;
    // The content grows by exactly the lift, which makes the lift the furthest offset the page can
    // scroll to. It has to be set before the offset, since the original content leaves no room to
    // scroll.
    pageScroll_->setContentSize({pageScroll_->bounds().width(), this->view()->bounds().height() + lift});
    pageScroll_->setScrollEnabled(true);
    pageScroll_->setContentOffset({0, lift}, true);
    // The range is counted in UTF-16 units, not bytes: a character such as 天 is three bytes but
    // one unit. An empty range at the end brings the end of the text into view.
    if (view.hasText()) view.scrollRangeToVisible({qvs::utf16::length(view.text()), 0});
    return true;
}

bool QVSCreateSecStepController::textViewShouldChangeTextInRange(qvs::TextView& view, qvs::TextRange,
                                                                std::string_view replacement) {
    // The return key ends editing: the record's text holds no typed line breaks.
    if (replacement == "\n") {
        // Only a replacement that is exactly one line break counts as the return key; pasted text
        // with breaks inside it goes through.
        view.resignFirstResponder();
        return false;
    }
    return true;
}

void QVSCreateSecStepController::textViewDidChange(qvs::TextView& view) {
    textPin_.follow(view, kPinThreshold, ComposerTextPin::Under::Keep);
}

void QVSCreateSecStepController::textViewDidEndEditing(qvs::TextView&) {
    // The content keeps its enlarged size, but with scrolling off again the user cannot drag into
    // the extra room. The next edit sets the size anew.
    pageScroll_->setScrollEnabled(false);
    pageScroll_->setContentOffset({0, -navigationBarHeight()}, true);
}

// ---- 发布 ----

void QVSCreateSecStepController::toast(const std::string& text) { QVSAccountForm::showWarningAlertView(text, view().get()); }

void QVSCreateSecStepController::sendClick() {
    const std::string text = textView_->text();
    // The checks follow the page from top to bottom and only the first gap is reported. Trimming
    // is for the test alone, so text of nothing but blanks is refused, while accepted text is sent
    // with its blanks kept.
    const char* missing = bigPics().empty()                           ? kNoPhoto
                          : !selectDate_                              ? kNoDay
                          : bean->painLevel == -1                     ? kNoPain
                          : StringExtension::trim(text).empty()       ? kNoText
                                                                      : nullptr;
    if (missing) {
        toast(missing);
        return;
    }
    if (textView_->isEditing()) textView_->resignFirstResponder();
    bean->recordDate = ComposerDays::dayText(*selectDate_);
    bean->content = text;
    bean->isJustnowSend = true;
    // The bean gets its own list, so later changes to the strip do not alter it; the images
    // themselves are shared.
    bean->jusnowContentPics = std::make_shared<std::vector<qvs::ImagePtr>>(bigPics());
    bean->isToday = isToday_;
    if (afterOprDay_ > 0 && bean->postTitle && !bean->postTitle->empty()) {
        std::string title = *bean->postTitle;
        // An earlier day count is cut off before the new one is added, so sending again after
        // coming back does not pile them up: a title ending in 第3天 ends in 第5天 when the count is
        // now 5. The cut is at the first 第, wherever it stands in the title.
        if (auto cut = title.find("第"); cut != std::string::npos) title.resize(cut);
        bean->postTitle = title + "第" + std::to_string(afterOprDay_) + "天";
    }
    bean->createTime = static_cast<long>(DateExtension::timeStamp());

    std::shared_ptr<qvs::ViewController> next;
    // A record added to an existing diary goes straight to the detail page, marked as a post to
    // send, while a new diary goes on to the operation form. Both get this same bean, not a copy.
    if (isToNewRecord) {
        auto page = std::make_shared<QVSLiveDetailViewController>();
        page->isSendPost = true;
        page->sendPostType = 2;
        page->postBean = bean;
        next = page;
    } else {
        auto form = std::make_shared<QVSOperationInfoViewController>();
        form->isNewRecord = false;
        form->postBean = bean;
        next = form;
    }
    DiaryListSupport::pushOnRoot(*this, next);
}
