#include "business/user/QVSNoLoginHandler.h"

#include <memory>
#include <mutex>

namespace {

constexpr const char* kMessages[] = {
    "登录后，才能喜欢哦^_^", "登录后，才能发记录哦^_^", "登录后，才能发帖哦^_^",
    "登录后，才能举报哦^_^", "登录后，才能回复哦^_^",
};

std::function<void()>& loginOpener() {
    static std::function<void()> opener;
    return opener;
}

}  // namespace

QVSNoLoginHandler& QVSNoLoginHandler::shareInstance() {
    static QVSNoLoginHandler* handler = new QVSNoLoginHandler();
    return *handler;
}

std::string QVSNoLoginHandler::messageForKind(long kind) {
    if (kind < 0 || kind >= static_cast<long>(std::size(kMessages))) return {};
    return kMessages[kind];
}

void QVSNoLoginHandler::handleNoLogin(long kind) {
    auto alert = std::make_shared<qvs::AlertView>(kTitle, messageForKind(kind), this, std::string(kCancel),
                                                  std::vector<std::string>{kLogin});
    alert->show();
}

void QVSNoLoginHandler::alertViewClickedButtonAtIndex(qvs::AlertView&, long buttonIndex) {
    if (buttonIndex != 1) return;
    if (const std::function<void()>& open = loginOpener()) open();
}

void QVSNoLoginHandler::setLoginScreenOpener(std::function<void()> opener) { loginOpener() = std::move(opener); }
