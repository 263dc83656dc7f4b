/*
 * Draws progress as a bar whose width is a fraction of the width it had at construction. A run
 * sets the start width, animates to the end width, then either keeps the bar there or, when the
 * end is 1, hides and resets it. The caller's completion runs last, after that state is settled.
 */
#include "UI/basicUI/QVSProcessView.h"

#include "basicframework/ColorExtension.h"

QVSProcessView::QVSProcessView(const qvs::Rect& frame) : View(frame), orignalWidth_(frame.width()) {
    setBackgroundColor(ColorExtension::colorWithHexString(kColor));
}

QVSProcessView::~QVSProcessView() = default;

void QVSProcessView::setWidth(double width) {
    qvs::Rect f = frame();
    setFrame({f.x(), f.y(), width, f.height()});
}

void QVSProcessView::showProcessAnimationFromValue(double from, double to, Completion completion) {
    callBack = completion;
    isFinished_ = to == 1;
    layerWidth_ = to * orignalWidth_;
    // Set outside the animation, so the bar jumps to its start: 200 wide, from 0.25 to 0.5, it
    // grows from 50 to 100.
    setWidth(from * orignalWidth_);
    std::weak_ptr<qvs::View> weak = sharedView();
    double target = to * orignalWidth_;
    View::animate(kStepDuration, [this, target] { setWidth(target); },
                  [weak, from, to, completion](bool) {
                      auto self = std::static_pointer_cast<QVSProcessView>(weak.lock());
                      // If the view is gone by now, the caller's completion is not called either.
                      if (!self) return;
                      if (self->isFinished_) {
                          self->setHidden(true);
                          self->resetProcess();
                      } else {
                          self->setHidden(false);
                          self->setWidth(self->layerWidth_);
                          self->startValue = from;
                          self->endValue = to;
                      }
                      if (completion) completion();
                  });
}

void QVSProcessView::resetProcess() {
    setWidth(0);
    startValue = 0;
    endValue = 0;
}
