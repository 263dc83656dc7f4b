#pragma once
// The first level of the operation-item picker: the grid of item categories. Its host shows it
// in a private navigation container that slides up over the host; a category pushes the list
// of its items, and "取消" slides the container down again without a result.

#include <memory>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"

namespace qvs {
class ScrollView;
}

class QVSProjectItemBean;

class QVSSelectItemViewController : public QVSBasicViewController {
public:
    static constexpr double kSlideDuration = 0.3;
    static constexpr int kColumns = 3;

    QVSSelectItemViewController() = default;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void initResource();
    void initViewInterface();

    void btnClick(qvs::View& sender);
    void btnHeightLight(qvs::View& sender);
    void btnUnHeightLight(qvs::View& sender);
    void dismiss(qvs::View& sender);

    // The host's part: wraps a new picker in a private container, lays the container's view
    // just below the host's view, makes it a child of the host and slides it up.
    static std::shared_ptr<QVSSelectItemViewController> presentIn(qvs::ViewController& host);
    // Slides the container that holds `screen` down below the screen's view, then takes it
    // from its superview and from its parent screen.
    static void slideDownContainer(qvs::ViewController& screen);
    // The picker presentIn(host) slid up and host still holds, or null.
    static QVSSelectItemViewController* shownIn(const qvs::ViewController& host);

    std::shared_ptr<qvs::ScrollView> scrollView;
    std::vector<std::shared_ptr<QVSProjectItemBean>> selectItems;
};
