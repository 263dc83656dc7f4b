#pragma once
// A screen's own top bar: a title label (or a title view in its place), a back view on the
// left and a right view. From system 7 on the bar reaches under the 20-point status bar, so
// it is 66 points high and everything in it begins 20 points lower; before 7 it is 46 high.
// (A blurred backdrop stood here on the phone, used with blurring off: a plain view serves.)

#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace qvs {
class Label;
}

class QVSNavigationBar : public qvs::View {
public:
    static constexpr double kHeightBefore7 = 46;
    static constexpr double kHeight = 66;
    static constexpr double kStatusBarShift = 20;
    static constexpr double kTitleFontSize = 18;

    // 46 when the integer part of the system version is below 7, else 66.
    static double barHeight();
    // How much lower the bar's contents begin: 0 before system 7, 20 from 7 on.
    static double delta();

    explicit QVSNavigationBar(const qvs::Rect& frame);
    ~QVSNavigationBar() override;

    const std::string& naviTitle() const { return naviTitle_; }
    // Shows the label with the text, in place of a title view.
    void setNaviTitle(const std::string& title);
    const std::shared_ptr<qvs::View>& naviTitleView() const { return naviTitleView_; }
    // Shows the view in place of the label, moved down by delta() and centred on the bar.
    void setNaviTitleView(std::shared_ptr<qvs::View> view);
    const std::shared_ptr<qvs::View>& backBtn() const { return backBtn_; }
    // Each replaces the previous view of its place, moved down and shortened by delta().
    void setBackBtn(std::shared_ptr<qvs::View> view);
    const std::shared_ptr<qvs::View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<qvs::View> view);
    // The title label.
    const std::shared_ptr<qvs::Label>& titleView() const { return titleView_; }

private:
    void replaceSideView(std::shared_ptr<qvs::View>& slot, std::shared_ptr<qvs::View> view);

    std::string naviTitle_;
    std::shared_ptr<qvs::View> naviTitleView_;
    std::shared_ptr<qvs::View> backBtn_;
    std::shared_ptr<qvs::View> rightView_;
    std::shared_ptr<qvs::Label> titleView_;
};
