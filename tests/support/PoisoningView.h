#pragma once
// A view whose drawing makes Cairo fail on the surface it draws into, past the canvas's guards,
// as a picture drawn into a cell of a thousandth of a point once did: a pattern scaled past what
// pixman holds. It fails on its first drawing only, or on every one. The hosts' checks of each
// frame are tested with it.

#include "platform/graphics/Geometry.h"
#include "platform/ui/view/View.h"

namespace qvs::test {

class PoisoningView : public View {
public:
    enum class Fails { First, Every };
    explicit PoisoningView(const Rect& frame, Fails fails = Fails::First) : View(frame), fails_(fails) {}
    int draws() const { return draws_; }
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    Fails fails_;
    int draws_ = 0;
};

}  // namespace qvs::test
