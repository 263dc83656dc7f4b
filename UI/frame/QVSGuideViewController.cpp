/*
 * Lays four full-screen pictures side by side in a paging scroll view and turns a tap on the last
 * page's button, or a drag beyond that page, into a report to the delegate. Both ways go through
 * finish(), which keeps the guide and its scroll view alive past the report, because the delegate
 * lets go of the guide during it. One drag can report several times, so the delegate has to cope
 * with repeats.
 */
#include "UI/frame/QVSGuideViewController.h"

#include <memory>
#include <string>

#include "UI/frame/CustomPageControl.h"
#include "basicframework/ColorExtension.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"

namespace {
constexpr std::uint32_t kEnterColor = 0x9acaff;
constexpr char kEnterTitle[] = "进入Quvessa";

}  // namespace

QVSGuideViewController::~QVSGuideViewController() {
    // The scroll view is shared and may outlive the guide, and its delegate is a plain pointer
    // that would then be left dangling.
    if (scrollerView) scrollerView->setDelegate(nullptr);
}

void QVSGuideViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(qvs::Color::whiteColor());
    const qvs::Rect bounds = view()->bounds();
    const double width = bounds.size.width, height = bounds.size.height;

    scrollerView = std::make_shared<qvs::ScrollView>(qvs::Rect{0, 0, width, height});
    scrollerView->setBackgroundColor(qvs::Color::clearColor());
    for (int i = 0; i < kPageCount; ++i) {
        // Page i starts i screen widths in: on a screen 320 wide the pages lie at 0, 320, 640 and
        // 960, and the content is 1280 wide.
        auto page = std::make_shared<qvs::ImageView>(qvs::Rect{i * width, 0, width, height});
        // A page's picture fills the screen and takes a while to decode: the first is shown at
        // once, each other one in a turn of the loop of its own, well before a finger reaches it,
        // so that the first frame does not wait on all of them.
        std::string picture = "guide_" + std::to_string(i + 1) + ".png";
        if (i == 0)
            page->setImage(qvs::Image::named(picture));
        else
            qvs::RunLoop::main().post([shown = std::weak_ptr<qvs::ImageView>(page), picture = std::move(picture)] {
                // The guide may have ended before this turn comes; then the page is gone and its
                // picture is not loaded.
                if (auto view = shown.lock()) view->setImage(qvs::Image::named(picture));
            });
        // The enter button lies inside the last page and can only be touched if that page lets
        // touches through.
        page->setUserInteractionEnabled(true);
        if (i == kPageCount - 1) {
            // Centred: a width of 320 gives x = (320 - 211) / 2 = 54.5. With its top 100 above the
            // bottom edge and a height of 40, it leaves 60 points below.
            enterButton = std::make_shared<qvs::Button>(
                qvs::Rect{(width - kEnterWidth) / 2, height - kEnterRise, kEnterWidth, kEnterHeight});
            enterButton->setBackgroundColor(qvs::Color::whiteColor());
            enterButton->layer().setBorderWidth(1);
            enterButton->layer().setBorderColor(ColorExtension::fromHexValue(kEnterColor));
            // Half of kEnterHeight, which makes the ends round.
            enterButton->layer().setCornerRadius(20);
            enterButton->setTitle(std::string(kEnterTitle), qvs::ControlState::Normal);
            enterButton->setTitleColor(ColorExtension::fromHexValue(kEnterColor), qvs::ControlState::Normal);
            enterButton->titleLabel()->setFont(qvs::Font::systemFont(18));
            enterButton->addTarget(this, [this](qvs::Control& sender) { okclick(sender); },
                                   qvs::ControlEvent::TouchUpInside);
            enterButton->addTarget(this, [this](qvs::Control& sender) { btnHeightLight(sender); },
                                   qvs::ControlEvent::TouchDown);
            enterButton->addTarget(this, [this](qvs::Control& sender) { btnUnHeightLight(sender); },
                                   qvs::ControlEvent::TouchCancel);
            page->addSubview(enterButton);
        }
        scrollerView->addSubview(page);
    }
    scrollerView->setContentSize({kPageCount * width, height});
    scrollerView->setDelegate(this);
    scrollerView->setPagingEnabled(true);
    scrollerView->setShowsHorizontalScrollIndicator(false);
    scrollerView->setShowsVerticalScrollIndicator(false);
    view()->addSubview(scrollerView);

    pageControl = std::make_shared<CustomPageControl>(qvs::Rect{132, height - 23, 56, 8});
    pageControl->setCurrentPage(0);
    pageControl->setNumberOfPages(kPageCount);
    pageControl->setUserInteractionEnabled(false);
}

void QVSGuideViewController::scrollViewDidScroll(qvs::ScrollView& scrollView) {
    const double width = scrollView.frame().size.width;
    // On a width of 320 the limit is 3 * 320 + 20 = 980: an offset of 980 does nothing, 981 ends
    // the guide.
    if (scrollView.contentOffset().x > (kPageCount - 1) * width + kPastLastPage) finish();
}

void QVSGuideViewController::okclick(qvs::Control& sender) {
    // The touch down dimmed the button, and a touch that ends inside brings no cancel event to
    // undo that.
    sender.setAlpha(1);
    finish();
}

void QVSGuideViewController::btnHeightLight(qvs::Control& sender) { sender.setAlpha(0.6); }

void QVSGuideViewController::btnUnHeightLight(qvs::Control& sender) { sender.setAlpha(1); }

void QVSGuideViewController::finish() {
    // The delegate drops the guide, often from inside the scroll view's own drag handling:
    // keep both until the run loop's next turn.
    qvs::RunLoop::main().post([keep = sharedAs<QVSGuideViewController>(), scroller = scrollerView] {});
    // The delegate may release the guide in this call; the empty task posted above exists for the
    // references it holds.
    if (delegate) delegate->guideFinish();
}
