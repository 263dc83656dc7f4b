/*
 * Counts notifications until the trigger count is reached, then shows one rating alert. arm()
 * subscribes unless an answer is stored, handlePingfen() counts and unsubscribes, and the alert's
 * click handler opens the review page or not and records the answer.
 */
#include "business/user/PingfenHandler.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/view/Application.h"

using qvs::NotificationCenter;

PingfenHandler& PingfenHandler::defaultHandler() {
    static PingfenHandler* handler = new PingfenHandler();
    return *handler;
}

PingfenHandler::PingfenHandler() { arm(); }

PingfenHandler::~PingfenHandler() { NotificationCenter::defaultCenter().removeObserver(this); }

void PingfenHandler::arm() {
    // The key's presence is enough; its value is not compared.
    if (qvs::UserDefaults::standard().objectForKey(kAnsweredKey)) {
        isNeedPinFen_ = false;
        return;
    }
    isNeedPinFen_ = true;
    ids_.clear();
    NotificationCenter::defaultCenter().addObserver(
        QVSPINGFENNOTIFICATION, [this](const qvs::Notification&) { handlePingfen(); }, this);
}

void PingfenHandler::resetForTesting() {
    NotificationCenter::defaultCenter().removeObserver(this);
    ids_.clear();
    appID_.clear();
    arm();
}

void PingfenHandler::handlePingfen() {
    // The entries are just 0, 1, 2 and so on; the fifth call adds 4, the size becomes 5 and the
    // check below lets it through.
    ids_.push_back(static_cast<int>(ids_.size()));
    if (ids_.size() < kTriggerCount) return;
    isNeedPinFen_ = false;
    // Unsubscribed before the alert is shown, so later notifications do not raise a second one.
    NotificationCenter::defaultCenter().removeObserver(this, QVSPINGFENNOTIFICATION);
    setupWithAppID(qvs::Settings::shared().string(kStoreIdSetting));
    ids_.clear();
}

void PingfenHandler::setupWithAppID(const std::string& appID) { pingfen(appID); }

void PingfenHandler::pingfen(const std::string& appID) {
    // Kept for the click handler, which receives only the alert and a button index.
    appID_ = appID;
    auto alert = std::make_shared<qvs::AlertView>(kTitle, "", this, std::string(kIgnore),
                                                  std::vector<std::string>{kRate});
    alert->show();
}

std::string PingfenHandler::reviewAddress(const std::string& appID) {
    std::string address = qvs::Settings::shared().string(kReviewAddressSetting);
    // Replaces the first "%@" only: "x/%@" with id "12" gives "x/12". An address without the mark
    // is returned unchanged.
    if (auto at = address.find("%@"); at != std::string::npos) address.replace(at, 2, appID);
    return address;
}

void PingfenHandler::alertViewClickedButtonAtIndex(qvs::AlertView&, long buttonIndex) {
    if (buttonIndex == 1) qvs::Application::shared().openURL(reviewAddress(appID_));
    // Written on a click, so an alert left unanswered is armed again at the next launch.
    qvs::UserDefaults::standard().setString(kAnsweredKey, kAnswered);
}
