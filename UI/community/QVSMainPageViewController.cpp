#include "UI/community/QVSMainPageViewController.h"

#include "platform/ui/view/View.h"

void QVSMainPageViewController::viewDidLoad() {
    naviTitle = "首页";
    // A tab has nothing to go back to.
    backBtn = std::make_shared<qvs::View>();
    QVSBasicViewController::viewDidLoad();
    addNavigationBar();
}

void QVSMainPageViewController::refreshTable(bool) { ++refreshRequests; }
