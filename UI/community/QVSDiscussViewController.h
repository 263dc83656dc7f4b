#pragma once
// The community tab (tab 2): the post lists. It keeps its own refresh times per list, so the
// tab container's owner sends it nothing on selection.

#include "UI/basicUI/QVSBasicViewController.h"

class QVSDiscussViewController : public QVSBasicViewController {
public:
    QVSDiscussViewController() = default;
    void viewDidLoad() override;
};
