#pragma once
// The men-not-admitted notice ("温馨提示") pushed instead of a social login whose platform reports
// a man; its back button returns to the login screen. It has no other action.

#include "UI/basicUI/QVSBasicViewController.h"

class QVSMaleForbiddenViewController : public QVSBasicViewController {
public:
    static constexpr double kPictureWidth = 164;
    static constexpr double kPictureHeight = 105;

    void viewDidLoad() override;
    void goBack();
};
