/*
 * Builds the sign-in screen and runs both login routes, which meet in sendLogin. The phone route
 * checks two fields and sends an MD5 digest of the password; the social route first asks the
 * platform for user data and turns it into request parameters. A successful reply goes to
 * checkUserInfoIsNeedFillProfile, which opens profile completion or tries to store the user and
 * leave. isRequesting_ spans authorisation and request, and each callback that still finds the
 * screen alive clears it. viewDidLoad must run before a login, since it sets userBiz_ and creates
 * the fields.
 */
#include "UI/account/QVSLoginViewController.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSForgotPWViewController.h"
#include "UI/account/QVSMaleForbiddenViewController.h"
#include "UI/account/QVSRegisterProfileViewController.h"
#include "UI/account/QVSRegisterViewController.h"
#include "UI/basicUI/QVSThirdPartyFactory.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/StringExtension.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/JsonField.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

using qvs::Rect;
namespace form = QVSAccountForm;

namespace {

constexpr double kLoginIconSize = 25;
constexpr double kLoginIconLeft = 12;
constexpr double kLoginIconGap = 13;
constexpr double kLoginLinksGap = 12;
constexpr double kLoginPlatformsGap = 111;
constexpr double kLoginButtonsGap = 47;
constexpr double kLoginCaptionGap = 10;

// The frame height doubles as the font size, so a frame 12 high gives 12-point text.
std::shared_ptr<qvs::Label> loginLabel(const Rect& frame, const std::string& text, std::uint32_t color) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setText(text);
    label->setTextColor(ColorExtension::fromHexValue(color));
    label->setFont(qvs::Font::systemFont(frame.height()));
    label->setTextAlignment(qvs::TextAlignment::Center);
    return label;
}

}  // namespace

QVSLoginViewController::QVSLoginViewController() = default;

QVSLoginViewController::~QVSLoginViewController() {
    // The fields are shared and can outlive the screen, so their delegate pointers are dropped;
    // the null checks cover a screen destroyed before viewDidLoad made them.
    if (mobileTextView_) mobileTextView_->setDelegate(nullptr);
    if (passwordTextView_) passwordTextView_->setDelegate(nullptr);
}

void QVSLoginViewController::viewDidLoad() {
    finishButton_ = form::prepareBar(*this, "登录", "完成", form::kBarButtonWidth, [this] { goback(); },
                                     [this] { finishLogin(); });
    userBiz_ = &QVSUserBiz::shareInstance();
    QVSBasicViewController::viewDidLoad();
    form::setPatternBackground(*view());

    const double width = view()->bounds().width();
    // The links and the platform block are both measured from the bottom of the input box, 12 and
    // 111 below it, so a change of kBoxHeight moves them along.
    const double boxTop = navigationBarHeight() + form::kBoxTop;
    buildInputBox(boxTop, width);
    buildLinks(boxTop + form::kBoxHeight + kLoginLinksGap, width);
    buildPlatforms(boxTop + form::kBoxHeight + kLoginPlatformsGap, width);
    addNavigationBar();
}

void QVSLoginViewController::buildInputBox(double top, double width) {
    auto box = form::makeInputBox(top, width, form::kBoxHeight, 0);
    view()->addSubview(box);
    // The box holds two equal rows. Row i starts at half * i with its 25-point icon centred in it,
    // and the fields start at 12 + 25 + 13 = 50 from the left, clear of the icons.
    const double half = form::kBoxHeight / 2;
    const char* icons[] = {"cellphone_icon.png", "password_icon.png"};
    for (int i = 0; i < 2; ++i) {
        auto icon = std::make_shared<qvs::ImageView>(
            Rect{kLoginIconLeft, half * i + (half - kLoginIconSize) / 2, kLoginIconSize, kLoginIconSize});
        icon->setImage(qvs::Image::named(icons[i]));
        box->addSubview(icon);
    }
    const double fieldLeft = kLoginIconLeft + kLoginIconSize + kLoginIconGap;
    const double fieldTop = (half - form::kFieldHeight) / 2;
    Rect mobile{fieldLeft, fieldTop, width - fieldLeft - form::kFieldLeft, form::kFieldHeight};
    mobileTextView_ = form::makeField(mobile, "手机号码", false, this);
    box->addSubview(mobileTextView_);
    Rect password{fieldLeft, half + fieldTop, mobile.width(), form::kFieldHeight};
    passwordTextView_ = form::makeField(password, "密码", true, this);
    box->addSubview(passwordTextView_);
}

void QVSLoginViewController::buildLinks(double top, double width) {
    forgotButton_ = form::makeTextButton({kSideMargin, top, 77, 14}, "忘记密码 ?", form::kGreyText, 14);
    forgotButton_->addTarget(this, [this](qvs::Control&) { forgotButtonOnClick(); }, qvs::ControlEvent::TouchUpInside);
    view()->addSubview(forgotButton_);

    // The button ends 31 short of the right edge to leave room for the arrow. At width 320 it
    // covers 227 to 289 and the arrow 294 to 306; the arrow is a button of its own with the same
    // action.
    registerButton_ = form::makeTextButton({width - 31 - 62, top, 62, 14}, "注册用户", form::kLinkColor, 14);
    registerButton_->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    registerButton_->addTarget(this, [this](qvs::Control&) { registerButtonOnClick(); },
                               qvs::ControlEvent::TouchUpInside);
    view()->addSubview(registerButton_);
    auto arrow = std::make_shared<qvs::Button>(Rect{registerButton_->frame().maxX() + 5, top + 1, 12, 12});
    arrow->setImage(qvs::Image::named("login_arrows.png"), qvs::ControlState::Normal);
    arrow->addTarget(this, [this](qvs::Control&) { registerButtonOnClick(); }, qvs::ControlEvent::TouchUpInside);
    view()->addSubview(arrow);
}

void QVSLoginViewController::buildPlatforms(double top, double width) {
    auto title = loginLabel({(width - 108) / 2, top, 108, 12}, "第三方登录", 0xa0a0a0);
    view()->addSubview(title);
    // Two 64-wide rules flank the title at half its height: at width 320 the title covers 106 to
    // 214, and the rules run from 42 to 106 and from 214 to 278.
    for (double x : {title->frame().x() - 64, title->frame().maxX()}) {
        auto line = std::make_shared<qvs::View>(Rect{x, top + 6, 64, form::hairline()});
        line->setBackgroundColor(ColorExtension::fromHexValue(form::kBorderColor));
        view()->addSubview(line);
    }
    const double y = title->frame().maxY() + kLoginButtonsGap;
    // Weibo sits in the middle and the others one step of 65 + 34 = 99 to either side; at width
    // 320 the left edges are 28.5, 127.5 and 226.5.
    const double centre = (width - kPlatformButtonSize) / 2;
    const double step = kPlatformButtonSize + kPlatformGap;
    qqButton_ = makePlatformButton(centre - step, y, "share_qq130.png", "QQ");
    sinaButton_ = makePlatformButton(centre, y, "share_weibo130.png", "微博");
    weixinButton_ = makePlatformButton(centre + step, y, "share_weixin130.png", "微信");
}

std::shared_ptr<qvs::Button> QVSLoginViewController::makePlatformButton(double x, double y, const char* picture,
                                                                         const char* caption) {
    auto button = std::make_shared<qvs::Button>(Rect{x, y, kPlatformButtonSize, kPlatformButtonSize});
    button->setImage(qvs::Image::named(picture), qvs::ControlState::Normal);
    button->addTarget(this, [this](qvs::Control& sender) { thirdPartyLoginOnClick(static_cast<qvs::Button&>(sender)); },
                      qvs::ControlEvent::TouchUpInside);
    view()->addSubview(button);
    view()->addSubview(loginLabel({x, button->frame().maxY() + kLoginCaptionGap, kPlatformButtonSize, 11}, caption,
                                  0x585858));
    return button;
}

void QVSLoginViewController::viewWillAppear(bool animated) {
    QVSBasicViewController::viewWillAppear(animated);
    resignFields();
}

void QVSLoginViewController::viewWillDisappear(bool animated) {
    QVSBasicViewController::viewWillDisappear(animated);
    resignFields();
}

void QVSLoginViewController::viewDidDisappear(bool animated) {
    QVSBasicViewController::viewDidDisappear(animated);
    resignFields();
}

void QVSLoginViewController::resignFields() {
    if (mobileTextView_) mobileTextView_->resignFirstResponder();
    if (passwordTextView_) passwordTextView_->resignFirstResponder();
}

void QVSLoginViewController::finishLogin() {
    if (isRequesting_) return;
    const std::string mobile = mobileTextView_->text();
    const std::string password = passwordTextView_->text();
    // Empty fields are reported before the number's form is tested, so a blank number asks for
    // input instead of being called incorrect. These returns leave isRequesting_ false, and the
    // user can try again at once.
    if (mobile.empty()) return showWarningAlertView("请填写您的手机号码");
    if (password.empty()) return showWarningAlertView("请填写您的密码");
    if (!form::isMobileNumber(mobile)) return showWarningAlertView("您输入的手机号码不正确");
    showWarningAlertView("正在登录");
    sendLogin({{"loginCode", mobile}, {"password", StringExtension::MD5(password)}}, false);
}

// The flag is raised before the request goes out. The callbacks hold only a weak pointer, so a
// reply that comes after the screen is gone does nothing.
void QVSLoginViewController::sendLogin(const nlohmann::json& params, bool isThirdParty) {
    isRequesting_ = true;
    std::weak_ptr<QVSLoginViewController> weak = sharedAs<QVSLoginViewController>();
    userBiz_->requestLoginUser(
        params, isThirdParty,
        [weak, isThirdParty](long, const std::shared_ptr<QVSUserInfoBean>& user) {
            auto self = weak.lock();
            if (!self) return;
            self->isRequesting_ = false;
            if (!isThirdParty) self->showWarningAlertView("登录成功");
            self->checkUserInfoIsNeedFillProfile(user);
        },
        [weak](long, const QVSNetworkError*) {
            // The business layer has posted the server's message.
            if (auto self = weak.lock()) self->isRequesting_ = false;
        });
}

// Buttons are compared by address with the members set in buildPlatforms. One that is neither QQ
// nor WeChat counts as Weibo, so a further platform needs its own test here.
QVSLoginViewController::Platform QVSLoginViewController::platformOf(const qvs::Button& sender) const {
    if (&sender == qqButton_.get()) return kQQ;
    if (&sender == weixinButton_.get()) return kWeChat;
    return kWeibo;
}

void QVSLoginViewController::thirdPartyLoginOnClick(qvs::Button& sender) {
    if (isRequesting_) return;
    const Platform platform = platformOf(sender);
    // Authorisation counts as a request too: a second tap on a platform or on the finish button is
    // ignored until a callback clears the flag.
    isRequesting_ = true;
    std::weak_ptr<QVSLoginViewController> weak = sharedAs<QVSLoginViewController>();
    QVSThirdPartyFactory::defaultFactory().loginWithPlatType(
        platform.platType,
        [weak, platform](const nlohmann::json& userInfo) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before the branches so that the notice path leaves the screen usable on
            // return; sendLogin raises the flag again for the server request.
            self->isRequesting_ = false;
            if (qvs::JsonField::number(&userInfo, QVSShareUserInfoGender) == 0) {
                if (auto* nav = form::rootNavigation(*self))
                    nav->pushViewController(std::make_shared<QVSMaleForbiddenViewController>(), true);
                return;
            }
            self->showWarningAlertView("正在登录");
            self->sendLogin(thirdPartyParams(userInfo, platform.serverCode), true);
        },
        [weak](int code) {
            auto self = weak.lock();
            if (!self) return;
            self->isRequesting_ = false;
            switch (code) {
            case QVSThirdPartyFactory::LoginFailed: self->showWarningAlertView("第三方登录失败"); break;
            case QVSThirdPartyFactory::LoginWeChatMissing: self->showWarningAlertView("请先安装微信"); break;
            case QVSThirdPartyFactory::LoginNoUserInfo: self->showWarningAlertView("获取用户信息失败"); break;
            default: break;  // cancelled by the user
            }
        });
}

// Absent or null picture, nickname, province and city become empty text and age becomes 0, so
// those keys are present every time; openid and sex are added only when their source key exists.
// With serverCode 2 and nothing but a nickname, the result holds s 2, that nickname, age 0 and
// empty text for the other three.
nlohmann::json QVSLoginViewController::thirdPartyParams(const nlohmann::json& userInfo, int serverCode) {
    auto textOf = [&userInfo](const char* key) -> nlohmann::json {
        auto it = userInfo.find(key);
        return it != userInfo.end() && !it->is_null() ? *it : nlohmann::json("");
    };
    nlohmann::json params = nlohmann::json::object();
    // The caller has already stopped gender 0, so a gender that is present is sent as 1 whatever
    // its value.
    if (userInfo.contains(QVSShareUserInfoGender)) params["sex"] = 1;
    params["s"] = serverCode;
    if (auto it = userInfo.find(QVSShareUserInfoOpenID); it != userInfo.end()) params["openid"] = *it;
    params["headUrl"] = textOf(QVSShareUserInfoProfileImg);
    params["nickname"] = textOf(QVSShareUserInfoNickName);
    auto age = userInfo.find("Share_UserInfo_Age");
    params["age"] = age != userInfo.end() && !age->is_null() ? *age : nlohmann::json(0);
    params["province"] = textOf(QVSShareUserInfoProvince);
    params["city"] = textOf(QVSShareUserInfoCity);
    return params;
}

// Completion is tested before storing, so a user with gaps goes to the profile screen with the
// bean and is not stored here. For the rest, a refused store keeps this screen open with a
// warning, and only a successful one leaves it.
void QVSLoginViewController::checkUserInfoIsNeedFillProfile(const std::shared_ptr<QVSUserInfoBean>& user) {
    QVSUserDataCenter& center = form::userCenter();
    if (center.isNeedFillProfile(user)) {
        auto profile = std::make_shared<QVSRegisterProfileViewController>();
        profile->userInfoBean = user;
        if (auto* nav = form::rootNavigation(*this)) nav->pushViewController(profile, true);
        return;
    }
    if (center.storeUserInfo(user))
        goback();
    else
        showWarningAlertView("基本信息不齐全,登录失败");
}

void QVSLoginViewController::forgotButtonOnClick() {
    if (auto* nav = form::rootNavigation(*this))
        nav->pushViewController(std::make_shared<QVSForgotPWViewController>(), true);
}

void QVSLoginViewController::registerButtonOnClick() {
    if (auto* nav = form::rootNavigation(*this))
        nav->pushViewController(std::make_shared<QVSRegisterViewController>(), true);
}

void QVSLoginViewController::goback() {
    resignFields();
    if (auto* nav = form::rootNavigation(*this)) nav->popViewControllerAnimated(true);
}

void QVSLoginViewController::showWarningAlertView(const std::string& text) {
    form::showWarningAlertView(text, view().get());
}

// Reached from textFieldShouldReturn for the mobile field. An empty password field takes the
// focus; a filled one is left alone and the keyboard closes.
void QVSLoginViewController::mobileTextViewDidEndEditing() {
    if (passwordTextView_->text().empty())
        passwordTextView_->becomeFirstResponder();
    else
        mobileTextView_->resignFirstResponder();
}

bool QVSLoginViewController::textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange,
                                                                    std::string_view replacement) {
    // The return key can arrive as replacement text, so it is caught before the length test; the
    // false that textFieldShouldReturn gives back keeps the character out of the field.
    if (form::isReturnKey(replacement)) return textFieldShouldReturn(field);
    return form::fitsLimit(replacement, kFieldChangeLimit);
}

bool QVSLoginViewController::textFieldShouldReturn(qvs::TextField& field) {
    if (&field == mobileTextView_.get())
        mobileTextViewDidEndEditing();
    else
        field.resignFirstResponder();
    return false;
}
