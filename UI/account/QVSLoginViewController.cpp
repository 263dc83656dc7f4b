#include "UI/account/QVSLoginViewController.h"

void QVSLoginViewController::viewDidLoad() {
    naviTitle = "登录";
    QVSBasicViewController::viewDidLoad();
    addNavigationBar();
}
