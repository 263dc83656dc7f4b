/*
 * Sends a login request and lets a caller either keep the pending answer or wait for it with a
 * function it supplies. The callbacks share ownership of the answer, so it outlives a wait that
 * gave up.
 */
#include "app/tour/TourSignIn.h"

#include <nlohmann/json.hpp>

#include "basicframework/StringExtension.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserInfoBean.h"

TourAnswerPtr<std::shared_ptr<QVSUserInfoBean>> tourRequestLogin(const std::string& phone) {
    auto answer = std::make_shared<TourAnswer<std::shared_ptr<QVSUserInfoBean>>>();
    QVSUserBiz::shareInstance().requestLoginUser(
        {{"loginCode", phone}, {"password", StringExtension::MD5("123456")}}, false,
        [answer](long, const std::shared_ptr<QVSUserInfoBean>& user) {
            answer->value = user;
            answer->answered = true;
        },
        [answer](long, const QVSNetworkError*) { answer->answered = true; });
    return answer;
}

std::shared_ptr<QVSUserInfoBean> tourSignIn(const std::string& phone, const TourWait& wait) {
    auto login = tourRequestLogin(phone);
    // The outcome of the wait is not needed: without a reply the value is still null.
    wait([&login] { return login->answered; });
    return login->value;
}
