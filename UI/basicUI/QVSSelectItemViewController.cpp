/*
 * Shows the item categories as a scrolling grid and runs the life of the container that holds it.
 * presentIn() makes the picker and its container and slides them up over the host; viewDidLoad()
 * then fetches the categories and lays out one button for each. A tap uses the button's tag as an
 * index into selectItems and pushes that category's items onto the same container.
 * slideDownContainer() undoes presentIn(): it slides the container out and then detaches it from
 * the host.
 */
#include "UI/basicUI/QVSSelectItemViewController.h"

#include <cmath>
#include <string>

#include "UI/basicUI/QVSItemGrid.h"
#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"

using qvs::Rect;

namespace {

constexpr QVSItemGrid::ButtonStyle kSelectItemGridStyle{24, 10, 14, true};

}  // namespace

// The order matters: the title and the cancel button are set before the base class and
// addNavigationBar() run, so both are in place for them, and initResource() must fill selectItems
// before initViewInterface() builds the grid from it.
void QVSSelectItemViewController::viewDidLoad() {
    naviTitle = "所做项目";
    auto cancel = std::make_shared<qvs::Button>(Rect{9, 0, 49, navigationBarHeight()});
    cancel->setTitle("取消", qvs::ControlState::Normal);
    cancel->titleLabel()->setFont(qvs::Font::systemFont(16));
    cancel->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    cancel->addTarget(this, [this](qvs::Control& sender) { dismiss(sender); }, qvs::ControlEvent::TouchUpInside);
    backBtn = cancel;
    QVSBasicViewController::viewDidLoad();
    view()->setBackgroundColor(qvs::Color::whiteColor());
    addNavigationBar();
    initResource();
    initViewInterface();
}

void QVSSelectItemViewController::viewWillAppear(bool animated) {
    QVSBasicViewController::viewWillAppear(animated);
    // The container hides its root's back button; here it is the way out.
    if (backBtn) backBtn->setHidden(false);
}

// The buttons keep only indexes into this list, so refilling it later without rebuilding the grid
// would make taps open the wrong category.
void QVSSelectItemViewController::initResource() { selectItems = QVSProjectItemBiz::shareInstance().getProjectItems(); }

void QVSSelectItemViewController::initViewInterface() {
    double barHeight = navigationBarHeight();
    Rect bounds = view()->bounds();
    // The grid takes the space left under the navigation bar.
    scrollView = std::make_shared<qvs::ScrollView>(Rect{0, barHeight, bounds.width(), bounds.height() - barHeight});
    scrollView->setBackgroundColor(qvs::Color::clearColor());
    view()->addSubview(scrollView);

    double lastCaptionBottom = 0;
    for (std::size_t i = 0; i < selectItems.size(); ++i) {
        const QVSProjectItemBean& category = *selectItems[i];
        // Three to a row. Index 4 gives row 1, column 1, so its button sits at x = 28 + 98 = 126
        // and y = 23 + 109 = 132.
        long row = static_cast<long>(i) / kColumns;
        long column = static_cast<long>(i) % kColumns;
        auto button = QVSItemGrid::itemButton(
            Rect{28.0 + 98 * column, 23.0 + 109 * row, 65, 65},
            qvs::Image::named("project_" + std::to_string(QVSTypeConverter::getProjectItemByID(category.itemId))),
            kSelectItemGridStyle, static_cast<long>(i), this, [this](qvs::Control& sender) { btnClick(sender); },
            [this](qvs::Control& sender) { btnHeightLight(sender); },
            [this](qvs::Control& sender) { btnUnHeightLight(sender); });
        scrollView->addSubview(button);
        auto caption = QVSItemGrid::itemCaption(*button, category.itemName, kSelectItemGridStyle);
        scrollView->addSubview(caption);
        lastCaptionBottom = caption->frame().maxY();
    }
    // The last caption belongs to the lowest row, so its bottom is the height of the grid. The
    // content size is set only when that exceeds the visible height; an empty list leaves it at 0
    // and sets nothing.
    if (lastCaptionBottom > scrollView->frame().height())
        scrollView->setContentSize({scrollView->frame().width(), lastCaptionBottom});
}

// The button grows by a fifth while pressed; btnUnHeightLight() must follow to put back both the
// paint and the scale.
void QVSSelectItemViewController::btnHeightLight(qvs::View& sender) {
    QVSItemGrid::paintPressed(sender);
    sender.setTransform(qvs::AffineTransform::makeScale(1.2, 1.2));
}

void QVSSelectItemViewController::btnUnHeightLight(qvs::View& sender) {
    QVSItemGrid::paintNormal(sender);
    sender.setTransform(qvs::AffineTransform::identity());
}

// Resets the pressed look first, because the early returns below would otherwise leave the button
// enlarged. A tag outside the list, or a parent that is not the navigation container, ends the tap
// with nothing pushed.
void QVSSelectItemViewController::btnClick(qvs::View& sender) {
    btnUnHeightLight(sender);
    long index = sender.tag();
    if (index < 0 || index >= static_cast<long>(selectItems.size())) return;
    auto* container = dynamic_cast<QVSNavigationController*>(parentViewController());
    if (!container) return;
    auto items = std::make_shared<QVSSelectItemTableViewController>();
    // Handed over before the push, since the item list needs it by the time its view loads.
    items->items = selectItems[static_cast<std::size_t>(index)]->subList;
    container->pushViewController(items, true);
}

void QVSSelectItemViewController::dismiss(qvs::View& sender) {
    sender.setAlpha(1);
    slideDownContainer(*this);
}

// Each call makes a new picker. The host keeps the container as a child, and the container keeps
// the picker as its root, so the caller need not hold the returned pointer to keep it on screen.
std::shared_ptr<QVSSelectItemViewController> QVSSelectItemViewController::presentIn(qvs::ViewController& host) {
    auto picker = std::make_shared<QVSSelectItemViewController>();
    auto container = std::make_shared<QVSNavigationController>(picker);
    Rect hostBounds = host.view()->bounds();
    // The container's own size is read before it is moved and kept through the slide; only the
    // origin changes. With a host 568 high, y goes from 568 to 0.
    Rect own = container->view()->frame();
    container->view()->setFrame({0, hostBounds.height(), own.width(), own.height()});
    host.view()->addSubview(container->view());
    host.addChildViewController(container);
    qvs::View& containerView = *container->view();
    qvs::View::animate(kSlideDuration, [&containerView, own] {
        containerView.setFrame({0, 0, own.width(), own.height()});
    });
    return picker;
}

// Looks at the first controller of each child container, so the picker is still found when an item
// list has been pushed on top of it. The returned pointer is not owned and is good only while the
// container lives.
QVSSelectItemViewController* QVSSelectItemViewController::shownIn(const qvs::ViewController& host) {
    for (const auto& child : host.childViewControllers())
        if (auto* container = dynamic_cast<QVSNavigationController*>(child.get()); container && !container->viewControllers().empty())
            if (auto* picker = dynamic_cast<QVSSelectItemViewController*>(container->viewControllers().front().get()))
                return picker;
    return nullptr;
}

// Does nothing for a screen without a parent. The distance is the height of the screen's own view,
// not the host's.
void QVSSelectItemViewController::slideDownContainer(qvs::ViewController& screen) {
    qvs::ViewController* parent = screen.parentViewController();
    if (!parent) return;
    auto container = std::static_pointer_cast<qvs::ViewController>(parent->shared_from_this());
    double below = screen.view()->frame().height();
    Rect own = container->view()->frame();
    // The completion holds its own shared pointer, so the container outlives both removals, and it
    // is detached only after the slide has ended.
    qvs::View::animate(
        kSlideDuration, [&container, below, own] { container->view()->setFrame({0, below, own.width(), own.height()}); },
        [container](bool) {
            container->view()->removeFromSuperview();
            container->removeFromParentViewController();
        });
}
