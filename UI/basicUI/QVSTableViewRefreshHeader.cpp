#include "UI/basicUI/QVSTableViewRefreshHeader.h"

#include <algorithm>

#include "UI/basicUI/FrameAnimation.h"
#include "platform/ui/controls/ImageView.h"

namespace {
constexpr double kRefreshHeaderQuietPull = 55;  // v above this: pulled less than ~15 points
constexpr int kRefreshHeaderFrameSpan = 11;
}  // namespace

QVSTableViewRefreshHeader::QVSTableViewRefreshHeader(const qvs::Rect& frame) : View(frame) {
    scrollArray = FrameAnimation::namedFrames(kFramePattern, 1, 5);
    refreshArray = FrameAnimation::namedFrames(kFramePattern, 6, 14);

    const qvs::Rect centred{(frame.width() - kImageWidth) / 2, (frame.height() - kImageHeight) / 2, kImageWidth,
                            kImageHeight};
    scrllImageView = std::make_shared<qvs::ImageView>(centred);
    scrllImageView->setHidden(true);
    addSubview(scrllImageView);

    refreshImageView = std::make_shared<qvs::ImageView>(centred);
    FrameAnimation::setUp(*refreshImageView, refreshArray, kRefreshCycle);
    refreshImageView->setHidden(true);
    addSubview(refreshImageView);
}

QVSTableViewRefreshHeader::~QVSTableViewRefreshHeader() = default;

void QVSTableViewRefreshHeader::setHeaderStateChange(double v) {
    if (!refreshImageView->isHidden()) return;
    const long n = static_cast<long>(v);  // truncates toward zero
    if (n > kRefreshHeaderQuietPull) return;
    // The first frame says "松开刷新": it shows only past the list's threshold (v < 0), where
    // letting go refreshes; up to it the second frame ("下拉刷新") stays.
    const long index = v < 0 ? 0 : std::clamp(n / kRefreshHeaderFrameSpan, 1L, 4L);
    scrllImageView->setHidden(false);
    pullFrame_ = index;
    if (static_cast<std::size_t>(index) < scrollArray.size()) scrllImageView->setImage(scrollArray[index]);
}

void QVSTableViewRefreshHeader::setHeaderRefreshing(bool on) {
    scrllImageView->setHidden(true);
    FrameAnimation::play(*refreshImageView, on);
}

long QVSTableViewRefreshHeader::shownPullFrame() const { return scrllImageView->isHidden() ? -1 : pullFrame_; }
