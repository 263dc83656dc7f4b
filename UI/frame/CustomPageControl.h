#pragma once
// A page control whose dots are pictures: the current page's dot and the others.

#include "platform/graphics/Image.h"
#include "platform/ui/controls/PageControl.h"

class CustomPageControl : public qvs::PageControl {
public:
    static constexpr double kDotSize = 8;

    explicit CustomPageControl(const qvs::Rect& frame);

    void setCurrentPage(long page) override;
    // Puts the right picture into every dot; nothing while there are no dots.
    void updateDots();

    qvs::ImagePtr activeImage;
    qvs::ImagePtr inactiveImage;
};
