#pragma once
// What an action that needs an account shows when nobody is signed in: an alert that says,
// by the kind of action, that the user must log in first, with "立即登录" opening the login
// screen. Every call shows a new alert.
//
// The login screen and the container it is pushed on belong to the layers above this one:
// the application registers how to open it at launch (nothing opens while none is registered).

#include <functional>
#include <string>

#include "platform/ui/panels/AlertView.h"

class QVSNoLoginHandler : public qvs::AlertViewDelegate {
public:
    enum Kind : long { Like = 0, Record = 1, Post = 2, Report = 3, Reply = 4 };

    static constexpr char kTitle[] = "提示";
    static constexpr char kCancel[] = "取消";
    static constexpr char kLogin[] = "立即登录";

    static QVSNoLoginHandler& shareInstance();

    // The message of a kind; empty for kinds outside 0 to 4.
    static std::string messageForKind(long kind);
    // Shows the alert and returns at once.
    void handleNoLogin(long kind);
    void alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) override;

    // Pushes a new login screen, animated, on the application's navigation container.
    static void setLoginScreenOpener(std::function<void()> opener);

private:
    QVSNoLoginHandler() = default;
};
