#pragma once
// Asks the user once, on the fifth QVSPINGFENNOTIFICATION since launch, to rate the app in the
// store, and remembers the answer for good under "pingfen1.0" ("1", either way). Armed at
// every launch until answered. The store id and the review address are settings.

#include <atomic>
#include <string>
#include <vector>

#include "platform/ui/panels/AlertView.h"

inline constexpr char QVSPINGFENNOTIFICATION[] = "QVSPINGFENNOTIFICATION";

class PingfenHandler : public qvs::AlertViewDelegate {
public:
    static constexpr char kAnsweredKey[] = "pingfen1.0";
    static constexpr char kAnswered[] = "1";
    static constexpr std::size_t kTriggerCount = 5;
    static constexpr char kTitle[] = "听说貌美的人心更美，请花一点时间给Quvessa评分鼓励吧：）";
    static constexpr char kIgnore[] = "  冷漠地无视  ";
    static constexpr char kRate[] = "这就去支持";
    // Settings: the numeric store id, and the review address with "%@" where the id goes.
    static constexpr char kStoreIdSetting[] = "appStoreId";
    static constexpr char kReviewAddressSetting[] = "appStoreReviewAddress";

    // Created at launch by the application delegate.
    static PingfenHandler& defaultHandler();
    ~PingfenHandler() override;

    void handlePingfen();
    void setupWithAppID(const std::string& appID);
    void pingfen(const std::string& appID);
    void alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) override;

    bool isNeedPinFen() const { return isNeedPinFen_; }
    std::size_t idsCount() const { return ids_.size(); }
    const std::string& appID() const { return appID_; }
    // The review page of the store id.
    static std::string reviewAddress(const std::string& appID);

    // Tests: drops the observer and arms or disarms again as a launch would.
    void resetForTesting();

private:
    PingfenHandler();
    void arm();

    std::atomic<bool> isNeedPinFen_{false};
    std::vector<int> ids_;
    std::string appID_;
};
