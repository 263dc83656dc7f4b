#pragma once
// The login screen, titled "登录": made with no argument and pushed on the application's
// navigation container; its back button pops it again.

#include "UI/basicUI/QVSBasicViewController.h"

class QVSLoginViewController : public QVSBasicViewController {
public:
    QVSLoginViewController() = default;
    void viewDidLoad() override;
};
