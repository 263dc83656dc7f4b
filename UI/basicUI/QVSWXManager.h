#pragma once
// WeChat login straight on the WeChat client SDK: asks the WeChat app for an authorisation of
// the user's profile and reports refusals. A granted authorisation is handed to
// accessTokenFromAuthCode, which exchanges nothing yet, so success is never reported. Social
// logins of the app go through QVSThirdPartyFactory; nothing calls this. Main thread only.

#include <functional>
#include <string>

#include "platform/sdk/SocialSDK.h"

class QVSWXManager : public qvs::WeChatApiDelegate {
public:
    using SuccessBlock = std::function<void()>;
    // 0 failed, 1 refused by the user, 2 no usable WeChat app, 3 not supported.
    using FailBlock = std::function<void(int code)>;

    static constexpr char kScope[] = "snsapi_userinfo";
    static constexpr char kState[] = "quvessa_wx_login";
    static constexpr char kOpenIdKey[] = "Share_UserInfo_OpenID";

    static QVSWXManager& defaultManager();

    void loginByWechatWithSuccessBlock(SuccessBlock success, FailBlock fail);
    // The user defaults hold a WeChat open id.
    bool hasAuthorized() const;

    void onWeChatAuthResponse(const qvs::WeChatAuthResponse& response) override;
    void weChatApplicationCallBack(const std::string& url) { (void)url; }
    void accessTokenFromAuthCode(const std::string& code) { (void)code; }

    SuccessBlock successBlock_wx;
    FailBlock failBlock_wx;

private:
    QVSWXManager() = default;
    void failWith(int code) const;
};
