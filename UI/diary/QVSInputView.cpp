/*
 * Runs a text bar that rises with the keyboard, grows with its text and can carry photos in a tray
 * below it. Showing the bar leads to focus, focus starts the keyboard observers, and their frame
 * changes move the bar; in photo mode a made-up keyboard frame does the same. Sending closes the
 * bar, hands text and pictures to the host by selector and then resets everything. Three parallel
 * lists hold the photos, and the tray is rebuilt from them after a change. touchDate_ and
 * isAnimating_ keep quick repeated touches from opening or closing the bar twice.
 */
#include "UI/diary/QVSInputView.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/composer/QVSAssetsGroupViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/composer/QVSImagePickerObserver.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/ImageExtension.h"
#include "basicframework/StringExtension.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/ViewController.h"

using qvs::Rect;

namespace {

// Used for both sides of the square that bounds the pictures kept for sending.
constexpr double kInputServerWidth = ImageExtension::kServerSize.width;
constexpr char kInputTakePhoto[] = "拍照";
constexpr char kInputAlbum[] = "相册";

// One device pixel in points: 0.5 on a screen of scale 2.
double inputPixel() { return 1 / qvs::Screen::main().scale(); }

// The count is that of the photos already chosen. The first sentence names the whole allowance,
// the second what is left of it.
std::string inputTipText(long count) {
    if (count == 0) return "共可添加" + std::to_string(QVSInputView::kMaxPhotos) + "张图片";
    return "已选" + std::to_string(count) + "张,还可以添加" + std::to_string(QVSInputView::kMaxPhotos - count) + "张";
}

}  // namespace

// Built in two steps because build() calls sharedView(), so a shared_ptr has to hold the bar
// before it runs.
std::shared_ptr<QVSInputView> QVSInputView::initWithSuperView(qvs::ViewController& host, long type) {
    std::shared_ptr<QVSInputView> bar(new QVSInputView(host, type));
    bar->build();
    return bar;
}

// The controller is held by plain pointer and its view is taken here, so the host's view must
// exist before the bar is made and the host must stay alive while the bar uses it.
QVSInputView::QVSInputView(qvs::ViewController& host, long type)
    : inputType_(type), superController_(&host), inputSuperView_(host.view().get()),
      picBeans_(std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>()) {}

QVSInputView::~QVSInputView() {
    // The keyboard observers hold a plain pointer to the bar, and the text view and the sheet
    // point back to it as their delegate. Each link is cut here, since the other side may live
    // longer than the bar.
    stopObservingKeyboard();
    if (cameraObserver_) cameraObserver_->stop();
    qvs::RunLoop::main().cancelPrevious(this);
    if (textView_) textView_->setDelegate(nullptr);
    if (sheet_) sheet_->setDelegate(nullptr);
}

// Where the bar's top lies when it is not in use. In a container 600 high, a bar 50 high rests at
// 600, just out of sight, or at 550, standing on the bottom edge.
double QVSInputView::restingY(double containerHeight) const {
    return restsBelow() ? containerHeight : containerHeight - frame().height();
}

// The order matters: the text box takes its width from the send button, the photo button's touch
// area reaches to the text box, and the tray starts at the bar's lower edge.
void QVSInputView::build() {
    Rect host = inputSuperView_->bounds();
    maskView_ = std::make_shared<qvs::View>(Rect{0, kMaskTop, host.width(), host.height()});

    setFrame({0, restsBelow() ? host.height() : host.height() - kBarHeight, host.width(), kBarHeight});
    setBackgroundColor(ColorExtension::colorWithHexString(kBarColor));
    layer().setBorderWidth(inputPixel());
    layer().setBorderColor(*ColorExtension::colorWithHexString("#a0a0a0"));
    // resetWidgetsFrame goes back to this width and height after a send; the y is not reused,
    // because the bar may be elsewhere by then.
    originalRect_ = frame();

    sendButton_ = qvs::Button::buttonWithType(qvs::ButtonType::Custom);
    sendButton_->setFrame({host.width() - kEdge - kSendWidth, kEdge, kSendWidth, kSendHeight});
    sendButton_->setBackgroundColor(ColorExtension::colorWithHexString("#fb7c6b"));
    sendButton_->layer().setCornerRadius(4);
    sendButton_->titleLabel()->setFont(qvs::Font::systemFont(14));
    sendButton_->setTitle(std::string(kSendTitle), qvs::ControlState::Normal);
    sendButton_->setTitleColor(qvs::Color::whiteColor(), qvs::ControlState::Normal);
    sendButton_->addTarget(this, [this](qvs::Control&) { sendButtonOnClick(); }, qvs::ControlEvent::TouchDown);
    addSubview(sendButton_);

    // The photo button ends at 9.5 + 30 = 39.5, so the text box starts just after it at 41. On the
    // right 7 points stay free before the send button.
    double textX = hasPhotoButton() ? 41 : 7;
    Rect send = sendButton_->frame();
    textView_ = std::make_shared<qvs::TextView>(Rect{textX, send.y(), send.x() - 7 - textX, send.height()});
    qvs::Color borderColor = *ColorExtension::colorWithHexString("#c8c8c8");
    textView_->setBackgroundColor(qvs::Color::whiteColor());
    textView_->layer().setBorderWidth(inputPixel());
    textView_->layer().setBorderColor(borderColor);
    textView_->layer().setCornerRadius(5);
    textView_->setFont(qvs::Font::systemFont(14));
    textView_->setReturnKeyType(qvs::ReturnKeyType::Send);
    textView_->setPlaceholderColor(borderColor);
    if (qvs::Screen::systemVersionNumber() >= 8) {
        textView_->setContentInset({6, 0, 0, 0});
        textView_->setPlaceholderInsets({2, 0, 0, 0});
    } else {
        textView_->setPlaceholderInsets({-2, 0, 0, 0});
    }
    textView_->setDelegate(this);
    addSubview(textView_);
    textViewOriginalRect_ = textView_->frame();
    // textChanged measures with the same width less 14. The two must stay equal, or the heights
    // stored here would no longer match those of typed text.
    double measureWidth = textView_->frame().width() - 14;
    std::string lines = "中文内容";
    // Entry n is the height of n + 1 lines, so entry 2 belongs to three lines. textChanged
    // recognises the line count by comparing with these entries.
    for (int n = 0; n < 4; ++n) {
        if (n > 0) lines += "\n中文内容";
        lineHeights_[n] = StringExtension::sizeWithFontByWidth(lines, textView_->font(), measureWidth).height;
    }
    textHeight_row_ = lineHeights_[0];

    if (hasPhotoButton()) {
        picButton_ = qvs::Button::buttonWithType(qvs::ButtonType::Custom);
        picButton_->setFrame({9.5, 10.5, 30, 30});
        picButton_->setBackgroundImage(qvs::Image::named(kPicAddPicture), qvs::ControlState::Normal);
        picButton_->addTarget(this, [this](qvs::Control&) { picButtonOnClick(); }, qvs::ControlEvent::TouchUpInside);
        Rect pic = picButton_->frame();
        // The margins reach to the bar's top, bottom and left edges and to the text box. On the
        // right that is 41 - 39.5 = 1.5 points, so the button takes no touches meant for the text.
        ClickFrameChange::setEnlargeEdgeWithTop(*picButton_, pic.y(), textView_->frame().x() - pic.maxX(),
                                                kBarHeight - pic.maxY(), pic.x());
        addSubview(picButton_);
        picNumLabel_ = std::make_shared<qvs::Label>(Rect{pic.x() + 14, pic.y() + 13.5, 14.5, 14.5});
        picNumLabel_->setTextColor(qvs::Color::whiteColor());
        picNumLabel_->setFont(qvs::Font::systemFont(14));
        picNumLabel_->setTextAlignment(qvs::TextAlignment::Center);
        picNumLabel_->setHidden(true);
        addSubview(picNumLabel_);
    }

    // The tray, under the bar where the keyboard rises, only for a bar whose photos are sent: a
    // window with no keyboard drawn over it would show the others' add tile, and photos picked
    // there would be dropped without a word.
    if (hasPhotoButton()) {
        qvs::Color trayColor = *ColorExtension::colorWithHexString(kTrayColor);
        picScrollView_ = std::make_shared<qvs::ScrollView>(Rect{0, frame().maxY(), host.width(), host.height() / 2});
        picScrollView_->setBackgroundColor(trayColor);
        inputSuperView_->addSubview(picScrollView_);
        addPicButton_ = qvs::Button::buttonWithType(qvs::ButtonType::Custom);
        addPicButton_->setBackgroundImage(qvs::Image::named(kAddTilePicture), qvs::ControlState::Normal);
        addPicButton_->setBackgroundColor(trayColor);
        addPicButton_->addTarget(this, [this](qvs::Control&) { addPicButtonOnClick(); },
                                 qvs::ControlEvent::TouchUpInside);

        tipLabel_ = std::make_shared<qvs::Label>();
        tipLabel_->setFont(qvs::Font::systemFont(12.5));
        tipLabel_->setBackgroundColor(trayColor);
        tipLabel_->setTextColor(*ColorExtension::colorWithHexString("#787878"));
        tipLabel_->setTextAlignment(qvs::TextAlignment::Center);
        placeTrayAndTip();
        reloadPicScrollView();
    }

    // A bar that rests below is put into the host out of sight and waits for showInputView. The
    // other kind is shown at once, which is also what adds it to the host.
    if (restsBelow()) {
        inputSuperView_->addSubview(sharedView());
        isAdd_ = true;
    } else {
        showInputView();
    }
    // The height at creation is the measure that textChanged and inputViewButtonChangeFrame
    // compare with later.
    selfHeight_ = frame().height();
}

void QVSInputView::setPlaceHolderText(const std::optional<std::string>& text) {
    // No value leaves the earlier placeholder in place, whereas an empty string replaces it.
    if (!text) return;
    placeHolderText_ = *text;
    textView_->setPlaceholder(*text);
}

// True when no touch is on record or the last one is at least kDebounce old. Opening a bar that
// rests below and tapping the mask record a touch; sending clears it, so the bar can be opened
// again at once.
bool QVSInputView::timeIsLongEnough() {
    double now = qvs::RunLoop::main().now();
    if (touchDate_ && now - *touchDate_ < kDebounce) return false;
    return true;
}

void QVSInputView::clearPhotos() {
    // The list is emptied in place and not replaced, because the album picker is given this same
    // shared list.
    picBeans_->clear();
    uploadPics_.clear();
    bigPics_.clear();
    reloadPicScrollView();
}

// Starts each showing with an empty photo selection. A bar that stands on the bottom edge is
// finished once it is in front; one that rests below also gets the mask, its tray and tip, text
// mode and a delayed focus that brings up the keyboard.
void QVSInputView::showInputView() {
    if (!timeIsLongEnough()) return;
    clearPhotos();
    if (restsBelow()) addMaskView();
    if (isAdd_) {
        inputSuperView_->bringSubviewToFront(this);
    } else {
        inputSuperView_->addSubview(sharedView());
        isAdd_ = true;
    }
    if (!restsBelow()) return;

    if (picScrollView_) {
        inputSuperView_->bringSubviewToFront(picScrollView_.get());
        // Closing the bar takes the tip out of the host, so it has to be added again here. It
        // stays hidden until the delayed focus runs.
        inputSuperView_->addSubview(tipLabel_);
        tipLabel_->setHidden(true);
    }
    if (picNumLabel_) picNumLabel_->setHidden(true);
    isPicMode_ = false;
    if (picButton_) picButton_->setBackgroundImage(qvs::Image::named(kPicAddPicture), qvs::ControlState::Normal);
    std::weak_ptr<QVSInputView> weak = weakSelf();
    // Posted under the name "focus" so that dismissInputView can cancel it alone. The weak pointer
    // covers a bar that is gone before the delay ends.
    qvs::RunLoop::main().postDelayed(kFocusDelay, [weak] {
        if (auto bar = weak.lock()) {
            if (bar->tipLabel_) bar->tipLabel_->setHidden(false);
            bar->textView_->becomeFirstResponder();
        }
    }, this, "focus");
    // Counts as a touch, so a tap on the mask within kDebounce does not close the bar that is just
    // opening.
    touchDate_ = qvs::RunLoop::main().now();
}

// For a bar already in view: it only takes the focus. textViewShouldBeginEditing then starts the
// keyboard observers, and these raise the bar.
void QVSInputView::showInputViewOnBottom() {
    if (!timeIsLongEnough()) return;
    clearPhotos();
    textView_->becomeFirstResponder();
}

void QVSInputView::addMaskView() {
    inputSuperView_->addSubview(maskView_);
    maskView_->setUserInteractionEnabled(true);
    // The recognizers are made once and used again. closeLikeMaskTap takes them off the mask, and
    // the view tests below put them back without adding one twice.
    if (!tapGesture_) {
        auto onTap = [this](qvs::GestureRecognizer& recognizer) { maskViewOnTap(recognizer); };
        panGesture_ = std::make_shared<qvs::PanGestureRecognizer>(onTap);
        panGesture_->setMinimumNumberOfTouches(1);
        panGesture_->setMaximumNumberOfTouches(3);
        tapGesture_ = std::make_shared<qvs::TapGestureRecognizer>(onTap);
    }
    if (panGesture_->view() != maskView_.get()) maskView_->addGestureRecognizer(panGesture_);
    if (tapGesture_->view() != maskView_.get()) maskView_->addGestureRecognizer(tapGesture_);
    // The mask was added last and would lie over the bar, so the bar is raised above it again.
    inputSuperView_->bringSubviewToFront(this);
}

void QVSInputView::removeMaskView() { maskView_->removeFromSuperview(); }

void QVSInputView::observeKeyboard() {
    // Drops the earlier observers first; otherwise a second focus would make every keyboard change
    // run twice.
    stopObservingKeyboard();
    auto& center = qvs::NotificationCenter::defaultCenter();
    keyboardTokens_.push_back(center.addObserver(qvs::kKeyboardWillChangeFrameNotification,
                                                 [this](const qvs::Notification& note) {
        keyboardWillChangeFrame(qvs::keyboardAnimationDuration(note.userInfo), qvs::keyboardAnimationCurve(note.userInfo),
                                qvs::keyboardFrame(note.userInfo, qvs::kKeyboardFrameEndUserInfoKey));
    }));
    keyboardTokens_.push_back(center.addObserver(qvs::kKeyboardWillShowNotification, [this](const qvs::Notification&) {
        // A bar that rests below got its mask in showInputView, before the keyboard was asked for.
        if (restsBelow()) return;
        addMaskView();
        showInputView();
    }));
    keyboardTokens_.push_back(
        center.addObserver(qvs::kKeyboardWillHideNotification, [this](const qvs::Notification&) { removeMaskView(); }));
}

void QVSInputView::stopObservingKeyboard() {
    for (auto token : keyboardTokens_) qvs::NotificationCenter::defaultCenter().removeObserver(token);
    keyboardTokens_.clear();
}

void QVSInputView::removeTip() {
    if (tipLabel_) tipLabel_->removeFromSuperview();
}

// Keeps the tray's top on the bar's lower edge, so code that moves or resizes the bar has to call
// this afterwards. The tip is centred with 87 points free on each side: on a host 320 wide it is
// 146 wide. Its top stays 48 above the host's bottom edge, wherever the bar is.
void QVSInputView::placeTrayAndTip() {
    if (!picScrollView_) return;
    Rect tray = picScrollView_->frame();
    picScrollView_->setFrame({tray.x(), frame().maxY(), tray.width(), tray.height()});
    tipLabel_->setFrame({tray.x() + 87, inputSuperView_->bounds().height() - 48, tray.width() - 174, 13});
}

void QVSInputView::keyboardWillChangeFrame(double duration, long curve, const Rect& end) {
    // The keyboard's frame is in window coordinates; the bar lives in the host view.
    double keyboardTop = inputSuperView_->convertPointFromView({0, end.y()}, nullptr).y;
    // The keyboard is going away when its final top is at or below the screen's lower edge.
    bool leaving = end.y() >= qvs::Screen::height();
    Rect own = frame();
    // Without a duration the bar is put on the keyboard's top directly: with the top at 400 and a
    // bar 50 high, at 350. No animation flag is set and no closing follows on this path.
    if (duration <= 0) {
        setFrame({own.x(), keyboardTop - own.height(), own.width(), own.height()});
        placeTrayAndTip();
        return;
    }
    isAnimating_ = true;
    std::weak_ptr<QVSInputView> weak = weakSelf();
    double hostHeight = inputSuperView_->bounds().height();
    // This block uses the locals by reference and so must run before animate returns. The
    // completion comes later, which is why it holds copies and a weak pointer.
    View::animate(duration, 0, qvs::animationOptionsForCurve(curve), [&] {
        if (leaving) {
            setFrame({own.x(), restingY(hostHeight), own.width(), own.height()});
            removeTip();
        } else {
            setFrame({own.x(), keyboardTop - own.height(), own.width(), own.height()});
        }
        placeTrayAndTip();
    }, [weak, leaving](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        bar->isAnimating_ = false;
        if (!leaving) return;
        // Once the keyboard has gone, the bar is closed in full: mask, focus and button places are
        // put back as well.
        bar->dismissInputView();
        if (bar->restsBelow()) bar->stopObservingKeyboard();
    });
}

// Closes the bar from whatever state it is in; it is reached from the mask, from sending and from
// the end of a keyboard animation. It does not clear the text or the photos: sending does that in
// resetWidgetsFrame, and the next show clears the photos.
void QVSInputView::dismissInputView() {
    // A focus still due from a show would bring the keyboard back up under a hidden bar.
    qvs::RunLoop::main().cancelPrevious(this, "focus");
    removeMaskView();
    // A bar that rests below stops listening before it gives up the focus, so that the keyboard's
    // departure does not start a second animation and a second dismissal.
    if (restsBelow())
        stopObservingKeyboard();
    else
        removeTip();
    textView_->resignFirstResponder();
    inputViewButtonChangeFrame(false);
    isAnimating_ = true;
    std::weak_ptr<QVSInputView> weak = weakSelf();
    Rect own = frame();
    double screenHeight = qvs::Screen::height();
    View::animate(kHideDuration, 0, qvs::animationOptionsForCurve(static_cast<long>(qvs::AnimationCurve::Keyboard)), [&] {
        setFrame({own.x(), restsBelow() ? screenHeight : screenHeight - own.height(), own.width(), own.height()});
        removeTip();
        placeTrayAndTip();
    }, [weak](bool) {
        if (auto bar = weak.lock()) bar->isAnimating_ = false;
    });
}

void QVSInputView::maskViewOnTap(qvs::GestureRecognizer& recognizer) {
    // The location is in the bar's own coordinates, so a positive y lies below its top edge, on
    // the bar or the tray, and must not close it.
    if (recognizer.locationInView(this).y > 0) return;
    if (!timeIsLongEnough() || isAnimating_) return;
    // A show asked for within kDebounce of this tap is refused by the same test.
    touchDate_ = qvs::RunLoop::main().now();
    closeLikeMaskTap();
}

// Closes the bar the way its current mode needs. With the keyboard up, dismissInputView does it
// all; in photo mode no keyboard will leave, so the bar and the tray first slide to their resting
// place and the dismissal follows when that ends.
void QVSInputView::closeLikeMaskTap() {
    if (tapGesture_) maskView_->removeGestureRecognizer(tapGesture_.get());
    if (panGesture_) maskView_->removeGestureRecognizer(panGesture_.get());
    removeTip();
    // Together with the removed recognizers this keeps further taps on the mask from starting
    // another close. addMaskView turns both on again.
    maskView_->setUserInteractionEnabled(false);
    if (!isPicMode_) {
        dismissInputView();
        return;
    }
    isAnimating_ = true;
    Rect own = frame();
    double hostHeight = inputSuperView_->bounds().height();
    std::weak_ptr<QVSInputView> weak = weakSelf();
    View::animate(kHideDuration, [&] {
        setFrame({own.x(), restingY(hostHeight), own.width(), own.height()});
        placeTrayAndTip();
    }, [weak](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        bar->isAnimating_ = false;
        bar->dismissInputView();
    });
}

// Nothing happens, and the text stays, unless the host is a QVSInputViewHost, a selector is set
// and the host answers to it.
void QVSInputView::sendButtonOnClick() {
    auto* host = dynamic_cast<QVSInputViewHost*>(superController_);
    if (!host || didSendSelector.empty() || !host->respondsToInputSelector(didSendSelector)) return;
    touchDate_.reset();
    if (isPicMode_)
        closeLikeMaskTap();
    else
        dismissInputView();
    // Text, pictures and selector are copied before the call, because the host may change or
    // release the bar while it handles them.
    std::string text = textView_->text();
    std::vector<qvs::ImagePtr> images = bigPics_;
    std::string selector = didSendSelector;
    std::weak_ptr<QVSInputView> weak = weakSelf();
    host->performInputSelector(selector, text, images);
    // The reset waits until the host has been called, and is left out if the host let go of the
    // bar meanwhile.
    if (auto bar = weak.lock()) bar->resetWidgetsFrame();
}

// Puts the bar back to its first size while its lower edge stays where it is. A bar at 300 that is
// 90 high and was 50 at first moves to 340, so it still ends at 390.
void QVSInputView::resetWidgetsFrame() {
    textView_->setText("");
    Rect own = frame();
    setFrame({own.x(), own.y() + own.height() - originalRect_.height(), originalRect_.width(), originalRect_.height()});
    textView_->setFrame(textViewOriginalRect_);
    placeTrayAndTip();
    // The button places are worked out from the bar's height, so this has to follow setFrame.
    inputViewButtonChangeFrame(false);
    // Zero makes textChanged take the next measured height as a starting point and not as a change
    // of lines.
    currentTextHeight_ = 0;
    textView_->setContentOffset({0, 0});
    clearPhotos();
}

// The send button is centred in every case. The photo button is centred by its own height when
// asked; otherwise it keeps its first place while the bar is within 2 points of its height at
// creation, and shares the send button's y in a higher bar.
void QVSInputView::inputViewButtonChangeFrame(bool centred) {
    double height = frame().height();
    Rect send = sendButton_->frame();
    double y = (height - kSendHeight) / 2;
    sendButton_->setFrame({send.x(), y, send.width(), send.height()});
    if (picButton_) {
        Rect pic = picButton_->frame();
        if (!centred && std::abs(height - selfHeight_) <= 2)
            picButton_->setFrame({9.5, 10.5, 30, 30});
        else if (!centred)
            picButton_->setFrame({9.5, y, 30, 30});
        else
            picButton_->setFrame({pic.x(), (height - pic.height()) / 2, pic.width(), pic.height()});
        pic = picButton_->frame();
        // The number sits at a fixed offset on the photo button, so it has to be moved along with
        // it.
        picNumLabel_->setFrame({pic.x() + 14, pic.y() + 13.5, 14.5, 14.5});
    }
}

bool QVSInputView::textViewShouldBeginEditing(qvs::TextView&) {
    // The observers are registered before editing starts, so that they see the keyboard's first
    // frame change.
    observeKeyboard();
    return true;
}

void QVSInputView::textViewDidBeginEditing(qvs::TextView& view) {
    // The range counts UTF-16 units, not bytes; its start is the end of the text, which brings the
    // last line into view.
    view.scrollRangeToVisible({qvs::utf16::length(view.text()), 0});
}

bool QVSInputView::textViewShouldChangeTextInRange(qvs::TextView&, qvs::TextRange, std::string_view replacement) {
    // The return key sends, and refusing the change keeps its line break out of the text. Pasted
    // text that merely contains a line break is not equal to "\n" and goes in.
    if (replacement == "\n") {
        sendButtonOnClick();
        return false;
    }
    return true;
}

void QVSInputView::textViewDidChange(qvs::TextView&) { textChanged(); }

// Fits the bar to the measured height of its text. Above the four-line limit it grows by one fixed
// step and then scrolls; below it, the bar takes the height stored for the matching number of
// lines. The lower edge stays in place throughout, so growth goes upwards.
void QVSInputView::textChanged() {
    const std::string& text = textView_->text();
    double h = text.empty() ? 0
                            : StringExtension::sizeWithFontByWidth(text, textView_->font(), textView_->frame().width() - 14)
                                  .height;
    // The phone's 67-point limit is four lines of its font: here, four measured lines.
    double tall = std::max(kTallText, lineHeights_[3] + 1);
    Rect own = frame();
    if (h > tall) {
        currentTextHeight_ = h;
        // The step is taken while the bar is lower than 77. From there on the bar keeps its height
        // and the text scrolls to the selection.
        if (own.height() < 77) {
            setFrame({own.x(), own.y() - kTallGrowth, own.width(), own.height() + kTallGrowth});
            Rect box = textView_->frame();
            textView_->setFrame({box.x(), box.y(), box.width(), box.height() + kTallGrowth});
            placeTrayAndTip();
            inputViewButtonChangeFrame(true);
        }
        textView_->scrollRangeToVisible(textView_->selectedRange());
        return;
    }
    // The first text after an empty box is only recorded, so a first line leaves the bar at its
    // size.
    if (currentTextHeight_ == 0) {
        currentTextHeight_ = h;
        return;
    }
    // A difference below 10 points is not taken for another line, so small variations in measuring
    // do not move the bar.
    if (h == currentTextHeight_ || std::abs(h - currentTextHeight_) < 10) return;
    currentTextHeight_ = h;
    // c is how much the bar shrinks, and a negative c makes it grow. From a height of 50 to a
    // stored height of 70, c is -20: the top moves up by 20 and bar and text box each gain 20. A
    // height that matches no stored entry leads back to the height at creation.
    double c = own.height() - selfHeight_;  // never lower than at creation
    for (int n = 0; n < 4; ++n)
        if (std::abs(h - lineHeights_[n]) < 0.5) c = own.height() - kLineBarHeights[n];
    if (h == 0) c = own.height() - selfHeight_;
    setFrame({own.x(), own.y() + c, own.width(), own.height() - c});
    Rect box = textView_->frame();
    textView_->setFrame({box.x(), box.y(), box.width(), box.height() - c});
    placeTrayAndTip();
    // A text of one line leaves the photo button to its fixed place; at other heights it is
    // centred in the bar.
    inputViewButtonChangeFrame(std::abs(h - textHeight_row_) >= 0.5);
    textView_->setContentOffset({0, 0});
}

bool QVSInputView::waitsForCamera() const { return cameraObserver_ && cameraObserver_->isObserving(); }

// Switches between keyboard and photo tray. The way back needs just the focus, which starts the
// observers again through textViewShouldBeginEditing.
void QVSInputView::picButtonOnClick() {
    if (!isPicMode_) {
        // Has to come before giving up the focus: an observer still listening would take the
        // leaving keyboard for the end of input and close the bar.
        stopObservingKeyboard();
        textView_->resignFirstResponder();
        // The tray takes the keyboard's place, as high as the keyboard on this screen.
        double screenHeight = qvs::Screen::height();
        // A made-up keyboard frame at the bottom of the screen sends the bar through the usual
        // path. Its top is above the screen's lower edge, so it counts as arriving, not leaving.
        keyboardWillChangeFrame(kTrayKeyboardDuration, static_cast<long>(qvs::AnimationCurve::EaseInOut),
                                {0, screenHeight - kTrayKeyboardHeight, qvs::Screen::width(), kTrayKeyboardHeight});
    } else {
        textView_->becomeFirstResponder();
    }
    isPicMode_ = !isPicMode_;
}

void QVSInputView::addPicButtonOnClick() {
    // The tray lies where the keyboard is; where no keyboard is drawn over it (a window with a
    // hardware keyboard) its "+" can be reached while the keyboard is up. The bar turns to its
    // tray first, as the photo button turns it: one still watching the keyboard would close
    // when the picker takes the focus, and the photos picked would come back to a closed bar.
    if (!isPicMode_) picButtonOnClick();
    // Held in a member so that the destructor can clear the sheet's delegate if the bar goes
    // first.
    sheet_ = std::make_shared<qvs::ActionSheet>("", this, std::string("取消"), std::nullopt,
                                                std::vector<std::string>{kInputTakePhoto, kInputAlbum});
    sheet_->showInView(*inputSuperView_);
}

void QVSInputView::actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) {
    // A negative index stands for no button, so it has no title to look up. The choice below goes
    // by title and does not depend on the order of the buttons.
    if (buttonIndex == sheet.cancelButtonIndex() || buttonIndex < 0) return;
    std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    if (title == kInputTakePhoto)
        openCamera();
    else if (title == kInputAlbum)
        openAlbum();
}

void QVSInputView::openAlbum() { QVSAssetsGroupViewController::presentPicker(*superController_, picBeans_, this); }

// Takes over the album's selection and rebuilds the thumbnails and the pictures for sending from
// it. The picker may hand back the bar's own list, which then needs no copying; null keeps the
// present selection.
void QVSInputView::finishSelectedImages(const QVSPickerImages& images) {
    if (images && images != picBeans_) *picBeans_ = *images;
    // A photo without both pictures is dropped from the selection too, so that the three
    // lists stay parallel and a deletion removes the photo it shows.
    std::erase_if(*picBeans_, [](const auto& bean) { return !bean || !bean->thumbnail || !bean->fullScreenImage; });
    uploadPics_.clear();
    bigPics_.clear();
    for (const auto& bean : *picBeans_) {
        uploadPics_.push_back(thumbnailView(bean->thumbnail));
        bigPics_.push_back(ImageExtension::imageWithServerSize(bean->fullScreenImage, {kInputServerWidth, kInputServerWidth}));
    }
    reloadPicScrollView();
}

std::shared_ptr<qvs::ImageView> QVSInputView::thumbnailView(const qvs::ImagePtr& thumbnail) const {
    auto view = std::make_shared<qvs::ImageView>(thumbnail);
    view->setContentMode(qvs::ContentMode::ScaleAspectFill);
    return view;
}

// Waits for one photo from the camera and appends it to the three lists together. The camera is
// dismissed even when the photo lacks one of its pictures and is not taken.
void QVSInputView::openCamera() {
    std::weak_ptr<QVSInputView> weak = weakSelf();
    // An earlier wait is ended first, so that one photo is not received by two observers.
    if (cameraObserver_) cameraObserver_->stop();
    cameraObserver_ = QVSImagePickerObserver::observe([weak](const QVSImagePickerInfo& info, const void*) {
        auto bar = weak.lock();
        if (!bar) return;
        const auto& bean = info.pickerImgBean;
        if (bean && bean->thumbnail && bean->fullScreenImage) {
            // The index is the list's size before the photo is added: 0 for the first photo, 2
            // when two are already there.
            bean->selectedIndex = static_cast<long>(bar->picBeans_->size());
            bar->picBeans_->push_back(bean);
            bar->uploadPics_.push_back(bar->thumbnailView(bean->thumbnail));
            bar->bigPics_.push_back(
                ImageExtension::imageWithServerSize(bean->fullScreenImage, {kInputServerWidth, kInputServerWidth}));
            bar->reloadPicScrollView();
        }
        bar->superController_->dismissViewController(true);
    });
    auto camera = QVSImagePickerController::initOrignalStyle();
    // A cancelled camera ends the wait, so a later photo does not land in this tray.
    cameraObserver_->attach(*camera);
    superController_->presentViewController(camera, true);
}

// An index outside the list is ignored. The same position is removed from each list, and the tray
// is rebuilt because the delete buttons carry positions: after removing 1 of 0, 1 and 2, the old 2
// must answer as 1.
void QVSInputView::deletePicButtonOnClick(long index) {
    if (uploadPics_.empty() || index < 0 || index >= static_cast<long>(uploadPics_.size())) return;
    uploadPics_.erase(uploadPics_.begin() + index);
    bigPics_.erase(bigPics_.begin() + index);
    if (index < static_cast<long>(picBeans_->size())) picBeans_->erase(picBeans_->begin() + index);
    reloadPicScrollView();
}

// Rebuilds the tray from uploadPics_ and brings the number on the photo button, its picture and
// the tip into line. A bar without a tray has nothing to do here, which lets clearPhotos call it
// for both kinds.
void QVSInputView::reloadPicScrollView() {
    if (!picScrollView_) return;
    // Works on a copy of the list, since removing a view changes the tray's own list during the
    // loop.
    auto subviews = picScrollView_->subviews();
    for (const auto& sub : subviews)
        if (sub.get() != picScrollView_.get()) sub->removeFromSuperview();
    picNum_ = static_cast<long>(uploadPics_.size());
    if (picNumLabel_) {
        picNumLabel_->setText(picNum_ > 0 ? std::to_string(picNum_) : "");
        picNumLabel_->setHidden(picNum_ == 0);
        picButton_->setBackgroundImage(qvs::Image::named(picNum_ > 0 ? kPicPicture : kPicAddPicture),
                                       qvs::ControlState::Normal);
    }
    double width = picScrollView_->frame().width();
    // With no photos the add tile stands alone in the middle, and there is nothing to scroll.
    if (picNum_ == 0) {
        addPicButton_->setFrame({(width - kTile) / 2, 25.5, kTile, kTile});
        addPicButton_->setHidden(false);
        picScrollView_->setScrollEnabled(false);
        picScrollView_->setContentSize({width, picScrollView_->frame().height()});
        picScrollView_->addSubview(addPicButton_);
        tipLabel_->setText(inputTipText(0));
        return;
    }
    for (long i = 0; i < picNum_; ++i) {
        const auto& thumb = uploadPics_[static_cast<std::size_t>(i)];
        double x = kTrayLeft + static_cast<double>(i) * kTileStep;
        thumb->setFrame({x, kTrayTop, kTile, kTile});
        thumb->setClipsToBounds(true);
        thumb->layer().setCornerRadius(4);
        picScrollView_->addSubview(thumb);
        auto remove = qvs::Button::buttonWithType(qvs::ButtonType::Custom);
        // The button is 22 points square and reaches 11 beyond the photo's right and top edges, so
        // its centre lies on the corner.
        remove->setFrame({x + kTile - 11, kTrayTop - 11, 22, 22});
        // The tag is the photo's position, which the handler passes on to deletePicButtonOnClick.
        remove->setTag(i);
        remove->setBackgroundImage(qvs::Image::named(kDeletePicture), qvs::ControlState::Normal);
        ClickFrameChange::setEnlargeEdgeWithTop(*remove, 20, 20, 10, 10);
        remove->addTarget(this, [this](qvs::Control& sender) { deletePicButtonOnClick(sender.tag()); },
                          qvs::ControlEvent::TouchUpInside);
        picScrollView_->addSubview(remove);
    }
    // The add tile takes the place after the last photo: with three photos at positions 0 to 2 it
    // stands at position 3.
    double tileX = kTrayLeft + static_cast<double>(picNum_) * kTileStep;
    addPicButton_->setFrame({tileX, kTrayTop, kTile, kTile});
    picScrollView_->addSubview(addPicButton_);
    picScrollView_->setScrollEnabled(true);
    // At the limit the add tile is hidden and the scrolling width ends where it would have begun,
    // so no empty place is left to scroll to.
    bool full = picNum_ >= kMaxPhotos;
    addPicButton_->setHidden(full);
    picScrollView_->setContentSize({full ? tileX : addPicButton_->frame().maxX() + kTrayTop, picScrollView_->frame().height()});
    tipLabel_->setText(inputTipText(picNum_));
}
