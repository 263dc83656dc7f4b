#pragma once
// A dark rounded box with a looping picture sequence and "正在加载...", shown over a screen
// while its page loads (the web page screen makes it 178 by 135, centred). A new box is
// visible but still until the first dismissLoadingView.

#include <memory>

#include "platform/ui/view/View.h"

namespace qvs {
class ImageView;
class Label;
}  // namespace qvs

class QVSPageLoadingView : public qvs::View {
public:
    static constexpr char kFramePattern[] = "luna2_%d.png";  // 1..13
    static constexpr double kCycle = 2.08;
    static constexpr double kImageWidth = 109;
    static constexpr double kImageHeight = 75;
    static constexpr char kTitle[] = "正在加载...";

    explicit QVSPageLoadingView(const qvs::Rect& frame);
    ~QVSPageLoadingView() override;

    void showLoadingView();
    void dismissLoadingView();

    const qvs::ImageView& imageView() const { return *loadingView; }
    const qvs::Label& title() const { return *titleLabel; }

private:
    std::shared_ptr<qvs::ImageView> loadingView;
    std::shared_ptr<qvs::Label> titleLabel;
};
