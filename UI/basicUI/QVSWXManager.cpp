/*
 * Starts a WeChat authorisation and turns its answer into failure codes. The callbacks are kept in
 * the single manager between the request and onWeChatAuthResponse, so a later login replaces those
 * of an earlier one.
 */
#include "UI/basicUI/QVSWXManager.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/UserDefaults.h"

QVSWXManager& QVSWXManager::defaultManager() {
    // Built on the first call and kept until the program ends, so the pointer handed to the SDK as
    // delegate stays valid.
    static QVSWXManager manager;
    return manager;
}

void QVSWXManager::failWith(int code) const {
    if (failBlock_wx) failBlock_wx(code);
}

void QVSWXManager::loginByWechatWithSuccessBlock(SuccessBlock success, FailBlock fail) {
    qvs::SocialSDK& sdk = qvs::SocialSDK::defaultInstance();
    if (!sdk.isWeChatAppInstalled() || !sdk.isWeChatAppSupportApi()) {
        // Answers through the argument, leaving the callbacks of an earlier login in place.
        if (fail) fail(2);
        return;
    }
    successBlock_wx = std::move(success);
    failBlock_wx = std::move(fail);
    if (hasAuthorized()) return;
    if (!sdk.sendWeChatAuthRequest(kScope, kState, this)) failWith(0);
}

bool QVSWXManager::hasAuthorized() const {
    std::optional<nlohmann::json> openId = qvs::UserDefaults::standard().objectForKey(kOpenIdKey);
    // The type is checked before the text is read, because get would throw on a value that is not
    // a string.
    return openId && openId->is_string() && !openId->get<std::string>().empty();
}

void QVSWXManager::onWeChatAuthResponse(const qvs::WeChatAuthResponse& response) {
    switch (response.errorCode) {
        case qvs::SocialSDK::kWeChatSuccess:
            accessTokenFromAuthCode(response.code);
            break;
        case qvs::SocialSDK::kWeChatUserCancel:
            failWith(1);
            break;
        case qvs::SocialSDK::kWeChatUnsupported:
            failWith(3);
            break;
        default:
            failWith(0);
            break;
    }
}
