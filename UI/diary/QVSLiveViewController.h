#pragma once
// The diary tab (tab 1): the list of diary records with its item filter.

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSTableViewDelegate.h"

class QVSLiveViewController : public QVSBasicViewController, public QVSTableViewDelegate {
public:
    QVSLiveViewController() = default;

    void viewDidLoad() override;
    // Until the list stands, a refresh only counts the request.
    void refreshTable(bool scrollToTop) override;

    int refreshRequests = 0;
};
