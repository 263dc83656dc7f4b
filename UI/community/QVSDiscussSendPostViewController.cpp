/*
 * Builds the post form, moves it clear of the keyboard, and turns what was entered into a post
 * bean for a new detail page. The photo strip holds the pictures: a camera shot is appended, an
 * album selection replaces the list, and the send step takes its upload pictures from there. Both
 * text fields sit in one scroll view that rests at an offset of minus the bar height; liftTo moves
 * it up for editing, and endEditing or the body's end of editing brings it back. viewDidLoad has
 * to run before the actions, since they use the fields and the strip without checking for null.
 */
#include "UI/community/QVSDiscussSendPostViewController.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountForm.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

constexpr double kSendPostFont = 15.5;
constexpr double kSendPostFieldLeft = 9;
constexpr double kSendPostFieldTop = 5;
// Taken off the full width, so it covers both margins: on a view 320 wide the title field is 301
// wide and runs from 9 to 310. The body, with left 5 and inset 15, also ends at 310.
constexpr double kSendPostFieldInset = 19;
constexpr double kSendPostFieldHeight = 32;
constexpr double kSendPostBodyLeft = 5;
constexpr double kSendPostBodyTop = 12.5;
constexpr double kSendPostBodyInset = 15;
constexpr double kSendPostBodyHeight = 99.5;
constexpr double kSendPostBoxOverhang = 2;
constexpr double kSendPostButtonWidth = 32;
// Measured from the view's right edge to the button's left side, not its right: on a view 320 wide
// the button starts at x 292.
constexpr double kSendPostButtonRight = 28;
constexpr double kSendPostBackX = 10;
constexpr double kSendPostBackY = 27;
constexpr double kSendPostBackSize = 30;
constexpr std::uint32_t kSendPostBorder = 0xc8c7cc;

}  // namespace

QVSDiscussSendPostViewController::QVSDiscussSendPostViewController() = default;

QVSDiscussSendPostViewController::~QVSDiscussSendPostViewController() {
    // The fields are shared and may outlive the form, while their delegate is a plain pointer to
    // it. They are still null if viewDidLoad never ran, hence the checks.
    if (titleTextField_) titleTextField_->setDelegate(nullptr);
    if (contentTextView_) contentTextView_->setDelegate(nullptr);
}

void QVSDiscussSendPostViewController::viewDidLoad() {
    view()->setClipsToBounds(true);
    sendButton_ = QVSAccountForm::prepareBar(*this, "发帖", "发布", kSendPostButtonWidth, [this] { backAction(); },
                                             [this] { sendButtonOnClick(); });
    const double width = view()->bounds().width();
    sendButton_->setFrame({width - kSendPostButtonRight, 0, kSendPostButtonWidth, navigationBarHeight()});

    QVSBasicViewController::viewDidLoad();
    view()->setBackgroundColor(qvs::Color::whiteColor());
    buildForm();
    addNavigationBar();
    // Has to follow addNavigationBar, as the back button is reached through navigationBar.
    navigationBar->backBtn()->setFrame({kSendPostBackX, kSendPostBackY, kSendPostBackSize, kSendPostBackSize});
}

std::shared_ptr<qvs::View> QVSDiscussSendPostViewController::makeBox(double top, double height) {
    // The box starts at 0 and is 2 wider than the view, so its right border falls past the edge,
    // where viewDidLoad's clipping hides it.
    auto box = std::make_shared<qvs::View>(Rect{0, top, view()->bounds().width() + kSendPostBoxOverhang, height});
    box->setBackgroundColor(qvs::Color::whiteColor());
    box->layer().setBorderWidth(QVSAccountForm::hairline());
    box->layer().setBorderColor(ColorExtension::fromHexValue(kSendPostBorder));
    return box;
}

void QVSDiscussSendPostViewController::buildForm() {
    const Rect bounds = view()->bounds();
    bgSrollView_ = std::make_shared<qvs::ScrollView>(bounds);
    QVSAccountForm::setPatternBackground(*bgSrollView_);
    // At rest the content is just as large as the view and does not scroll; liftTo enlarges it
    // when a field needs room.
    bgSrollView_->setContentSize(bounds.size);
    bgSrollView_->setScrollEnabled(false);
    view()->addSubview(bgSrollView_);

    strip_ = std::make_unique<ComposerPhotoStrip>(bounds.width(), ComposerPhotoStrip::Look{kTileLeft, "input_pic_delete.png"});
    // The callbacks hold a plain `this`. The strip belongs to this form, which hands out its parts
    // but not the strip itself.
    strip_->onAdd = [this] { addPicButtonOnClick(); };
    strip_->onDelete = [this](long index) { imgViewDeleteButtonOnClick(index); };
    strip_->view()->setScrollEnabled(false);
    bgSrollView_->addSubview(strip_->view());

    // The layout stacks downwards from the strip: title box, a gap of 10, then the body box. Each
    // field is a sibling laid over its box, not a child, so its top is counted from the same edge:
    // the title field covers 5 to 37 of a box 43.5 high.
    const double stripBottom = strip_->view()->frame().maxY();
    titleLayer_ = makeBox(stripBottom, kTitleBoxHeight);
    bgSrollView_->addSubview(titleLayer_);
    titleTextField_ = std::make_shared<qvs::TextField>(
        Rect{kSendPostFieldLeft, stripBottom + kSendPostFieldTop, bounds.width() - kSendPostFieldInset, kSendPostFieldHeight});
    titleTextField_->setBackgroundColor(qvs::Color::whiteColor());
    titleTextField_->setFont(qvs::Font::systemFont(kSendPostFont));
    titleTextField_->setPlaceholder(kTitlePlaceholder);
    titleTextField_->setPlaceholderColor(qvs::Color::lightGrayColor());
    titleTextField_->setClearButtonMode(qvs::TextFieldViewMode::WhileEditing);
    titleTextField_->setReturnKeyType(qvs::ReturnKeyType::Done);
    titleTextField_->setDelegate(this);
    bgSrollView_->addSubview(titleTextField_);

    const double titleBottom = titleLayer_->frame().maxY();
    contentLayer_ = makeBox(titleBottom + kContentBoxGap, kContentBoxHeight);
    bgSrollView_->addSubview(contentLayer_);
    contentTextView_ = std::make_shared<qvs::TextView>(
        Rect{kSendPostBodyLeft, titleBottom + kSendPostBodyTop, bounds.width() - kSendPostBodyInset, kSendPostBodyHeight});
    // Colour and font are copied from the title field, which therefore has to be built first.
    contentTextView_->setBackgroundColor(titleTextField_->backgroundColor());
    contentTextView_->setFont(titleTextField_->font());
    contentTextView_->setPlaceholder(kContentPlaceholder);
    contentTextView_->setReturnKeyType(qvs::ReturnKeyType::Done);
    contentTextView_->setDelegate(this);
    bgSrollView_->addSubview(contentTextView_);
}

// ---- Photos ----

void QVSDiscussSendPostViewController::addPicButtonOnClick() { sheet_ = ComposerPhotoStrip::showSourceSheet(*view(), this); }

void QVSDiscussSendPostViewController::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    switch (ComposerPhotoStrip::sourceAt(sheet, buttonIndex)) {
    case ComposerPhotoStrip::Source::Camera:
        showImgPicker();
        break;
    case ComposerPhotoStrip::Source::Album:
        showPhotoLibary();
        break;
    case ComposerPhotoStrip::Source::None:
        break;
    }
}

void QVSDiscussSendPostViewController::showImgPicker() {
    // The camera's answer may come after the form has gone. The callback holds it weakly, so such
    // an answer is dropped and a pending one does not keep the form alive.
    std::weak_ptr<QVSDiscussSendPostViewController> weak = sharedAs<QVSDiscussSendPostViewController>();
    strip_->openCamera(*this, [weak](const QVSImagePickerInfo& info) {
        if (auto self = weak.lock()) self->imageDidFinishEditCallBack(info);
    });
}

void QVSDiscussSendPostViewController::imageDidFinishEditCallBack(const QVSImagePickerInfo& info) {
    // Comes before the append, so the wait ends even when the strip turns the shot down.
    strip_->stopWaitingForCamera();
    // A shot without both pictures adds nothing, and neither does one past the ninth.
    if (strip_->append(info.pickerImgBean)) strip_->reload();
    if (presentedViewController()) dismissViewController(true);
}

// The answer arrives in finishSelectedImages and replaces the whole list, where a camera shot is
// added to it.
void QVSDiscussSendPostViewController::showPhotoLibary() { strip_->openAlbum(*this, this); }

void QVSDiscussSendPostViewController::finishSelectedImages(const QVSPickerImages& images) {
    // The strip keeps only the photos it can show and send, so the selection, the thumbnails and
    // the upload pictures stay one list, also when the album hands back nothing.
    strip_->replaceWith(images);
    strip_->reload();
    if (strip_->count() > 0) return;
    // An emptied selection leaves the add button alone in the middle of the strip.
    auto& add = *strip_->addButton();
    const double width = strip_->view()->bounds().width();
    // Set after reload, so this centred frame is the last one given to the button here.
    add.setFrame({(width - ComposerPhotoStrip::kTile) / 2, kEmptiedAddTop, ComposerPhotoStrip::kTile,
                  ComposerPhotoStrip::kTile});
}

void QVSDiscussSendPostViewController::imgViewDeleteButtonOnClick(long index) {
    // An index the strip does not accept leaves the display untouched.
    if (strip_->remove(index)) strip_->reload();
}

// ---- Typing ----

bool QVSDiscussSendPostViewController::keyboardWouldCover(const qvs::View& field) {
    // Where the field stands with the page at rest under the bar, against the raised keyboard.
    const double keyboardTop = view()->bounds().height() - qvs::Keyboard::kHeight;
    // The frame is in scroll content coordinates, and at rest the content stands one bar height
    // lower: with a bar of 64, a field ending at 300 shows its end at 364. A field that ends
    // exactly at the keyboard's top counts as clear.
    return field.frame().maxY() + navigationBarHeight() > keyboardTop;
}

void QVSDiscussSendPostViewController::liftTo(double top, const qvs::View& field) {
    // A field in sight above the keyboard stays where the finger found it: the page moves only
    // on a screen short enough for the keyboard to cover the field.
    if (!keyboardWouldCover(field)) return;
    const double bar = navigationBarHeight();
    // Makes the content just tall enough for the offset set below, so the size has to change
    // first. With top 100, bar 64 and a view 480 high, the content is 516 and the offset 36, which
    // is also the furthest it can scroll; the point at 100 then shows at 64, right under the bar.
    bgSrollView_->setContentSize({bgSrollView_->bounds().width(), top + view()->bounds().height() - bar});
    bgSrollView_->setScrollEnabled(true);
    bgSrollView_->setContentOffset({0, top - bar}, true);
}

bool QVSDiscussSendPostViewController::textFieldShouldBeginEditing(qvs::TextField& field) {
    // The body lets go first, so its return under the bar does not undo this lift.
    if (contentTextView_->isEditing()) contentTextView_->resignFirstResponder();
    // The strip's bottom is the title box's top edge, so a lift hides the photos and puts the
    // title under the bar.
    liftTo(strip_->view()->frame().maxY(), field);
    return true;
}

bool QVSDiscussSendPostViewController::textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange,
                                                                             std::string_view replacement) {
    // Matches a lone line break only. Pasted text such as "a\nb" is a different string and is let
    // in.
    if (replacement != "\n") return true;
    refuseLineBreak(field);
    return false;
}

bool QVSDiscussSendPostViewController::textFieldShouldReturn(qvs::TextField& field) {
    // The return key arrives here rather than as a typed line break.
    refuseLineBreak(field);
    return false;
}

bool QVSDiscussSendPostViewController::textViewShouldBeginEditing(qvs::TextView& view) {
    // The title need not be resigned first, as it is the other way round: this class does nothing
    // on the end of title editing that could move the page back.
    liftTo(contentLayer_->frame().y(), view);
    // An empty range after the last character brings the end of the text into view. Ranges count
    // UTF-16 units, not bytes: "正" is one unit but three bytes in UTF-8.
    if (view.hasText()) view.scrollRangeToVisible({qvs::utf16::length(view.text()), 0});
    return true;
}

bool QVSDiscussSendPostViewController::textViewShouldChangeTextInRange(qvs::TextView& view, qvs::TextRange,
                                                                      std::string_view replacement) {
    if (replacement != "\n") return true;
    refuseLineBreak(view);
    return false;
}

void QVSDiscussSendPostViewController::textViewDidChange(qvs::TextView& view) {
    textPin_.follow(view, kPinThreshold, ComposerTextPin::Under::Forget);
}

void QVSDiscussSendPostViewController::textViewDidEndEditing(qvs::TextView&) {
    // Undoes liftTo when the body loses focus by any route, including the title taking over.
    bgSrollView_->setScrollEnabled(false);
    bgSrollView_->setContentOffset({0, -navigationBarHeight()}, true);
}

void QVSDiscussSendPostViewController::refuseLineBreak(qvs::View& field) {
    // For the body, resigning also runs textViewDidEndEditing, which sets the same offset again;
    // the title has no such handler, so the move has to be made here.
    bgSrollView_->setContentOffset({0, -navigationBarHeight()}, true);
    field.resignFirstResponder();
}

void QVSDiscussSendPostViewController::endEditing() {
    // Written to be called in any state: with no field being edited it merely sets the resting
    // position again.
    bgSrollView_->setScrollEnabled(false);
    bgSrollView_->setContentOffset({0, -navigationBarHeight()}, true);
    if (contentTextView_->isEditing()) contentTextView_->resignFirstResponder();
    if (titleTextField_->isEditing()) titleTextField_->resignFirstResponder();
}

// ---- 发布 and back ----

void QVSDiscussSendPostViewController::toast(const std::string& text) {
    QVSAccountForm::showWarningAlertView(text, view().get());
}

void QVSDiscussSendPostViewController::sendButtonOnClick() {
    sendButton_->setAlpha(1);
    endEditing();
    const std::string title = titleTextField_->text();
    const std::string content = contentTextView_->text();
    // The first failing check decides the message: a title of spaces with an empty body reports
    // the title. Trimming serves the test only; the text goes out as typed, and outer spaces count
    // towards the title's length. A length of exactly 18 passes.
    const char* refusal = StringExtension::trim(title).empty()                           ? kNoTitle
                          : StringExtension::trim(content).empty()                       ? kNoContent
                          : QVSTypeConverter::totalStringLength(title) > kMaxTitleLength ? kTitleTooLong
                                                                                         : nullptr;
    if (refusal) {
        toast(refusal);
        return;
    }
    // Comes after the checks because nothing in this class turns touches back on, and a refused
    // form must stay editable. It also keeps a second tap from pushing another page that would
    // publish the post again.
    view()->setUserInteractionEnabled(false);
    auto post = std::make_shared<QVSDiscussBean>();
    const nlohmann::json dic = {{"content", content}, {"title", title}, {"mark", ""}};
    post->initWithDic(&dic);
    // A provisional time, set apart because the dictionary carries none. If the detail page later
    // finds the post stored on the server, takeStored overwrites it.
    post->create_time = static_cast<long>(DateExtension::timeStamp());
    // Without a current user the post still goes on, with its author fields left as initWithDic
    // made them.
    if (auto user = QVSAccountForm::userCenter().getCurrentUser()) {
        post->userid = user->userid;
        post->_userInfo = user;
    }
    auto page = std::make_shared<QVSDiscussDetailViewController>();
    page->setDiscussBean(post);
    page->setIsSendPost(true);
    // With no photos the page's pictures stay unset, which its startSending reads as an empty
    // list. Everything is handed over before the push, so the page has it when it appears.
    if (!bigPics().empty()) page->setSendImage(bigPics());
    DiaryListSupport::pushOnRoot(*this, page);
}

void QVSDiscussSendPostViewController::backAction() {
    navigationBar->backBtn()->setAlpha(1);
    endEditing();
    // Under any other kind of parent, or none, the cast gives null and the form stays where it is,
    // with editing ended.
    if (auto* container = dynamic_cast<QVSNavigationController*>(parentViewController()))
        container->popViewControllerAnimated(true);
}
