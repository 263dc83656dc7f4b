/*
 * Builds the about screen in code and runs its two actions. viewDidLoad first fills the fields
 * inherited for the navigation bar, then lets the base class and addNavigationBar do their part,
 * and last stacks the logo, slogan, update button and version text by frame arithmetic. The
 * agreement button pushes another screen; the update button asks the server for a version,
 * compares it with kVersion part by part and reports the outcome as a toast. The server callbacks
 * hold the screen weakly, so an answer that comes after it has gone shows nothing.
 */
#include "UI/basicUI/QVSAboutViewController.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSAgreementViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "business/user/QVSAppUpdateBean.h"
#include "business/user/QVSUserBiz.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Window.h"

using qvs::Rect;

namespace {
constexpr double kAboutBackX = 16;
constexpr double kAboutBackY = 27;
constexpr double kAboutBackSize = 30;
constexpr double kAboutRightWidth = 65;
constexpr double kAboutFontSize = 16;
constexpr double kLogoSize = 97;
constexpr double kLogoGap = 43;
constexpr double kSloganWidth = 142;
constexpr double kSloganHeight = 45;
// Used twice: as the space between logo and slogan, and as the drop of the small picture below the
// slogan's top.
constexpr double kSloganGap = 28;
constexpr double kFunnySize = 29;
constexpr double kUpdateWidth = 227;
constexpr double kUpdateHeight = 38;
constexpr double kUpdateBottomSpace = 119;
constexpr double kUpdateCorner = 5;
constexpr double kVersionGap = 15;
constexpr double kVersionHeight = 14;

std::string aboutFormat(const char* format, const std::string& value) {
    // Enough for a format with a single %s: the value takes the place of those two characters, and
    // the extra byte holds the terminator. For a 15-byte format and "1.0.0" the buffer has 21
    // bytes, of which 19 are used.
    std::vector<char> text(std::char_traits<char>::length(format) + value.size() + 1);
    std::snprintf(text.data(), text.size(), format, value.c_str());
    return text.data();
}

std::vector<long> versionParts(const std::string& version) {
    std::vector<long> parts;
    std::stringstream stream(version);
    std::string part;
    while (std::getline(stream, part, '.')) {
        char* end = nullptr;
        long value = std::strtol(part.c_str(), &end, 10);
        // A part without leading digits counts as 0 and trailing letters are dropped: "1.x.3b"
        // gives 1, 0, 3. An empty string gives no parts at all.
        parts.push_back(end == part.c_str() ? 0 : value);
    }
    return parts;
}
}  // namespace

void QVSAboutViewController::viewDidLoad() {
    // The title, backBtn and rightView are set before the base viewDidLoad and addNavigationBar,
    // so both find them filled in.
    naviTitle = kTitle;
    auto back = std::make_shared<qvs::Button>(Rect{0, 0, kAboutBackSize, kAboutBackSize});
    back->setBackgroundImage(qvs::Image::named(kBackPicture), qvs::ControlState::Normal);
    back->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    // The order is top, right, bottom, left: the 30 by 30 button answers in a rectangle 70 wide
    // and 60 high that starts 10 left of it and 20 above it.
    ClickFrameChange::setEnlargeEdgeWithTop(*back, 20, 30, 10, 10);
    backBtn = back;

    Rect bounds = view()->bounds();
    double w = bounds.width(), h = bounds.height(), barHeight = navigationBarHeight();
    auto agreement = std::make_shared<qvs::Button>(Rect{w - kAboutRightWidth - kSideMargin, 0, kAboutRightWidth, barHeight});
    agreement->titleLabel()->setFont(qvs::Font::systemFont(kAboutFontSize));
    agreement->setTitle(kAgreementText, qvs::ControlState::Normal);
    agreement->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    agreement->addTarget(this, [this](qvs::Control& sender) { leftButtonOnClick(sender); },
                         qvs::ControlEvent::TouchUpInside);
    rightView = agreement;

    auto background = std::make_shared<qvs::View>(Rect{0, 0, w, h});
    if (qvs::ImagePtr picture = qvs::Image::named(kBackgroundPicture))
        background->setBackgroundColor(qvs::Color::pattern(picture));
    // Added before the base class and the code below add their views, so that it lies behind them.
    view()->addSubview(background);

    QVSBasicViewController::viewDidLoad();
    addNavigationBar();
    // Possible only now, because navigationBar is used here and addNavigationBar has just run.
    navigationBar->backBtn()->setFrame({kAboutBackX, kAboutBackY, kAboutBackSize, kAboutBackSize});

    // Each item from here down takes its top from the frame of the one above, so moving the logo
    // moves the slogan and the small picture too.
    double logoTop = backgroundView->frame().maxY() + kLogoGap;
    iconImgView_ = std::make_shared<qvs::ImageView>(Rect{(w - kLogoSize) / 2, logoTop, kLogoSize, kLogoSize});
    iconImgView_->setImage(qvs::Image::named(kLogoPicture));
    view()->addSubview(iconImgView_);

    double sloganTop = iconImgView_->frame().maxY() + kSloganGap;
    sloganImgView_ = std::make_shared<qvs::ImageView>(Rect{(w - kSloganWidth) / 2, sloganTop, kSloganWidth, kSloganHeight});
    sloganImgView_->setImage(qvs::Image::named(kSloganPicture));
    view()->addSubview(sloganImgView_);

    // Sits 1 point right of the slogan: on a width of 375 the slogan spans 116.5 to 258.5, so this
    // starts at 259.5.
    tipImgView_ = std::make_shared<qvs::ImageView>(
        Rect{sloganImgView_->frame().maxX() + 1, sloganTop + kSloganGap, kFunnySize, kFunnySize});
    tipImgView_->setImage(qvs::Image::named(kFunnyPicture));
    view()->addSubview(tipImgView_);

    // Placed from the bottom edge, unlike the logo group: on a height of 667 the button spans 548
    // to 586 and the version text starts at 601.
    updateButton_ = std::make_shared<qvs::Button>(
        Rect{(w - kUpdateWidth) / 2, h - kUpdateBottomSpace, kUpdateWidth, kUpdateHeight});
    // A colour text that cannot be read leaves the button's own background in place.
    if (auto color = ColorExtension::colorWithHexString(kUpdateColor)) updateButton_->setBackgroundColor(*color);
    updateButton_->layer().setCornerRadius(kUpdateCorner);
    updateButton_->titleLabel()->setFont(qvs::Font::systemFont(kAboutFontSize));
    for (auto state : {qvs::ControlState::Normal, qvs::ControlState::Highlighted, qvs::ControlState::Selected})
        updateButton_->setTitle(kUpdateText, state);
    updateButton_->addTarget(this, [this](qvs::Control&) { updateButtonOnClick(); }, qvs::ControlEvent::TouchUpInside);
    view()->addSubview(updateButton_);

    versionLabel_ = std::make_shared<qvs::Label>(Rect{0, updateButton_->frame().maxY() + kVersionGap, w, kVersionHeight});
    if (auto color = ColorExtension::colorWithHexString(kVersionColor)) versionLabel_->setTextColor(*color);
    versionLabel_->setTextAlignment(qvs::TextAlignment::Center);
    versionLabel_->setText(aboutFormat(kVersionFormat, kVersion));
    view()->addSubview(versionLabel_);
}

void QVSAboutViewController::leftButtonOnClick(qvs::View& sender) {
    sender.setAlpha(1);
    QVSAppDelegate* app = QVSAppDelegate::shared();
    // The application's root container comes first; without one the parent serves if it is a
    // navigation controller. When neither is there, the tap opens nothing.
    QVSNavigationController* container = app && app->rootViewController
                                             ? app->rootViewController.get()
                                             : dynamic_cast<QVSNavigationController*>(parentViewController());
    if (container) container->pushViewController(std::make_shared<QVSAgreementViewController>(), true);
}

void QVSAboutViewController::updateButtonOnClick() {
    // The answer may come after the screen has gone; the toast belongs to the window then.
    std::weak_ptr<qvs::Responder> weak = weak_from_this();
    QVSUserBiz::shareInstance().requestAppUpdate(
        [weak](long, const QVSAppUpdateBean& update) {
            auto self = std::static_pointer_cast<QVSAboutViewController>(weak.lock());
            if (!self) return;
            // Equal and older versions both give the "latest" text, and so does an empty version
            // from the server, which compares as 0.0.0.
            self->showAboutToast(isNewerVersion(update.version, kVersion) ? aboutFormat(kNewVersionFormat, update.version)
                                                                          : std::string(kLatestText));
        },
        [weak](long, const QVSNetworkError*) {
            auto self = std::static_pointer_cast<QVSAboutViewController>(weak.lock());
            if (self) self->showAboutToast(kCheckFailedText);
        });
}

void QVSAboutViewController::showAboutToast(const std::string& text) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    // The application's shared error view is preferred, but only when there is also a window to
    // show it in.
    if (app && app->errorView && app->window) {
        app->errorView->showTips(text, *app->window);
        return;
    }
    // No application delegate (a screen shown on its own): the screen's window hosts the toast.
    if (qvs::Window* window = view()->window()) {
        auto toast = std::make_shared<QVSServerErrorView>(Rect{0, 0, QVSAppDelegate::kErrorViewWidth, 0});
        toast->showTips(text, *window);
    }
}

bool QVSAboutViewController::isNewerVersion(const std::string& candidate, const std::string& current) {
    std::vector<long> a = versionParts(candidate), b = versionParts(current);
    // Both lists are padded with zeros to the same length before the comparison, since a vector
    // that is a longer copy of another counts as greater: without it "1.0.0" would be newer than
    // "1.0". "1.1" against "1.0.0" becomes 1, 1, 0 against 1, 0, 0 and is newer.
    std::size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    return a > b;
}
