/*
 * Connects the app to the social SDK from a bundled configuration and runs login, logout and
 * sharing through it. Construction reads the configuration, fills in its settings and then makes
 * the connect calls it lists, so the order of those two steps matters. A login goes through three
 * stages: authorisation, reading the stored credential, and fetching the profile, whose fields are
 * merged into one JSON object for the success callback. The platform of the last authorised login
 * is remembered in the user defaults, which is how logout knows what to cancel. Results arrive
 * through callbacks, with failures reported as codes.
 */
#include "UI/basicUI/QVSThirdPartyFactory.h"

#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "basicframework/MultipleArgsExtension.h"
#include "basicframework/ObjectExtension.h"
#include "basicframework/QVSSelectorTable.h"
#include "basicframework/StringExtension.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LooseRead.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/sdk/SocialSDK.h"

using nlohmann::json;
using qvs::SocialSDK;

namespace {

constexpr char kConfigureName[] = "LoginConfigure";
constexpr char kConfigureType[] = "plist";
constexpr char kAppKeyEntry[] = "sharingAppKey";
constexpr char kAppSecretEntry[] = "sharingAppSecret";
constexpr char kClassPrefix[] = "class.";
// News item with a link.
constexpr int kNewsMediaType = 2;
// The SDK's authorisation view style used for logins.
constexpr int kAuthViewStyle = 2;

// Guards making and dropping the shared factory, not the calls made on it. The constructor runs
// while it is held, so nothing reached from there may call defaultFactory(): the mutex is not
// recursive and would block on itself.
std::mutex gFactoryMutex;
std::unique_ptr<QVSThirdPartyFactory> gFactory;

bool isWeChat(int platType)
{
    return platType == QVSThirdPartyFactory::WeChatSession || platType == QVSThirdPartyFactory::WeChatTimeline;
}

// "$(name)" stands for the setting of that name.
void resolveSettings(json& value)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // Only a string that is a reference as a whole is replaced, not one with a reference
        // inside. "$(appId)" has 8 characters, so substr(2, 5) gives "appId"; "$()" has 3 and
        // stays as it is.
        if (text.size() > 3 && text.compare(0, 2, "$(") == 0 && text.back() == ')')
            value = qvs::Settings::shared().string(text.substr(2, text.size() - 3));
    } else if (value.is_structured()) {
        // Goes down through arrays and objects at any depth. The elements are taken by reference
        // so that the change lands in the tree itself; object keys are not touched.
        for (auto& element : value)
            resolveSettings(element);
    }
}

// Null when the value is not an object or lacks the key, so callers can chain lookups without
// checking types first. The pointer leads into the dictionary and is good only while that lives
// unchanged. A key holding JSON null still gives a pointer.
const json* member(const json& dictionary, const char* key)
{
    if (!dictionary.is_object())
        return nullptr;
    auto it = dictionary.find(key);
    return it == dictionary.end() ? nullptr : &*it;
}

// A value of another type counts as absent; a number is not turned into text here.
std::optional<std::string> textMember(const json& dictionary, const char* key)
{
    const json* value = member(dictionary, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::string> linkedClass(const char* name)
{
    if (!SocialSDK::classExists(name))
        return std::nullopt;
    return std::string(name);
}

// The SDK's connect operations, by the names the configuration calls them.
const QVSSelectorTable& connectCalls()
{
    // Built on first use and then kept. Each name has to match a connectAPI string of the
    // configuration exactly, and arguments are read by position, so connectArgs must list them in
    // the order the name spells out.
    static const QVSSelectorTable table = [] {
        using Arguments = std::vector<json>;
        auto text = [](const json& value) { return qvs::looseString(value); };
        QVSSelectorTable calls;
        calls.add("connectWeiboWithAppKey:appSecret:redirectUri:", [text](const Arguments& a) {
            SocialSDK::defaultInstance().connectWeibo(text(a[0]), text(a[1]), text(a[2]));
        });
        calls.add("connectQZoneWithAppKey:appSecret:apiClass:oauthClass:", [text](const Arguments& a) {
            SocialSDK::defaultInstance().connectQZone(text(a[0]), text(a[1]), text(a[2]), text(a[3]));
        });
        calls.add("connectQQWithAppId:apiClass:", [text](const Arguments& a) {
            SocialSDK::defaultInstance().connectQQ(text(a[0]), text(a[1]));
        });
        calls.add("connectWeChatWithAppId:appSecret:apiClass:", [text](const Arguments& a) {
            SocialSDK::defaultInstance().connectWeChat(text(a[0]), text(a[1]), text(a[2]));
        });
        return calls;
    }();
    return table;
}

}  // namespace

// Made on first use. The reference stays good until resetForTesting() destroys the object.
QVSThirdPartyFactory& QVSThirdPartyFactory::defaultFactory()
{
    std::lock_guard lock(gFactoryMutex);
    if (!gFactory)
        gFactory = std::make_unique<QVSThirdPartyFactory>();
    return *gFactory;
}

void QVSThirdPartyFactory::resetForTesting()
{
    std::lock_guard lock(gFactoryMutex);
    gFactory.reset();
}

// self_ holds a pointer to this object and ends with it. Login callbacks keep a weak reference to
// it, which tells them whether the factory still exists when the SDK answers.
QVSThirdPartyFactory::QVSThirdPartyFactory()
    : configureDic_(std::make_unique<json>()), self_(std::make_shared<QVSThirdPartyFactory*>(this))
{
    initConfigureResource();
    connectToPlatforms();
}

QVSThirdPartyFactory::~QVSThirdPartyFactory() = default;

// Leaves the configuration as JSON null when the file is missing or its root is not a dictionary.
// The lookups then find nothing: the keys are empty optionals and no platform is connected.
void QVSThirdPartyFactory::initConfigureResource()
{
    *configureDic_ = nullptr;
    auto path = qvs::Bundle::main().pathForResource(kConfigureName, kConfigureType);
    if (!path)
        return;
    auto configuration = qvs::readPropertyList(*path);
    if (!configuration || !configuration->is_object())
        return;
    // Done before the configuration is stored, so every later reader sees the settings' values
    // instead of the "$(name)" references.
    resolveSettings(*configuration);
    *configureDic_ = std::move(*configuration);
}

void QVSThirdPartyFactory::connectToPlatforms()
{
    auto& sdk = SocialSDK::defaultInstance();
    sdk.registerApp(sharingAppKey());
    sdk.setSSOEnabled(true);

    const json* platforms = member(*configureDic_, "platforms");
    // Without a platforms entry the method ends here, with the app registered and single sign-on
    // enabled but without the web authorisation setting below.
    if (!platforms)
        return;
    if (platforms->is_array()) {
        for (const auto& platform : *platforms) {
            const json* connectAPIs = member(platform, "connectAPIs");
            // Comes before this platform's connect calls, and also runs for a platform that lists
            // none. A missing name becomes "", which matches no platform and imports nothing.
            importClientClassesForPlatformName(textMember(platform, "platformName").value_or(""));
            if (!connectAPIs || !connectAPIs->is_array())
                continue;
            for (const auto& connect : *connectAPIs) {
                auto selector = textMember(connect, "connectAPI");
                if (!selector)
                    continue;
                const json* connectArgs = member(connect, "connectArgs");
                // An entry without connectArgs is still called, with an empty argument list.
                json arguments = multipleObjectsFromConnectArgs(connectArgs ? *connectArgs : json::array());
                MultipleArgsExtension::performSelectorWithMultiObjectArray(connectCalls(), *selector, arguments);
            }
        }
    }
    // QQ login has to work without the QQ app.
    sdk.setAllowWebAuthorization(QZone, true);
}

std::optional<std::string> QVSThirdPartyFactory::sharingAppKey() const { return textMember(*configureDic_, kAppKeyEntry); }

std::optional<std::string> QVSThirdPartyFactory::sharingAppSecret() const
{
    return textMember(*configureDic_, kAppSecretEntry);
}

// The names are compared exactly. A class that is not linked in is handed over as an empty
// optional, so the import call is made either way.
void QVSThirdPartyFactory::importClientClassesForPlatformName(const std::string& platformName)
{
    auto& sdk = SocialSDK::defaultInstance();
    if (platformName == "wechat")
        sdk.importWeChatClass(linkedClass(SocialSDK::kWeChatApiClass));
    else if (platformName == "qq")
        sdk.importQQClasses(linkedClass(SocialSDK::kQQApiClass), linkedClass(SocialSDK::kQQOAuthClass));
}

json QVSThirdPartyFactory::multipleObjectsFromConnectArgs(const json& connectArgs) const
{
    json objects = json::array();
    if (!connectArgs.is_array())
        return objects;
    for (const auto& argument : connectArgs) {
        // "class.Foo" becomes "Foo" when the SDK finds that class and is left out when it does
        // not, so the result can be shorter than the input. Other arguments pass through
        // unchanged, whatever their type.
        if (argument.is_string() && argument.get_ref<const std::string&>().starts_with(kClassPrefix)) {
            std::string name = StringExtension::REPLACE(argument.get_ref<const std::string&>(), kClassPrefix, "");
            if (SocialSDK::classExists(name))
                objects.push_back(name);
        } else {
            objects.push_back(argument);
        }
    }
    return objects;
}

void QVSThirdPartyFactory::loginWithPlatType(int platType, SuccessBlock success, FailBlock fail)
{
    // Both callbacks wait in members for the profile stage, which copies them when it starts. A
    // login begun before that replaces them.
    successCallBack = std::move(success);
    failCallBack = fail;

    SocialSDK::AuthOptions options;
    options.autoAuth = true;
    options.allowCallback = true;
    options.viewStyle = kAuthViewStyle;
    std::weak_ptr<QVSThirdPartyFactory*> weak = self_;
    SocialSDK::defaultInstance().authorize(
        platType, options, [weak, platType, fail](int state, const SocialSDK::Error* error) {
            switch (state) {
            case SocialSDK::Success:
                if (auto self = weak.lock())
                    (*self)->userInfoAndRefreshFromThirdParty(platType, false);
                break;
            case SocialSDK::Fail: {
                // The SDK's "not installed" code gets its own result only for the two WeChat
                // kinds; with another platform it counts as a plain failure.
                bool weChatMissing =
                    error && error->code == SocialSDK::kErrorWeChatNotInstalled && isWeChat(platType);
                if (fail)
                    fail(weChatMissing ? LoginWeChatMissing : LoginFailed);
                break;
            }
            case SocialSDK::Cancel:
                if (fail)
                    fail(LoginCancelled);
                break;
            default:
                break;
            }
        });
}

void QVSThirdPartyFactory::userInfoAndRefreshFromThirdParty(int platType, bool hasAuth)
{
    // Saved as soon as authorisation succeeds, before the profile is asked for. A login whose
    // profile request fails can therefore still be undone by loginout().
    qvs::UserDefaults::standard().setString(QVSShareTypeKey, std::to_string(platType));
    auto credential = SocialSDK::defaultInstance().credential(platType);
    // Without a credential, or with parts of it missing, these stay empty strings, so both keys
    // are present in the result.
    std::string token, uid;
    if (credential) {
        token = credential->token.value_or("");
        uid = credential->uid.value_or("");
    }
    json userInfo = {{QVSShareUserInfoTokenID, token}, {QVSShareUserInfoOpenID, uid}};
    userInfoFromConfigureFromThirdParty(platType, hasAuth, userInfo);
}

void QVSThirdPartyFactory::userInfoFromConfigureFromThirdParty(int platType, bool hasAuth, const json& userInfo)
{
    // The callbacks and the data are copied into the request's closure, which does not use the
    // factory and can finish after it is gone.
    SuccessBlock success = successCallBack;
    FailBlock fail = failCallBack;
    // Fields are added by key below, which needs an object; anything else is replaced by an empty
    // one.
    json info = userInfo.is_object() ? userInfo : json::object();
    SocialSDK::defaultInstance().getUserInfo(
        platType, [platType, success, fail, info](bool ok, const SocialSDK::UserProfile* profile,
                                                   const SocialSDK::Error*) mutable {
            if (!ok || !profile) {
                if (fail)
                    fail(LoginNoUserInfo);
                return;
            }
            info[QVSShareUserInfoID] = profile->uid.value_or("");
            info[QVSShareUserInfoNickName] = profile->nickname.value_or("");
            info[QVSShareUserInfoGender] = profile->gender;
            info[QVSShareUserInfoProfileImg] = profile->profileImage.value_or("");
            // WeChat accounts are known to the server by their union id.
            if (isWeChat(platType) && profile->sourceData) {
                const json* unionid = member(*profile->sourceData, "unionid");
                // Replaces the open ID taken from the credential: with uid "a1" there and unionid
                // "b2" here, the callback receives "b2". If the profile has no usable unionid,
                // "a1" stays.
                if (unionid && (unionid->is_string() || unionid->is_number()))
                    info[QVSShareUserInfoOpenID] = qvs::looseString(*unionid);
            }
            if (success)
                success(info);
        });
}

// The answer says whether there was an authorisation to cancel.
bool QVSThirdPartyFactory::cancelAuthType(int platType)
{
    auto& sdk = SocialSDK::defaultInstance();
    if (!sdk.hasAuthorized(platType))
        return false;
    sdk.cancelAuthorization(platType);
    return true;
}

void QVSThirdPartyFactory::loginout()
{
    auto& defaults = qvs::UserDefaults::standard();
    std::string shareType = defaults.stringForKey(QVSShareTypeKey);
    // Empty means that no login is remembered, so there is nothing to cancel.
    if (shareType.empty())
        return;
    int platType = static_cast<int>(ObjectExtension::integerValue(shareType));
    // The remembered platform is cleared only when an authorisation was really cancelled;
    // otherwise the stored value stays.
    if (cancelAuthType(platType))
        defaults.setString(QVSShareTypeKey, "");
}

void QVSThirdPartyFactory::shareContent(int platType, const std::string& content, const std::string& imagePath,
                                        const std::string& title, const std::string& url,
                                        const std::string& description, ShareSuccessBlock success, FailBlock fail)
{
    auto& sdk = SocialSDK::defaultInstance();
    auto image = SocialSDK::imageWithPath(imagePath);
    auto publish = SocialSDK::content(content, content, image, title, url, description, kNewsMediaType);

    // Weibo and WeChat need their apps, so a missing one is reported at once and the SDK's share
    // call is not made. Other platforms go straight to it.
    if (platType == Weibo && !sdk.isWeiboAppInstalled()) {
        if (fail)
            fail(ShareWeiboMissing);
        return;
    }
    if (isWeChat(platType) && !sdk.isWeChatAppInstalled()) {
        if (fail)
            fail(ShareWeChatMissing);
        return;
    }
    bool qq = platType == QZone || platType == QQFriend;
    sdk.share(publish, platType, nullptr, false,
              [qq, success, fail](int, int state, const SocialSDK::Error*, bool end) {
                  // The SDK can call this before the share is over; only the call marked as the
                  // end is turned into a result.
                  if (!end)
                      return;
                  switch (state) {
                  case SocialSDK::Success:
                      if (success)
                          success();
                      break;
                  case SocialSDK::Fail:
                      if (fail)
                          fail(qq ? ShareQQFailed : ShareFailed);
                      break;
                  case SocialSDK::Cancel:
                      if (fail)
                          fail(ShareCancelled);
                      break;
                  default:
                      break;
                  }
              });
}

bool QVSThirdPartyFactory::handleOpenURL(const std::string& url, qvs::WeChatApiDelegate* delegate)
{
    return SocialSDK::defaultInstance().handleOpenURL(url, delegate);
}

bool QVSThirdPartyFactory::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                                         const json& annotation, qvs::WeChatApiDelegate* delegate)
{
    return SocialSDK::defaultInstance().handleOpenURL(url, sourceApplication, annotation, delegate);
}

// Splits a Weibo location at its first blank: "Hubei Wuhan" has it at index 5, so the province is
// "Hubei" and the city is the rest from there. Other platforms, a missing location and one without
// a blank give an empty object.
json QVSThirdPartyFactory::getExtensionInfoFromPlatformUserInfo(const json& userInfo, int platType) const
{
    json extension = json::object();
    if (platType != Weibo)
        return extension;
    auto location = textMember(userInfo, "location");
    if (!location)
        return extension;
    // Length, index and substring all count UTF-16 units, so the position found can be used
    // directly for both cuts.
    std::size_t length = qvs::utf16::length(*location);
    std::size_t blank = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (StringExtension::trim(qvs::utf16::substring(*location, i, 1)).empty()) {
            blank = i;
            break;
        }
    }
    // 0 stands for "no blank found", and a location that begins with a blank is treated the same
    // way, since it would leave the province empty.
    if (blank > 0) {
        extension[QVSShareUserInfoProvince] = qvs::utf16::substring(*location, 0, blank);
        extension[QVSShareUserInfoCity] = qvs::utf16::substring(*location, blank);
    }
    return extension;
}
