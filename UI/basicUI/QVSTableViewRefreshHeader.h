#pragma once
// The pull-to-refresh header that sits above a list's content (the list base puts it at y -70,
// 70 high). While the user pulls it shows one of five pull frames chosen by the distance; while
// a refresh runs it plays the nine refreshing frames. isRefreshing is the list's refresh state.

#include <memory>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/view/View.h"

namespace qvs {
class ImageView;
}

class QVSTableViewRefreshHeader : public qvs::View {
public:
    static constexpr double kHeight = 70;
    static constexpr double kImageWidth = 95;
    static constexpr double kImageHeight = 70;
    static constexpr double kRefreshCycle = 1.08;
    // Pictures "luna_1.png".."luna_5.png" while pulling, "luna_6.png".."luna_14.png" refreshing.
    static constexpr char kFramePattern[] = "luna_%d.png";

    explicit QVSTableViewRefreshHeader(const qvs::Rect& frame);
    ~QVSTableViewRefreshHeader() override;

    bool isRefreshing = false;

    // `v` is 70 minus the pull distance: nothing under a pull of about 15 points (v > 55), then
    // the fifth frame down to the second as the pull grows, and the first ("松开刷新") once v is
    // below 0, where letting go refreshes; ignored while refreshing frames show.
    void setHeaderStateChange(double v);
    void setHeaderRefreshing(bool on);

    // For tests and the tour: the pull frame on show (-1 when hidden).
    long shownPullFrame() const;
    const qvs::ImageView& pullImageView() const { return *scrllImageView; }
    const qvs::ImageView& refreshingImageView() const { return *refreshImageView; }

private:
    std::vector<qvs::ImagePtr> scrollArray;
    std::vector<qvs::ImagePtr> refreshArray;
    std::shared_ptr<qvs::ImageView> scrllImageView;
    std::shared_ptr<qvs::ImageView> refreshImageView;
    long pullFrame_ = -1;
};
