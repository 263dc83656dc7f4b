/*
 * Runs a text editor whose layout, keyboard, limit and checks follow from inputType. After
 * viewDidLoad has built the screen, an edit passes textViewShouldChangeTextInRange, which accepts
 * or refuses it, then textViewDidChange, which updates the counter and, for introductions, the
 * scroll position. Saving, from the bar or the return key, checks the trimmed text but hands the
 * untrimmed one to delegte. Limits are measured with QVSTypeConverter::totalStringLength, while
 * edit ranges count UTF-16 units.
 */
#include "UI/account/QVSHospitalInputViewController.h"

#include <algorithm>
#include <cstdio>

#include "UI/account/QVSAccountForm.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

constexpr double kInputBarButtonWidth = 49;
constexpr double kInputBoxGap = 10;
constexpr double kInputCountWidth = 135;
constexpr double kInputCountHeight = 14;
constexpr double kInputCountRight = 15;
constexpr long kInputLongLimit = 200;
constexpr long kInputShortLimit = 18;

struct InputMeasures {
    double boxHeight, areaHeight, sideInset, areaTop;
};

InputMeasures inputMeasures(bool longText) {
    // The short area is centred in its box: 3.75 + 32 + 3.75 = 39.5. The long one leaves 180 - 10
    // - 146 = 24 points below it.
    return longText ? InputMeasures{180, 146, 11, 10} : InputMeasures{39.5, 32, 16, 3.75};
}

}  // namespace

QVSHospitalInputViewController::QVSHospitalInputViewController(long type)
    : inputType(type), textMaxLength(maxLengthFor(type)) {}

// The text view and a refusal still on screen may outlive this editor, so their raw delegate
// pointers are cleared.
QVSHospitalInputViewController::~QVSHospitalInputViewController() {
    if (inputTextView) inputTextView->setDelegate(nullptr);
    if (alert_) alert_->setDelegate(nullptr);
}

long QVSHospitalInputViewController::maxLengthFor(long type) {
    return type == HospitalIntro || type == Feedback || type == PersonIntro ? kInputLongLimit : kInputShortLimit;
}

std::optional<std::string> QVSHospitalInputViewController::titleFor(long type) {
    switch (type) {
    case HospitalName: return "所在医院";
    case HospitalIntro: return "医院简介";
    case Name: return "姓名";
    case Phone: return "手机";
    case Email: return "邮箱";
    case Feedback: return "给Quvessa提意见";
    case PersonIntro: return "个人简介";
    default: return std::nullopt;
    }
}

// The box size follows the limit, not the type: a textMaxLength changed from 200 before the view
// loads gives the short box, while scrolling still goes by type.
bool QVSHospitalInputViewController::isLongText() const { return textMaxLength == kInputLongLimit; }

void QVSHospitalInputViewController::viewDidLoad() {
    // The title and both bar buttons are set before addNavigationBar is called. Type 6 has no
    // title and leaves naviTitle as it was.
    if (auto title = titleFor(inputType)) naviTitle = *title;
    auto cancel = QVSAccountForm::makeBarButton(kCancelText, kInputBarButtonWidth);
    cancel->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    cancel->addTarget(this, [this](qvs::Control&) { goBack(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = cancel;
    auto save = QVSAccountForm::makeBarButton(kSaveText, kInputBarButtonWidth);
    save->addTarget(this, [this](qvs::Control&) { saveButtonClick(); }, qvs::ControlEvent::TouchUpInside);
    rightView = save;
    // Added before the other content, so it lies beneath the box and the counter.
    auto backdrop = std::make_shared<qvs::View>(view()->bounds());
    QVSAccountForm::setPatternBackground(*backdrop);
    view()->addSubview(backdrop);
    QVSBasicViewController::viewDidLoad();
    addNavigationBar();

    const double width = view()->frame().width();
    const InputMeasures m = inputMeasures(isLongText());
    boxView = std::make_shared<qvs::View>(Rect{0, navigationBarHeight() + kInputBoxGap, width, m.boxHeight});
    boxView->setBackgroundColor(qvs::Color::whiteColor());
    boxView->layer().setBorderWidth(QVSAccountForm::hairline());
    boxView->layer().setBorderColor(ColorExtension::fromHexValue(kBorderColor));
    view()->addSubview(boxView);

    inputTextView = std::make_shared<qvs::TextView>(
        Rect{m.sideInset, m.areaTop, width - 2 * m.sideInset, m.areaHeight});
    inputTextView->setBackgroundColor(qvs::Color::whiteColor());
    inputTextView->setFont(qvs::Font::systemFont(16));
    inputTextView->setReturnKeyType(qvs::ReturnKeyType::Done);
    inputTextView->setDelegate(this);
    // Feedback gets the tall area too, but does not scroll.
    inputTextView->setScrollEnabled(inputType == HospitalIntro || inputType == PersonIntro);
    inputTextView->setKeyboardType(inputType == Phone   ? qvs::KeyboardType::NumberPad
                                   : inputType == Email ? qvs::KeyboardType::EmailAddress
                                                        : qvs::KeyboardType::Default);
    // Despite its name this is editable starting text, not a hint: left alone, it is what gets
    // saved. The trimmed form is stored back, and it may be longer than the limit.
    if (placehoder) {
        placehoder = StringExtension::trim(*placehoder);
        inputTextView->setText(*placehoder);
    }
    boxView->addSubview(inputTextView);

    // Right-aligned against the margin: on a 320-point width the label runs from 170 to 305.
    countLabel = std::make_shared<qvs::Label>(Rect{width - kInputCountRight - kInputCountWidth,
                                                   boxView->frame().maxY() + kInputBoxGap, kInputCountWidth,
                                                   kInputCountHeight});
    countLabel->setFont(qvs::Font::systemFont(14));
    countLabel->setTextAlignment(qvs::TextAlignment::Right);
    countLabel->setTextColor(ColorExtension::fromHexValue(kCountColor));
    countLabel->setBackgroundColor(qvs::Color::clearColor());
    view()->addSubview(countLabel);
    // Counts the starting text, before any edit has triggered textViewDidChange.
    refreshCount();
}

void QVSHospitalInputViewController::viewDidAppear(bool animated) {
    QVSBasicViewController::viewDidAppear(animated);
    if (inputTextView) inputTextView->becomeFirstResponder();
}

void QVSHospitalInputViewController::viewWillDisappear(bool animated) {
    QVSBasicViewController::viewWillDisappear(animated);
    if (inputTextView) inputTextView->resignFirstResponder();
}

void QVSHospitalInputViewController::refreshCount() {
    // A starting text over the limit would give a negative rest: 18 - 25 = -7 shows as 0.
    const long left = std::max(0L, textMaxLength - QVSTypeConverter::totalStringLength(inputTextView->text()));
    // Large enough: the fixed characters take 18 bytes in UTF-8, an int at most 11, and the
    // terminator one.
    char text[64];
    std::snprintf(text, sizeof text, kCountFormat, static_cast<int>(left));
    countLabel->setText(text);
}

bool QVSHospitalInputViewController::textViewShouldChangeTextInRange(qvs::TextView& view, qvs::TextRange range,
                                                                     std::string_view replacement) {
    // The keyboard's Done key sends a lone newline, which means save. A pasted text that merely
    // contains a newline is treated as an ordinary edit.
    if (replacement == "\n") {
        saveButtonClick();
        return false;
    }
    // A change that would pass the limit is refused as a whole; shortening is always allowed,
    // also for a starting text that was already too long.
    const std::string& current = view.text();
    // Builds the text as it would be after the edit, with both ends of the range clamped to the
    // current length. Replacing location 1, length 2 of "abcde" with "X" gives "a" + "X" + "de".
    const std::size_t units = qvs::utf16::length(current);
    const std::size_t start = std::min(range.location, units);
    const std::string after = qvs::utf16::substring(current, 0, start) + std::string(replacement) +
                              qvs::utf16::substring(current, std::min(range.end(), units));
    const long length = QVSTypeConverter::totalStringLength(after);
    // With a limit of 18, going from 18 to 19 fails both tests. Going from 25 to 24 passes the
    // second, and so does a replacement that keeps the length at 25.
    return length <= textMaxLength || length <= QVSTypeConverter::totalStringLength(current);
}

void QVSHospitalInputViewController::textViewDidChange(qvs::TextView&) {
    refreshCount();
    if (inputType == HospitalIntro || inputType == PersonIntro) keepScrollSteady();
}

// Stops a tall text from jumping back up while its height stays the same. A new height takes the
// current offset as the baseline; until the next change the offset may grow but not shrink. If 20
// is stored and an edit leaves the view at 5, it is set back to 20.
void QVSHospitalInputViewController::keepScrollSteady() {
    const double height = StringExtension::sizeWithFontByWidth(inputTextView->text(), inputTextView->font(),
                                                               inputTextView->frame().width())
                              .height;
    // A text this low needs no correction. Clearing both values makes later growth start from a
    // fresh baseline.
    if (height <= kSteadyHeight) {
        currentTextHeight_over = 0;
        currentTextOffset = 0;
        return;
    }
    const qvs::Point offset = inputTextView->contentOffset();
    if (height != currentTextHeight_over) {
        currentTextOffset = offset.y;
        currentTextHeight_over = height;
    }
    currentTextOffset = std::max(currentTextOffset, offset.y);
    inputTextView->setContentOffset({offset.x, currentTextOffset});
}

void QVSHospitalInputViewController::refuse(const char* message) {
    // Kept in a member so that the destructor can detach it. Because saveButtonClick returns right
    // after a refusal, the editor stays open with its text.
    alert_ = std::make_shared<qvs::AlertView>("", message, this, std::string(kConfirmText), std::vector<std::string>{});
    alert_->show();
}

bool QVSHospitalInputViewController::isEmailAddress(std::string_view text) {
    const auto at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) return false;
    const std::string_view domain = text.substr(at + 1);
    const auto dot = domain.find('.');
    // domain.back() is reached only after a dot was found, so the domain cannot be empty there.
    if (dot == std::string_view::npos || dot == 0 || domain.back() == '.' || domain.find("..") != std::string_view::npos)
        return false;
    // Works byte by byte on ASCII, so spaces and the bytes of any non-ASCII letter are refused.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("@._%+-").find(c) != std::string_view::npos;
    });
}

void QVSHospitalInputViewController::saveButtonClick() {
    const std::string& text = inputTextView->text();
    const std::string trimmed = StringExtension::trim(text);
    // Only the personal introduction is refused when blank; the other types can be saved empty.
    if (inputType == PersonIntro && trimmed.empty()) return refuse(kBlankIntro);
    // The join form's contact fields: an empty one is left to the form, a given one must be
    // usable.
    if (inputType == Phone && !trimmed.empty() && !QVSAccountForm::isMobileNumber(trimmed)) return refuse(kBadPhone);
    if (inputType == Email && !trimmed.empty() && !isEmailAddress(trimmed)) return refuse(kBadEmail);
    // Called before the pop, so the screen beneath has the text before it comes back. With no
    // delegate the text is dropped and the editor still closes.
    if (delegte) delegte->QVSHospitalInputViewDidSave(text, inputType);
    goBack();
}

void QVSHospitalInputViewController::goBack() {
    // The keyboard is closed first and on its own account: without a root container this is all
    // that happens.
    inputTextView->resignFirstResponder();
    if (QVSNavigationController* navigation = QVSAccountForm::rootNavigation(*this))
        navigation->popViewControllerAnimated(true);
}
