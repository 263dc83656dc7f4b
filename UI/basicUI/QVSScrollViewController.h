#pragma once
// Several child screens side by side under a 38-point tab strip. However many children there
// are, the pager has at most three pages: the first child lies on page 0, the last on the last
// page, every other child on the middle page. At rest only the selected child's view is in the
// pager; a swipe adds the neighbour it reveals and removes what it left once it settles, and a
// swipe onto a middle child moves that child back to the middle page without animation.
//
// Each child must have its scrollTopButton set before the container's view loads: that is
// what the strip shows for it. A single child never scrolls.

#include <memory>
#include <vector>

#include "UI/basicUI/QVSTopBarSelectView.h"
#include "platform/ui/lists/ScrollViewDelegate.h"
#include "platform/ui/view/ViewController.h"

namespace qvs {
class ScrollView;
struct Notification;
}  // namespace qvs

class QVSScrollViewController : public qvs::ViewController,
                                public qvs::ScrollViewDelegate,
                                public QVSTopBarSelectViewBtnClickDelegate {
public:
    static constexpr double kTopBarHeight = 38;

    explicit QVSScrollViewController(std::vector<std::shared_ptr<qvs::ViewController>> controllers,
                                     bool isScroll = true);
    ~QVSScrollViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The pager; children reach it through their parent.
    qvs::ScrollView& insetScroller() const { return *scroll_; }
    // Shows the child at `index` on its page.
    void setSelect(long index);
    void enterForeGround(const qvs::Notification& notification);
    void setScrollEnable(bool enabled);
    long currentSelect() const { return selectIndex_; }
    void setCurrentSelect(long index) { selectIndex_ = index; }
    void setReuse(bool reuse) { isReuse_ = reuse; }

    // The strip's tap.
    void btnClick(long index) override;

    void scrollViewDidScroll(qvs::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(qvs::ScrollView& scrollView) override {}
    void scrollViewDidEndDragging(qvs::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(qvs::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(qvs::ScrollView& scrollView) override;

    const std::vector<std::shared_ptr<qvs::ViewController>>& controllers() const { return controllers_; }
    bool isScroll() const { return isScroll_; }
    const std::shared_ptr<QVSTopBarSelectView>& topBar() const { return topBar_; }
    // The page child `index` lies on.
    long pageOf(long index) const;

private:
    double pageWidth() const;
    bool isShown(long index) const;
    void removeChildView(long index);
    // Frame of the given page, below the strip.
    void placeChild(long index, long page);
    void resumeTouches();

    std::vector<std::shared_ptr<qvs::ViewController>> controllers_;
    bool isScroll_ = true;
    std::shared_ptr<qvs::ScrollView> scroll_;
    std::shared_ptr<QVSTopBarSelectView> topBar_;
    long selectIndex_ = 0;
    bool isReuse_ = false;
};
