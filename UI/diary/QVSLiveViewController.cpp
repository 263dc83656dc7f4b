#include "UI/diary/QVSLiveViewController.h"

#include "platform/ui/view/View.h"

void QVSLiveViewController::viewDidLoad() {
    naviTitle = "变美记";
    // A tab has nothing to go back to.
    backBtn = std::make_shared<qvs::View>();
    QVSBasicViewController::viewDidLoad();
    addNavigationBar();
}

void QVSLiveViewController::refreshTable(bool) { ++refreshRequests; }
