#pragma once
// The app's own tab container: one tab screen at a time above the 49-point own tab bar, every
// selection (a repeated one too) reported to its delegate. It is the root screen of the
// navigation container, so pushed screens cover the tabs and the bar.

#include <memory>
#include <vector>

#include "UI/frame/QVSTabbar.h"
#include "platform/ui/view/ViewController.h"

class QVSBasicViewController;

class QVSTabbarControllerDelegate {
public:
    virtual ~QVSTabbarControllerDelegate() = default;
    virtual void didSelectedViewController(qvs::ViewController& controller, int index) = 0;
};

class QVSTabbarController : public qvs::ViewController, public QVSTabbarDelegate {
public:
    static constexpr double kTabbarHeight = 49;

    // No screens.
    QVSTabbarController() = default;
    // initWithController: the tab screens in tab order, each offering its tabbarButton.
    explicit QVSTabbarController(std::vector<std::shared_ptr<QVSBasicViewController>> controllers);

    void viewDidLoad() override;

    // Shows the screen at `index` (when another one was shown) and always reports it.
    void selectViewController(int index);
    // Marks the bar's button, then selectViewController().
    void selectedViewController(int index);
    void tabbarButtonClick(qvs::Button& button, int index) override;

    int selectedIndex() const { return selectedIndex_; }
    // Only stores the number.
    void setSelectedIndex(int index) { selectedIndex_ = index; }
    const std::shared_ptr<QVSTabbar>& tabbar() const { return tabbar_; }

    std::vector<std::shared_ptr<QVSBasicViewController>> controllers;
    QVSTabbarControllerDelegate* delegate = nullptr;  // not owned

private:
    void report(int index);

    int selectedIndex_ = 0;
    std::shared_ptr<QVSTabbar> tabbar_;
    std::shared_ptr<qvs::View> backgroundView_;
};
