#pragma once
// The one road to the social-sharing SDK: registers the app and connects the platforms named
// in the package's "LoginConfigure" configuration at launch, logs a user in with a Weibo, QQ
// or WeChat account, shares a title, text, picture and link to one platform, and hands the
// URLs the client apps open back to the SDK. Main thread only.
//
// In the configuration, a text of the form "$(name)" stands for the setting of that name:
// the keys and secrets of the platforms are settings of the deployment, never part of the
// package.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace qvs {
class WeChatApiDelegate;
}

// Keys of the login result dictionary.
inline constexpr char QVSShareUserInfoTokenID[] = "Share_UserInfo_TokenID";
inline constexpr char QVSShareUserInfoOpenID[] = "Share_UserInfo_OpenID";
inline constexpr char QVSShareUserInfoID[] = "Share_UserInfo_ID";
inline constexpr char QVSShareUserInfoNickName[] = "Share_UserInfo_NickName";
inline constexpr char QVSShareUserInfoGender[] = "Share_UserInfo_Gender";
inline constexpr char QVSShareUserInfoProfileImg[] = "Share_UserInfo_ProfileImg";
inline constexpr char QVSShareUserInfoProvince[] = "Share_UserInfo_Province";
inline constexpr char QVSShareUserInfoCity[] = "Share_UserInfo_City";

// The user default holding the platform of the last social login ("%d").
inline constexpr char QVSShareTypeKey[] = "share_type";

class QVSThirdPartyFactory {
public:
    // Platform identifiers, fixed by the SDK.
    enum PlatType : int { Weibo = 1, QZone = 6, WeChatSession = 22, WeChatTimeline = 23, QQFriend = 24 };
    // Login failure codes.
    enum LoginFailure : int { LoginFailed = 0, LoginCancelled = 1, LoginWeChatMissing = 2, LoginNoUserInfo = 9 };
    // Share failure codes.
    enum ShareFailure : int {
        ShareFailed = 0,
        ShareCancelled = 1,
        ShareWeiboMissing = 2,
        ShareWeChatMissing = 3,
        ShareQQFailed = 4,
    };

    using SuccessBlock = std::function<void(const nlohmann::json& userInfo)>;
    using FailBlock = std::function<void(int code)>;
    using ShareSuccessBlock = std::function<void()>;

    // The process-wide factory; the SDK is set up when it is first asked for.
    static QVSThirdPartyFactory& defaultFactory();
    // Tests: the next defaultFactory() sets up again (after the SDK stand-in was reset).
    static void resetForTesting();

    // initConfigureResource(), then connectToPlatforms().
    QVSThirdPartyFactory();
    ~QVSThirdPartyFactory();
    QVSThirdPartyFactory(const QVSThirdPartyFactory&) = delete;
    QVSThirdPartyFactory& operator=(const QVSThirdPartyFactory&) = delete;

    // Reads the configuration into configureDic (null when the resource is missing or not a
    // dictionary), with "$(name)" texts replaced by their settings.
    void initConfigureResource();
    // Registers the app (single sign-on on) and performs the connect calls of every platform
    // in order; a call whose name the SDK does not offer is refused and does nothing.
    void connectToPlatforms();
    // The configuration's application key and secret; nothing without a configuration.
    std::optional<std::string> sharingAppKey() const;
    std::optional<std::string> sharingAppSecret() const;
    // Hands the client SDK classes of "wechat" or "qq" to the SDK; other names hand nothing.
    void importClientClassesForPlatformName(const std::string& platformName);
    // The arguments with each "class.<Name>" text turned into that class (passed by its name);
    // a class that does not exist is left out and the later arguments move up.
    nlohmann::json multipleObjectsFromConnectArgs(const nlohmann::json& connectArgs) const;

    // Authorises the platform and answers with the account's dictionary, or a LoginFailure.
    void loginWithPlatType(int platType, SuccessBlock success, FailBlock fail);
    // After an authorisation: stores the platform under "share_type" and fetches the profile
    // with the credential's token and user id. hasAuth is not used.
    void userInfoAndRefreshFromThirdParty(int platType, bool hasAuth);
    // Fetches the profile, adds it to userInfo and calls the callbacks stored at this moment.
    void userInfoFromConfigureFromThirdParty(int platType, bool hasAuth, const nlohmann::json& userInfo);
    // True when the platform was authorised and the authorisation was cancelled.
    bool cancelAuthType(int platType);
    // Signs out of the platform of the last social login.
    void loginout();

    // Shares a news item with a link; on failure a ShareFailure.
    void shareContent(int platType, const std::string& content, const std::string& imagePath, const std::string& title,
                      const std::string& url, const std::string& description, ShareSuccessBlock success,
                      FailBlock fail);

    static bool handleOpenURL(const std::string& url, qvs::WeChatApiDelegate* delegate);
    static bool handleOpenURL(const std::string& url, const std::string& sourceApplication,
                              const nlohmann::json& annotation, qvs::WeChatApiDelegate* delegate);

    // Weibo's "location" split into "Share_UserInfo_Province" (before its first blank) and
    // "Share_UserInfo_City" (from that blank on); an empty dictionary otherwise.
    nlohmann::json getExtensionInfoFromPlatformUserInfo(const nlohmann::json& userInfo, int platType) const;

    const nlohmann::json& configureDic() const { return *configureDic_; }
    SuccessBlock successCallBack;
    FailBlock failCallBack;

private:
    std::unique_ptr<nlohmann::json> configureDic_;
    // Answers still on their way check it, so that they never reach a factory that is gone.
    std::shared_ptr<QVSThirdPartyFactory*> self_;
};
