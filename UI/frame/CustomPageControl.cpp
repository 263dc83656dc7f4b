/*
 * Draws a page control's dots as pictures by putting an image view inside each dot the base class
 * makes, chosen anew whenever the current page is set.
 */
#include "UI/frame/CustomPageControl.h"

#include <vector>

#include "platform/ui/controls/ImageView.h"

CustomPageControl::CustomPageControl(const qvs::Rect& frame)
    : PageControl(frame),
      activeImage(qvs::Image::named("guide_normal_c.png")),
      inactiveImage(qvs::Image::named("guide_normal.png")) {}

void CustomPageControl::setCurrentPage(long page) {
    // The base goes first: updateDots compares against currentPage(), which must already be the
    // new page.
    PageControl::setCurrentPage(page);
    updateDots();
}

void CustomPageControl::updateDots() {
    // Copied: the dots are changed while walking them.
    const std::vector<std::shared_ptr<qvs::View>> dots = subviews();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        auto picture = std::make_shared<qvs::ImageView>(qvs::Rect{0, 0, kDotSize, kDotSize});
        picture->setImage(static_cast<long>(i) == currentPage() ? activeImage : inactiveImage);
        const std::vector<std::shared_ptr<qvs::View>> inside = dots[i]->subviews();
        // The earlier picture is taken out first, or pictures would pile up in the dot.
        for (const auto& old : inside) old->removeFromSuperview();
        dots[i]->addSubview(picture);
    }
}
