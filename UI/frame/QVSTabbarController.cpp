/*
 * Builds the bar from the buttons its screens offer, then swaps the screens' views beneath it. A
 * tap comes back from the bar through tabbarButtonClick() to selectViewController(), which
 * exchanges the view if the index is new and then reports to the delegate. The bar and its
 * translucent backing exist only once viewDidLoad() has run, and the backing marks the depth below
 * which screens are inserted.
 */
#include "UI/frame/QVSTabbarController.h"

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/controls/Button.h"

QVSTabbarController::QVSTabbarController(std::vector<std::shared_ptr<QVSBasicViewController>> screens)
    : controllers(std::move(screens)) {}

void QVSTabbarController::viewDidLoad() {
    ViewController::viewDidLoad();
    const qvs::Rect bounds = view()->bounds();
    std::vector<std::shared_ptr<qvs::Button>> buttons;
    for (const auto& screen : controllers) {
        // Loads every tab screen's view now, behind the splash.
        screen->view()->setFrame({0, 0, bounds.size.width, bounds.size.height});
        buttons.push_back(screen->tabbarButton);
        addChildViewController(screen);
    }
    // Along the bottom edge: in a view 667 points high the bar starts at 667 - 49 = 618.
    const qvs::Rect barFrame{0, bounds.size.height - kTabbarHeight, bounds.size.width, kTabbarHeight};
    tabbar_ = std::make_shared<QVSTabbar>(barFrame, std::move(buttons));
    tabbar_->setTintColor(qvs::Color::clearColor());
    tabbar_->blurEnabled = false;
    tabbar_->dynamic = true;
    tabbar_->blurRadius = 8;
    tabbar_->setContentMode(qvs::ContentMode::Bottom);
    tabbar_->delegate = this;

    backgroundView_ = std::make_shared<qvs::View>(barFrame);
    backgroundView_->setBackgroundColor(qvs::Color::rgba(239 / 255.0, 239 / 255.0, 239 / 255.0, 0.96));
    view()->addSubview(backgroundView_);
    view()->addSubview(tabbar_);

    // setSelectedIndex() stores its number unchecked, so it is tested here. With an index that has
    // no screen no view is inserted, and report() stays silent too.
    if (selectedIndex_ >= 0 && selectedIndex_ < static_cast<int>(controllers.size()))
        view()->insertSubviewBelow(controllers[selectedIndex_]->view(), backgroundView_.get());
    tabbar_->selectedButton(selectedIndex_);
    report(selectedIndex_);
}

void QVSTabbarController::selectViewController(int index) {
    // Only the bar's buttons ask; an index without a screen selects nothing.
    if (index < 0 || index >= static_cast<int>(controllers.size())) return;
    if (index != selectedIndex_) {
        for (std::size_t i = 0; i < controllers.size(); ++i) {
            // Asked before view(), which would load a view only to find that it is not on screen.
            if (static_cast<int>(i) == index || !controllers[i]->isViewLoaded()) continue;
            if (controllers[i]->view()->superview()) controllers[i]->view()->removeFromSuperview();
        }
        view()->insertSubviewBelow(controllers[index]->view(), backgroundView_.get());
    }
    selectedIndex_ = index;
    report(index);
}

void QVSTabbarController::selectedViewController(int index) {
    // This marks the button without calling the delegate back, so the selection is reported once,
    // by the next line. Before viewDidLoad() there is no bar to mark.
    if (tabbar_) tabbar_->selectedButton(index);
    selectViewController(index);
}

void QVSTabbarController::tabbarButtonClick(qvs::Button&, int index) { selectViewController(index); }

void QVSTabbarController::report(int index) {
    if (!delegate || index < 0 || index >= static_cast<int>(controllers.size())) return;
    delegate->didSelectedViewController(*controllers[index], index);
}
