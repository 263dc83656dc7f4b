#pragma once
// A view whose first drawing makes Cairo fail on the surface it draws into, past the canvas's
// guards, as a picture drawn into a cell of a thousandth of a point once did: a pattern scaled
// past what pixman holds. The hosts' checks of each frame are tested with it.

#include "platform/ui/view/View.h"

namespace qvs::test {

class PoisoningView : public View {
public:
    using View::View;
    int draws() const { return draws_; }
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    int draws_ = 0;
};

}  // namespace qvs::test
