#include "UI/community/QVSDiscussViewController.h"

#include "platform/ui/view/View.h"

void QVSDiscussViewController::viewDidLoad() {
    naviTitle = "社区";
    // A tab has nothing to go back to.
    backBtn = std::make_shared<qvs::View>();
    QVSBasicViewController::viewDidLoad();
    addNavigationBar();
}
