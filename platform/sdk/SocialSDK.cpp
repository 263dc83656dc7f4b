/*
 * Answers sign-in, profile and share requests from tables held in memory, and records what was
 * asked. Connecting a platform and marking its app as installed decide whether a request can
 * succeed; the program... methods set what it then answers. authorize(), getUserInfo() and share()
 * work out their answer during the call and hand it to deliver(), which posts it to the main run
 * loop. handleOpenURL() instead matches a URL against the connected platforms and answers at once.
 * All of it is unlocked state of one shared object, and its generation number ties posted answers
 * to the state they came from.
 */
#include "platform/sdk/SocialSDK.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"

namespace qvs {

namespace {

bool sameScheme(std::string_view url, std::string_view scheme)
{
    auto end = url.find("://");
    // The lengths must agree before the comparison, which also keeps it from reading past the URL.
    // An empty scheme matches nothing, so a platform without a callback scheme claims no URL.
    if (scheme.empty() || end == std::string_view::npos || end != scheme.size())
        return false;
    return std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

std::string parameter(const SocialSDK::Connection& connection, const std::string& name)
{
    auto it = connection.parameters.find(name);
    return it == connection.parameters.end() ? std::string() : it->second;
}

// The URL scheme a client app calls back with after an authorisation or a share.
std::string callbackScheme(const SocialSDK::Connection& connection)
{
    // With the appKey "123" QZone gives "tencent123" and Weibo "wb123"; WeChat uses its appId
    // unchanged.
    switch (connection.platform) {
    case SocialSDK::WeChatSession:
    case SocialSDK::WeChatTimeline:
        return parameter(connection, "appId");
    case SocialSDK::QZone:
        return "tencent" + parameter(connection, "appKey");
    case SocialSDK::QQFriend:
        return "tencent" + parameter(connection, "appId");
    case SocialSDK::Weibo:
        return "wb" + parameter(connection, "appKey");
    default:
        return {};
    }
}

long missingAppError(SocialSDK::ClientApp app)
{
    switch (app) {
    case SocialSDK::ClientApp::WeChat:
        return SocialSDK::kErrorWeChatNotInstalled;
    case SocialSDK::ClientApp::QQ:
        return SocialSDK::kErrorQQNotInstalled;
    case SocialSDK::ClientApp::Weibo:
        return SocialSDK::kErrorWeiboNotInstalled;
    }
    return SocialSDK::kErrorNoSignInPage;
}

}  // namespace

// Built at the first call and kept until the program ends, which the posted answers need because
// they hold a plain pointer to it.
SocialSDK& SocialSDK::defaultInstance()
{
    static SocialSDK sdk;
    return sdk;
}

void SocialSDK::registerApp(std::optional<std::string> appKey)
{
    // A missing key still counts as a registration, so registered() and appKey() have to be read
    // separately.
    appKey_ = std::move(appKey);
    registered_ = true;
}

void SocialSDK::setSSOEnabled(bool enabled) { ssoEnabled_ = enabled; }

bool SocialSDK::classExists(std::string_view name)
{
    // Compares with fixed names only; the imported classes play no part.
    return name == kWeChatApiClass || name == kQQApiClass || name == kQQOAuthClass || name == kWeiboApiClass;
}

void SocialSDK::importWeChatClass(std::optional<std::string> apiClass)
{
    if (apiClass)
        importedClasses_.push_back(std::move(*apiClass));
}

void SocialSDK::importQQClasses(std::optional<std::string> apiClass, std::optional<std::string> oauthClass)
{
    if (apiClass)
        importedClasses_.push_back(std::move(*apiClass));
    if (oauthClass)
        importedClasses_.push_back(std::move(*oauthClass));
}

void SocialSDK::connectWeibo(std::string appKey, std::string appSecret, std::string redirectUri)
{
    addConnection(Weibo, {{"appKey", std::move(appKey)},
                          {"appSecret", std::move(appSecret)},
                          {"redirectUri", std::move(redirectUri)}});
}

void SocialSDK::connectQZone(std::string appKey, std::string appSecret, std::string apiClass, std::string oauthClass)
{
    addConnection(QZone, {{"appKey", std::move(appKey)},
                          {"appSecret", std::move(appSecret)},
                          {"apiClass", std::move(apiClass)},
                          {"oauthClass", std::move(oauthClass)}});
}

void SocialSDK::connectQQ(std::string appId, std::string apiClass)
{
    addConnection(QQFriend, {{"appId", std::move(appId)}, {"apiClass", std::move(apiClass)}});
}

void SocialSDK::connectWeChat(std::string appId, std::string appSecret, std::string apiClass)
{
    std::map<std::string, std::string> parameters{
        {"appId", std::move(appId)}, {"appSecret", std::move(appSecret)}, {"apiClass", std::move(apiClass)}};
    // The session and the timeline each get their own copy of the parameters. The copy has to come
    // first, as the second call moves the map away.
    addConnection(WeChatSession, parameters);
    addConnection(WeChatTimeline, std::move(parameters));
}

// Keeps one entry for each platform. Connecting again replaces all its parameters but leaves its
// place in the list, which is the order handleOpenURL() searches.
void SocialSDK::addConnection(int platform, std::map<std::string, std::string> parameters)
{
    for (auto& connection : connections_) {
        if (connection.platform == platform) {
            connection.parameters = std::move(parameters);
            return;
        }
    }
    connections_.push_back({platform, std::move(parameters)});
}

void SocialSDK::setAllowWebAuthorization(int platform, bool allow) { webAuthorization_[platform] = allow; }

bool SocialSDK::isConnected(int platform) const
{
    return std::any_of(connections_.begin(), connections_.end(),
                       [platform](const Connection& connection) { return connection.platform == platform; });
}

bool SocialSDK::allowsWebAuthorization(int platform) const
{
    auto it = webAuthorization_.find(platform);
    return it != webAuthorization_.end() && it->second;
}

bool SocialSDK::installed(ClientApp app) const
{
    // An app that was never set counts as missing, just like one set to false.
    auto it = installedApps_.find(app);
    return it != installedApps_.end() && it->second;
}

std::optional<SocialSDK::ClientApp> SocialSDK::appOf(int platform) const
{
    switch (platform) {
    case WeChatSession:
    case WeChatTimeline:
        return ClientApp::WeChat;
    case QZone:
    case QQFriend:
        return ClientApp::QQ;
    case Weibo:
        return ClientApp::Weibo;
    default:
        return std::nullopt;
    }
}

// Decides what a sign-in gives without changing anything. The checks go from connection to app to
// programmed answer, and the first that fails sets the error; the outcome's state is Fail by
// default.
SocialSDK::AuthOutcome SocialSDK::authOutcome(int platform) const
{
    AuthOutcome failure;
    auto app = appOf(platform);
    if (!app || !isConnected(platform)) {
        failure.errorCode = kErrorNotConnected;
        return failure;
    }
    // Without its app a platform can still sign in through a web page where the SDK offers
    // one: Weibo always, QZone when allowed.
    bool webPage = platform == Weibo || (platform == QZone && allowsWebAuthorization(platform));
    // QZone without the QQ app and without web sign-in stops here with kErrorQQNotInstalled. With
    // web sign-in allowed it goes on and, if nothing is programmed, ends with kErrorNoSignInPage.
    // Weibo passes with or without its app.
    if (!installed(*app) && !webPage) {
        failure.errorCode = missingAppError(*app);
        return failure;
    }
    auto it = programmedAuth_.find(platform);
    if (it == programmedAuth_.end()) {
        failure.errorCode = kErrorNoSignInPage;
        return failure;
    }
    return it->second;
}

void SocialSDK::authorize(int platform, const AuthOptions& options, AuthResult result)
{
    // Recorded before the outcome is known, so refused attempts are listed too.
    authorizations_.emplace_back(platform, options);
    AuthOutcome outcome = authOutcome(platform);
    // Stored during the call, so credential() shows the new sign-in before the result callback has
    // run. A failure or a cancel leaves an earlier sign-in as it was.
    if (outcome.state == Success) {
        credentials_[platform] = outcome.credential;
        if (outcome.profile)
            profiles_[platform] = *outcome.profile;
        else
            profiles_.erase(platform);
    }
    deliver([outcome, result = std::move(result)] {
        if (!result)
            return;
        if (outcome.state == Fail) {
            // The error lives only for the length of the callback, so a receiver that needs it
            // later must copy it.
            Error error{outcome.errorCode, "authorisation failed"};
            result(outcome.state, &error);
        } else {
            result(outcome.state, nullptr);
        }
    });
}

std::optional<SocialSDK::Credential> SocialSDK::credential(int platform) const
{
    auto it = credentials_.find(platform);
    if (it == credentials_.end())
        return std::nullopt;
    return it->second;
}

void SocialSDK::getUserInfo(int platform, ProfileResult result)
{
    profileRequests_.push_back(platform);
    std::optional<UserProfile> profile;
    auto it = profiles_.find(platform);
    // The profile is copied now, so signing out before the answer arrives does not change that
    // answer.
    if (hasAuthorized(platform) && it != profiles_.end())
        profile = it->second;
    deliver([profile = std::move(profile), result = std::move(result)] {
        if (!result)
            return;
        if (profile) {
            // Points into the posted answer's own copy, valid only during the callback.
            result(true, &*profile, nullptr);
        } else {
            Error error{kErrorNoProfile, "no user profile"};
            result(false, nullptr, &error);
        }
    });
}

bool SocialSDK::hasAuthorized(int platform) const { return credentials_.count(platform) != 0; }

void SocialSDK::cancelAuthorization(int platform)
{
    // Only the stored sign-in goes. The programmed answer stays, so the next authorize() can
    // succeed again.
    credentials_.erase(platform);
    profiles_.erase(platform);
}

SocialSDK::Attachment SocialSDK::imageWithPath(std::string path) { return Attachment{std::move(path)}; }

SocialSDK::PublishContent SocialSDK::content(std::string content, std::string defaultContent,
                                             std::optional<Attachment> image, std::string title, std::string url,
                                             std::string description, int mediaType)
{
    // The values are placed by position and must follow the order of the fields in PublishContent.
    return PublishContent{std::move(content), std::move(defaultContent), std::move(image), std::move(title),
                          std::move(url),     std::move(description),    mediaType};
}

void SocialSDK::share(const PublishContent& content, int platform, const AuthOptions* authOptions, bool statusBarTips,
                      ShareResult result)
{
    shares_.push_back({platform, content, authOptions != nullptr, statusBarTips});
    // Each pair is a state and whether it is the last answer. The refusals below give a single
    // Fail that ends the share.
    std::vector<std::pair<int, bool>> answers;
    long errorCode = 0;
    auto app = appOf(platform);
    if (!app || !isConnected(platform)) {
        errorCode = kErrorNotConnected;
        answers = {{Fail, true}};
    } else if (!installed(*app)) {
        errorCode = missingAppError(*app);
        answers = {{Fail, true}};
    } else if (auto it = programmedShares_.find(platform); it != programmedShares_.end()) {
        answers = it->second;
    } else {
        // With nothing programmed a share goes well: first Begin, not yet the end, then Success as
        // the end.
        answers = {{Begin, false}, {Success, true}};
    }
    deliver([platform, answers = std::move(answers), errorCode, result = std::move(result)] {
        if (!result)
            return;
        // All the answers go out in one posted event, one after another. An empty programmed list
        // means the callback is not called at all.
        for (const auto& [state, end] : answers) {
            Error error{errorCode, "share failed"};
            result(platform, state, state == Fail ? &error : nullptr, end);
        }
    });
}

bool SocialSDK::handleOpenURL(const std::string& url, WeChatApiDelegate* delegate)
{
    return handleOpenURL(url, std::string(), nlohmann::json(), delegate);
}

bool SocialSDK::handleOpenURL(const std::string& url, const std::string& sourceApplication,
                              const nlohmann::json& annotation, WeChatApiDelegate* delegate)
{
    // Recorded whether or not a platform claims the URL.
    openedURLs_.push_back({url, sourceApplication, delegate != nullptr});
    for (const auto& connection : connections_) {
        if (!sameScheme(url, callbackScheme(connection)))
            continue;
        bool weChat = connection.platform == WeChatSession || connection.platform == WeChatTimeline;
        if (weChat && delegate)
            delegate->onWeChatResponse(url);
        // The first match ends the search. Both WeChat platforms have the same scheme when set by
        // connectWeChat(), so the delegate hears of a URL once, not twice. It is called directly,
        // before this method returns.
        return true;
    }
    return false;
}

void SocialSDK::setAppInstalled(ClientApp app, bool installed) { installedApps_[app] = installed; }

void SocialSDK::programAuthorization(int platform, Credential credential, std::optional<UserProfile> profile)
{
    // The outcome is not used up by a sign-in; it answers every later one until it is replaced or
    // everything is reset.
    programmedAuth_[platform] = AuthOutcome{Success, std::move(credential), std::move(profile), 0};
}

void SocialSDK::programAuthorizationCancel(int platform) { programmedAuth_[platform] = AuthOutcome{Cancel, {}, {}, 0}; }

void SocialSDK::programAuthorizationFailure(int platform, long errorCode)
{
    programmedAuth_[platform] = AuthOutcome{Fail, {}, {}, errorCode};
}

void SocialSDK::programShare(int platform, std::vector<std::pair<int, bool>> answers)
{
    // Used only once share() has found the platform connected and its app installed; before that
    // the refusals win.
    programmedShares_[platform] = std::move(answers);
}

bool SocialSDK::sendWeChatAuthRequest(const std::string& scope, const std::string& state, WeChatApiDelegate* delegate)
{
    // Needs the app but no connection made with connectWeChat(). A request that cannot be sent is
    // not recorded.
    if (!isWeChatAppSupportApi() || !weChatAuthSends_)
        return false;
    weChatAuthRequests_.push_back({scope, state});
    if (weChatAuthResponse_ && delegate) {
        // Works on a copy, because the programmed response stays for later requests while each
        // answer carries back the state of its own request.
        WeChatAuthResponse response = *weChatAuthResponse_;
        response.state = state;
        deliver([delegate, response] { delegate->onWeChatAuthResponse(response); });
    }
    return true;
}

void SocialSDK::programWeChatAuthResponse(int errorCode, std::string code)
{
    weChatAuthResponse_ = WeChatAuthResponse{errorCode, std::move(code), {}};
}

// Stamps the answer with the present generation and compares again when it runs. An answer posted
// in generation 3 is dropped if a reset has made it 4 by then.
void SocialSDK::deliver(std::function<void()> answer)
{
    RunLoop::main().post([this, generation = generation_, answer = std::move(answer)] {
        if (generation == generation_)
            answer();
    });
}

void SocialSDK::resetForTesting()
{
    // Read before the assignment, which sets the counter back to 0 with everything else. Left at
    // 0, it could match the stamp of an answer still queued from before the reset.
    std::uint64_t generation = generation_ + 1;
    *this = SocialSDK();
    generation_ = generation;
}

}  // namespace qvs
