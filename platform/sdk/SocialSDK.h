#pragma once
// Stand-in for the social-sharing SDK and the WeChat, QQ and Weibo client SDKs beneath it.
// No client app is installed on this machine, so by default it answers as such a phone does:
// WeChat and QQ cannot authorise or share, Weibo has no sign-in page to show. Tests install
// apps, program what an authorisation or a share answers, and read back what was asked.
// Answers come later on the main run loop, as they come back from the client app on the
// phone. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

// The WeChat app's answer to an authorisation request: its error code (kWeChat... below), the
// authorisation code when granted, and the state the request carried.
struct WeChatAuthResponse {
    int errorCode = 0;
    std::string code;
    std::string state;
};

// The object the WeChat client SDK reports opened URLs and responses to.
class WeChatApiDelegate {
public:
    virtual ~WeChatApiDelegate() = default;
    virtual void onWeChatResponse(const std::string& url) {}
    virtual void onWeChatAuthResponse(const WeChatAuthResponse& response) {}
};

class SocialSDK {
public:
    // Platform identifiers, fixed by the SDK.
    enum Platform : int { Weibo = 1, QZone = 6, WeChatSession = 22, WeChatTimeline = 23, QQFriend = 24 };
    // State of an authorisation or a share answer.
    enum ResponseState : int { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };
    enum Gender : int { Male = 0, Female = 1, GenderUnknown = 2 };
    enum class ClientApp { WeChat, QQ, Weibo };

    // Error codes. -22003 is the SDK's own for a missing WeChat app.
    static constexpr long kErrorWeChatNotInstalled = -22003;
    static constexpr long kErrorQQNotInstalled = -24002;
    static constexpr long kErrorWeiboNotInstalled = -21002;
    static constexpr long kErrorNoSignInPage = -20001;  // no web sign-in can be shown here
    static constexpr long kErrorNotConnected = -20002;  // the platform was never connected
    static constexpr long kErrorNoProfile = -20003;
    // The WeChat client SDK's response codes.
    static constexpr int kWeChatSuccess = 0;
    static constexpr int kWeChatUserCancel = -2;
    static constexpr int kWeChatAuthDenied = -4;
    static constexpr int kWeChatUnsupported = -5;

    // Client SDK classes that are linked in, by name.
    static constexpr char kWeChatApiClass[] = "WeChatApi";
    static constexpr char kQQApiClass[] = "QQApi";
    static constexpr char kQQOAuthClass[] = "QQOAuth";
    static constexpr char kWeiboApiClass[] = "WeiboApi";

    struct Error {
        long code = 0;
        std::string description;
    };
    struct Credential {
        std::optional<std::string> token;
        std::optional<std::string> uid;
    };
    struct UserProfile {
        std::optional<std::string> uid;
        std::optional<std::string> nickname;
        int gender = GenderUnknown;
        std::optional<std::string> profileImage;
        std::shared_ptr<const nlohmann::json> sourceData;  // the platform's raw user data
    };
    struct AuthOptions {
        bool autoAuth = false;
        bool allowCallback = false;
        int viewStyle = 0;
        const void* viewDelegate = nullptr;
        const void* authManager = nullptr;
    };
    struct Attachment {
        std::string path;
    };
    struct PublishContent {
        std::string content;
        std::string defaultContent;
        std::optional<Attachment> image;
        std::string title;
        std::string url;
        std::string description;
        int mediaType = 0;  // 2: a news item with a link
    };
    struct Connection {
        int platform = 0;
        std::map<std::string, std::string> parameters;
    };
    struct ShareRecord {
        int platform = 0;
        PublishContent content;
        bool withAuthOptions = false;
        bool statusBarTips = false;
    };
    struct WeChatAuthRequest {
        std::string scope;
        std::string state;
    };
    struct OpenedURL {
        std::string url;
        std::string sourceApplication;
        bool withDelegate = false;
    };

    using AuthResult = std::function<void(int state, const Error* error)>;
    using ProfileResult = std::function<void(bool success, const UserProfile* profile, const Error* error)>;
    using ShareResult = std::function<void(int platform, int state, const Error* error, bool end)>;

    static SocialSDK& defaultInstance();

    // Set-up.
    void registerApp(std::optional<std::string> appKey);
    void setSSOEnabled(bool enabled);
    // Whether a class of that name is linked in.
    static bool classExists(std::string_view name);
    void importWeChatClass(std::optional<std::string> apiClass);
    void importQQClasses(std::optional<std::string> apiClass, std::optional<std::string> oauthClass);
    // Connect operations; classes are passed by name.
    void connectWeibo(std::string appKey, std::string appSecret, std::string redirectUri);
    void connectQZone(std::string appKey, std::string appSecret, std::string apiClass, std::string oauthClass);
    void connectQQ(std::string appId, std::string apiClass);
    void connectWeChat(std::string appId, std::string appSecret, std::string apiClass);
    // QZone can then sign in through a web page when the QQ app is missing.
    void setAllowWebAuthorization(int platform, bool allow);

    // Authorisation and the user profile.
    void authorize(int platform, const AuthOptions& options, AuthResult result);
    std::optional<Credential> credential(int platform) const;
    void getUserInfo(int platform, ProfileResult result);
    bool hasAuthorized(int platform) const;
    void cancelAuthorization(int platform);

    // Sharing.
    static Attachment imageWithPath(std::string path);
    static PublishContent content(std::string content, std::string defaultContent, std::optional<Attachment> image,
                                  std::string title, std::string url, std::string description, int mediaType);
    void share(const PublishContent& content, int platform, const AuthOptions* authOptions, bool statusBarTips,
               ShareResult result);

    // URLs the client apps open the app with; true when a connected platform claims it.
    bool handleOpenURL(const std::string& url, WeChatApiDelegate* delegate);
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication, const nlohmann::json& annotation,
                       WeChatApiDelegate* delegate);

    // The client SDKs' own tests.
    bool isWeiboAppInstalled() const { return installed(ClientApp::Weibo); }
    bool isWeChatAppInstalled() const { return installed(ClientApp::WeChat); }
    // The WeChat app is installed and takes the SDK's interface.
    bool isWeChatAppSupportApi() const { return installed(ClientApp::WeChat) && weChatApiSupported_; }
    // Sends an authorisation request to the WeChat app; false when it cannot be sent (no app,
    // no support for the interface, or a test makes the send fail). The app's answer, when a
    // test programmed one, comes later on the main run loop to `delegate`, which must outlive
    // it; otherwise the user never comes back from WeChat.
    bool sendWeChatAuthRequest(const std::string& scope, const std::string& state, WeChatApiDelegate* delegate);

    // What was asked.
    const std::optional<std::string>& appKey() const { return appKey_; }
    bool registered() const { return registered_; }
    bool ssoEnabled() const { return ssoEnabled_; }
    const std::vector<std::string>& importedClasses() const { return importedClasses_; }
    const std::vector<Connection>& connections() const { return connections_; }
    bool isConnected(int platform) const;
    bool allowsWebAuthorization(int platform) const;
    const std::vector<std::pair<int, AuthOptions>>& authorizations() const { return authorizations_; }
    const std::vector<int>& profileRequests() const { return profileRequests_; }
    const std::vector<ShareRecord>& shares() const { return shares_; }
    const std::vector<OpenedURL>& openedURLs() const { return openedURLs_; }
    const std::vector<WeChatAuthRequest>& weChatAuthRequests() const { return weChatAuthRequests_; }

    // Tests: the phone and what the user does.
    void setAppInstalled(ClientApp app, bool installed);
    // The next authorisations of the platform succeed with the credential; the profile is
    // delivered when given, else the profile request fails.
    void programAuthorization(int platform, Credential credential, std::optional<UserProfile> profile);
    void programAuthorizationCancel(int platform);
    void programAuthorizationFailure(int platform, long errorCode);
    // The answers the next shares to the platform report: (state, end) in order.
    void programShare(int platform, std::vector<std::pair<int, bool>> answers);
    // The WeChat client SDK: whether an installed app takes its interface (yes by default),
    // whether the next requests can be sent (yes by default), and the answer the app gives.
    void setWeChatApiSupported(bool supported) { weChatApiSupported_ = supported; }
    void programWeChatAuthSend(bool sends) { weChatAuthSends_ = sends; }
    void programWeChatAuthResponse(int errorCode, std::string code);
    // Forgets everything; answers still on their way are dropped.
    void resetForTesting();

private:
    struct AuthOutcome {
        int state = Fail;
        Credential credential;
        std::optional<UserProfile> profile;
        long errorCode = 0;
    };

    SocialSDK() = default;
    bool installed(ClientApp app) const;
    std::optional<ClientApp> appOf(int platform) const;
    AuthOutcome authOutcome(int platform) const;
    void addConnection(int platform, std::map<std::string, std::string> parameters);
    void deliver(std::function<void()> answer);

    std::optional<std::string> appKey_;
    bool registered_ = false;
    bool ssoEnabled_ = false;
    std::vector<std::string> importedClasses_;
    std::vector<Connection> connections_;
    std::map<int, bool> webAuthorization_;
    std::map<ClientApp, bool> installedApps_;
    std::map<int, AuthOutcome> programmedAuth_;
    std::map<int, std::vector<std::pair<int, bool>>> programmedShares_;
    std::map<int, Credential> credentials_;
    std::map<int, UserProfile> profiles_;
    std::vector<std::pair<int, AuthOptions>> authorizations_;
    std::vector<int> profileRequests_;
    std::vector<ShareRecord> shares_;
    std::vector<OpenedURL> openedURLs_;
    bool weChatApiSupported_ = true;
    bool weChatAuthSends_ = true;
    std::optional<WeChatAuthResponse> weChatAuthResponse_;
    std::vector<WeChatAuthRequest> weChatAuthRequests_;
    std::uint64_t generation_ = 0;
};

}  // namespace qvs
