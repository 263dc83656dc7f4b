#pragma once
// A row of dots, one per page, the current one brighter. Each dot is a subview of the control,
// in page order (screens that draw their own dots reach them through subviews()). A tap on the
// left half of the control goes one page back, on the right half one page on, and sends
// ValueChanged; with defersCurrentPageDisplay the dots wait for updateCurrentPageDisplay().

#include <optional>

#include "platform/ui/controls/Control.h"

namespace qvs {

class PageControl : public Control {
public:
    static constexpr double kDotDiameter = 7;
    static constexpr double kDotSpacing = 9;
    static constexpr double kHeight = 37;

    PageControl();
    explicit PageControl(const Rect& frame);

    long numberOfPages() const { return numberOfPages_; }
    // Makes one dot per page; the current page is kept within the pages.
    virtual void setNumberOfPages(long pages);
    long currentPage() const { return currentPage_; }
    // Clamped to the pages (0 when there are none).
    virtual void setCurrentPage(long page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    bool defersCurrentPageDisplay() const { return defersCurrentPageDisplay_; }
    void setDefersCurrentPageDisplay(bool defers) { defersCurrentPageDisplay_ = defers; }
    // Shows the current page in the dots (after a deferred change).
    void updateCurrentPageDisplay();
    // The page the dots show.
    long displayedPage() const { return displayedPage_; }

    // White at 20 % unless set.
    Color pageIndicatorTintColor() const;
    void setPageIndicatorTintColor(std::optional<Color> color);
    // White unless set.
    Color currentPageIndicatorTintColor() const;
    void setCurrentPageIndicatorTintColor(std::optional<Color> color);

    // The dots' width for `pages` pages by the control's height.
    Size sizeForNumberOfPages(long pages) const;
    Size sizeThatFits(Size size) const override { return sizeForNumberOfPages(numberOfPages_); }
    bool takesTapsFromSuperviews() const override { return true; }
    void layoutSubviews() override;
    void endTracking(const Touch* touch, const Event* event) override;

private:
    void rebuildDots();
    void colourDots();

    long numberOfPages_ = 0;
    long currentPage_ = 0;
    long displayedPage_ = 0;
    bool hidesForSinglePage_ = false;
    bool defersCurrentPageDisplay_ = false;
    bool tapping_ = false;
    std::optional<Color> pageIndicatorTintColor_;
    std::optional<Color> currentPageIndicatorTintColor_;
    std::vector<std::shared_ptr<View>> dots_;
};

}  // namespace qvs
