#pragma once
// The mine tab (tab 3): the signed-in user's profile, messages, replies and likes. Each
// selection of the tab asks the server for the user's record again.

#include "UI/basicUI/QVSBasicViewController.h"

// Posted by the mine tab when the message list opens: the unread badge goes.
inline constexpr char QVSCANCELMESSAGECOUNTNOTIFICATION[] = "QVSCANCELMESSAGECOUNTNOTIFICATION";

class QVSPersonInfoBean;
namespace qvs {
struct Notification;
}

class QVSMineMainViewController : public QVSBasicViewController {
public:
    // Observes the tab's selection from the start.
    QVSMineMainViewController();
    ~QVSMineMainViewController() override;

    void viewDidLoad() override;
    // The mine tab was selected: with a signed-in user, fetches that user's record again.
    void refreshUserData(const qvs::Notification& notification);

    // The user's record as the server last gave it.
    std::shared_ptr<QVSPersonInfoBean> personInfo;
    int userInfoRequests = 0;
};
