#pragma once
// The crop screen's mask overlay: every touch inside it goes to the receiver (the zooming
// scroll view under the hole), so the photo moves wherever the finger lands on the mask.

#include "platform/ui/view/View.h"

class KrelTouchView : public qvs::View {
public:
    using View::View;
    qvs::View* receiver = nullptr;  // not owned
    qvs::View* hitTest(qvs::Point point, const qvs::Event* event) override;
};
