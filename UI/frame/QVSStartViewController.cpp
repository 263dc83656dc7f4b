/*
 * Plays the launch animation: a logo and a slogan fade in while sliding down over a full-size
 * picture, then the delegate is told. viewDidLoad builds the three views in their start state, and
 * viewDidAppear runs both animations. The end of the slogan's animation posts a delayed call to
 * animateFisish, which the destructor cancels if it is still waiting.
 */
#include "UI/frame/QVSStartViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/View.h"

namespace {
// Points on the 320 x 568 launch picture.
const qvs::Rect kLogoStart{123, 484, 73, 22};
// The logo slides down 14 points, from 484 to 498, and the slogan below it 13, from 516 to 529.
const qvs::Rect kLogoEnd{123, 498, 73, 22};
const qvs::Rect kTitleStart{90, 516, 140, 12};
const qvs::Rect kTitleEnd{90, 529, 140, 12};
constexpr char kFinishAction[] = "animateFisish";

std::shared_ptr<qvs::ImageView> imageView(const qvs::Rect& frame, const char* picture, double alpha) {
    auto view = std::make_shared<qvs::ImageView>(frame);
    view->setImage(qvs::Image::named(picture));
    view->setAlpha(alpha);
    return view;
}
}  // namespace

// Cancels by the same raw pointer that viewDidAppear passes as the owner of the delayed call.
QVSStartViewController::~QVSStartViewController() { qvs::RunLoop::main().cancelPrevious(this); }

void QVSStartViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const qvs::Rect bounds = view()->bounds();
    backgroundView = imageView({0, 0, bounds.size.width, bounds.size.height}, "Default-568h@2x.png", 1);
    // Alpha 0 keeps the logo and the slogan invisible until viewDidAppear fades them in.
    qvsView = imageView(kLogoStart, "qvs@2x.png", 0);
    titleView = imageView(kTitleStart, "qvs_title@2x.png", 0);
    view()->addSubview(backgroundView);
    view()->addSubview(qvsView);
    view()->addSubview(titleView);
}

void QVSStartViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    auto logo = qvsView;
    qvs::View::animate(kLogoDuration, [logo] {
        logo->setFrame(kLogoEnd);
        logo->setAlpha(1);
    });
    auto title = titleView;
    qvs::View::animate(
        kTitleDuration, kTitleDelay, qvs::AnimationOption::CurveLinear,
        [title] {
            title->setFrame(kTitleEnd);
            title->setAlpha(1);
        },
        // Runs whether or not the slogan's animation finished; a screen that is gone by then is
        // told nothing.
        [weak = std::weak_ptr<QVSStartViewController>(sharedAs<QVSStartViewController>())](bool) {
            auto self = weak.lock();
            if (!self) return;
            // The screen can also go away during this delay, so the posted call locks the weak
            // pointer again. The raw pointer only marks the owner for cancelling.
            qvs::RunLoop::main().postDelayed(
                kFinishDelay,
                [weak] {
                    if (auto screen = weak.lock()) screen->animateFisish();
                },
                self.get(), kFinishAction);
        });
}

void QVSStartViewController::animateFisish() {
    if (delegate) delegate->startViewControllerAnimateFinish();
}
