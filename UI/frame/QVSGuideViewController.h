#pragma once
// The first-run guide: four full-screen pictures to swipe through, with an enter button on
// the last. It ends when that button is tapped or the last page is dragged more than 20
// points further; then it tells its delegate, which stores the flag and fades to the main
// frame.

#include <memory>

#include "platform/ui/lists/ScrollViewDelegate.h"
#include "platform/ui/view/ViewController.h"

namespace qvs {
class Button;
class Control;
class ScrollView;
}  // namespace qvs
class CustomPageControl;

class QVSGuideViewControllerDelegate {
public:
    virtual ~QVSGuideViewControllerDelegate() = default;
    virtual void guideFinish() = 0;
};

class QVSGuideViewController : public qvs::ViewController, public qvs::ScrollViewDelegate {
public:
    static constexpr int kPageCount = 4;
    // How far past the last page a drag ends the guide (strictly more).
    static constexpr double kPastLastPage = 20;
    static constexpr double kEnterWidth = 211;
    static constexpr double kEnterHeight = 40;
    // The enter button's top edge above the page's bottom edge.
    static constexpr double kEnterRise = 100;

    QVSGuideViewController() = default;
    ~QVSGuideViewController() override;

    void viewDidLoad() override;
    void scrollViewDidScroll(qvs::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(qvs::ScrollView&) override {}

    void okclick(qvs::Control& sender);
    void btnHeightLight(qvs::Control& sender);
    void btnUnHeightLight(qvs::Control& sender);

    std::shared_ptr<qvs::ScrollView> scrollerView;
    // Made as the guide always made it, but placed in no view: the pictures carry the pages.
    std::shared_ptr<CustomPageControl> pageControl;
    std::shared_ptr<qvs::Button> enterButton;
    QVSGuideViewControllerDelegate* delegate = nullptr;  // not owned

private:
    void finish();
};
