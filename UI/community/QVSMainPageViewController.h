#pragma once
// The home tab (tab 0): the feed of posts, records, series and links under the advertisement banner.

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSTableViewDelegate.h"

class QVSMainPageViewController : public QVSBasicViewController, public QVSTableViewDelegate {
public:
    QVSMainPageViewController() = default;

    void viewDidLoad() override;
    // Until the list stands, a refresh only counts the request.
    void refreshTable(bool scrollToTop) override;

    int refreshRequests = 0;
};
