#pragma once
// The full-screen pager of the photo viewer: one page per item, swiped sideways (or up and
// down), each page zoomable from 1x to 2x by a double tap or a pinch, with an "n/N" counter at
// the bottom centre. It knows nothing about photos: the delegate hands it one view per page and
// hears of single taps. The mode the app uses builds every page at once; two more modes keep
// only three page views (one cycling past the ends, one stopping at them).
//
// The page index changes when a deceleration ends, and also when a drag is released without
// one (a release exactly on a page boundary), so the counter always follows the page shown.

#include <any>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/lists/ScrollViewDelegate.h"
#include "platform/ui/view/View.h"

namespace qvs {
class GestureRecognizer;
class Label;
class ScrollView;
}  // namespace qvs

class QVSCycleScrollViewDelegate {
public:
    virtual ~QVSCycleScrollViewDelegate() = default;
    // The view of a page, in the pager's coordinates of one page; null for an empty page.
    virtual std::shared_ptr<qvs::View> QVSCycleScrollViewCurrentView(int page, qvs::ScrollView& scrollView) {
        (void)page;
        (void)scrollView;
        return nullptr;
    }
    virtual void QVSCycleScrollViewDidScroll(qvs::ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewClick(qvs::ScrollView& scrollView, int index) {
        (void)scrollView;
        (void)index;
    }
};

class QVSCycleScrollView : public qvs::View, public qvs::ScrollViewDelegate {
public:
    static constexpr double kMinimumZoom = 1.0;
    static constexpr double kMaximumZoom = 2.0;
    static constexpr double kCounterFontSize = 16;
    static constexpr double kTotalFontSize = 14;

    // Every page built at once; `current` is shown first; direction 0 horizontal, 1 vertical.
    // The delegate is not owned.
    static std::shared_ptr<QVSCycleScrollView> initWithFrameNoReuse(const qvs::Rect& frame,
                                                                    std::vector<std::any> datas, int current,
                                                                    int direction,
                                                                    QVSCycleScrollViewDelegate* delegate);
    // Three page views around the current one, cycling past the ends or stopping at them.
    static std::shared_ptr<QVSCycleScrollView> initWithFrameCycle(const qvs::Rect& frame,
                                                                  std::vector<std::any> datas, int current,
                                                                  int direction,
                                                                  QVSCycleScrollViewDelegate* delegate);
    static std::shared_ptr<QVSCycleScrollView> initWithFrameNoCycle(const qvs::Rect& frame,
                                                                    std::vector<std::any> datas, int current,
                                                                    int direction,
                                                                    QVSCycleScrollViewDelegate* delegate);
    static std::shared_ptr<QVSCycleScrollView> initWithFrameCycle(bool cycle, const qvs::Rect& frame,
                                                                  std::vector<std::any> datas, int current,
                                                                  int direction,
                                                                  QVSCycleScrollViewDelegate* delegate);

    // A plain view (initWithFrame:).
    explicit QVSCycleScrollView(const qvs::Rect& frame);
    ~QVSCycleScrollView() override;

    const std::shared_ptr<qvs::ScrollView>& scroller() const { return scroller_; }
    int currentPage() const { return currentPage_; }
    int totalPages() const { return totalPages_; }
    int direction() const { return direction_; }
    QVSCycleScrollViewDelegate* delegate = nullptr;  // not owned
    const std::vector<std::any>& datas() const { return datas_; }

    // The zoom views of the mode without reuse, one per page.
    const std::vector<std::shared_ptr<qvs::ScrollView>>& zoomViews() const { return zoomViews_; }
    const std::shared_ptr<qvs::Label>& currentLable() const { return currentLable_; }
    const std::shared_ptr<qvs::Label>& totalLabel() const { return totalLabel_; }
    // The counter as shown: "3/9".
    std::string counterText() const;

    // Three-view modes: the pages around `page`, and the rebuild of the pager around them.
    std::vector<int> validatePages(int page) const;
    void calculateViews(int page);
    // 1 or 3 forward, 0 or 2 backward; other values change nothing.
    void validateCurrentPage(int step);

    // ScrollViewDelegate
    void scrollViewDidScroll(qvs::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(qvs::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(qvs::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillEndDragging(qvs::ScrollView& scrollView, qvs::Point velocity, qvs::Point& target) override;
    void scrollViewDidEndZooming(qvs::ScrollView& scrollView, qvs::View* view, double scale) override;
    void scrollViewDidEndDecelerating(qvs::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(qvs::ScrollView& scrollView) override;
    qvs::View* viewForZoomingInScrollView(qvs::ScrollView& scrollView) override;

private:
    void setUpPager(std::vector<std::any> datas, int current, int direction, QVSCycleScrollViewDelegate* delegate);
    void buildNoReusePages();
    void setUpCounter();
    void updateCounter();
    void handleSingleTap();
    void handleDoubleTap(qvs::ScrollView& zoomView);
    // The page a zoom view shows (the photo), or null.
    qvs::View* pageIn(qvs::ScrollView& zoomView);
    // For a zoom view: the offset nearest `wanted` that keeps its photo inside its own edges.
    std::optional<qvs::Point> photoPlace(qvs::ScrollView& zoomView, qvs::Point wanted);
    // A zoom view at rest with its photo out of place moves it back.
    void restInPlace(qvs::ScrollView& zoomView);
    // The pager's offset along the direction, and its length along it.
    double offsetAlong(const qvs::ScrollView& scrollView) const;
    double pageLength() const;
    // No reuse: the page under the pager's offset becomes current; a page left zoomed is reset.
    void settleOnPage();
    void settleThreeViews();

    std::shared_ptr<qvs::ScrollView> scroller_;
    std::shared_ptr<qvs::GestureRecognizer> singleTap_;
    std::vector<std::shared_ptr<qvs::ScrollView>> zoomViews_;
    std::shared_ptr<qvs::Label> currentLable_;
    std::shared_ptr<qvs::Label> totalLabel_;
    std::vector<std::any> datas_;
    int currentPage_ = 0;
    int totalPages_ = 0;
    int direction_ = 0;
    qvs::Point offset_;
    int oldPage_ = 0;
    bool isNoReuse_ = false;
    bool isCycle_ = false;
    bool isEndDecelerating_ = false;
};
