#pragma once
// What the tests of the diary widgets share: a screen test with a signed-in user switch, the
// views placed on a plain root screen in the headless window, and the alert shown last.

#include <memory>
#include <string>

#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/panels/AlertView.h"
#include "platform/ui/view/ViewController.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {

class DiaryWidgetTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        QVSUserDataCenter::shareInstance().resetForTesting();
        root = std::make_shared<ViewController>();
        host->setRootViewController(root);
        host->settle();
    }
    void TearDown() override {
        QVSUserDataCenter::shareInstance().resetForTesting();
        root.reset();
        ScreenTest::TearDown();
    }

    void signIn(long userid) {
        auto user = std::make_shared<QVSUserInfoBean>();
        user->userid = userid;
        QVSUserDataCenter::shareInstance().currentUserInfo = user;
    }
    // Puts the view on the root screen, in the window.
    void show(const std::shared_ptr<View>& view) {
        root->view()->addSubview(view);
        host->settle();
    }
    // The message of the newest alert on screen; empty when none shows.
    static std::string shownAlertMessage() {
        auto panels = AlertPanel::visiblePanels();
        for (auto it = panels.rbegin(); it != panels.rend(); ++it)
            if (auto* alert = dynamic_cast<AlertView*>(it->get())) return alert->message();
        return {};
    }

    static void dismissAlerts() {
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    }

    std::shared_ptr<ViewController> root;
};

}  // namespace qvs::test
