#pragma once
// The splash screen of every launch: the launch picture, then the logo and the slogan fade in
// while sliding down a little; about 2.5 seconds after it appeared it tells its delegate,
// which puts the guide or the main frame in its place. Timed by the run loop's clock.

#include <memory>

#include "platform/ui/view/ViewController.h"

namespace qvs {
class ImageView;
}

class QVSStartViewControllerDelegate {
public:
    virtual ~QVSStartViewControllerDelegate() = default;
    virtual void startViewControllerAnimateFinish() = 0;
};

class QVSStartViewController : public qvs::ViewController {
public:
    static constexpr double kLogoDuration = 1.0;
    static constexpr double kTitleDelay = 0.83;
    static constexpr double kTitleDuration = 1.17;
    static constexpr double kFinishDelay = 0.5;

    QVSStartViewController() = default;
    ~QVSStartViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Tells the delegate, when there is one.
    void animateFisish();

    QVSStartViewControllerDelegate* delegate = nullptr;  // not owned

    std::shared_ptr<qvs::ImageView> backgroundView;
    std::shared_ptr<qvs::ImageView> qvsView;
    std::shared_ptr<qvs::ImageView> titleView;
};
