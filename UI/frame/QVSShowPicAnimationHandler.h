#pragma once
// Shows photos full screen: flies the tapped picture from its thumbnail to the middle of the
// key window over a black backdrop, then covers the window with the paging viewer; a tap on the
// viewer flies the picture of the current page back to its thumbnail. Every flight takes
// 0.4 seconds, and the key window takes no touches from the start of a flight to its end, so
// no second tap can start another opening or closing meanwhile.
//
// Three openings: 0 list thumbnails with big-picture addresses, 1 pictures in memory (closes
// without a flight), 2 the picture views of a post or record page. A screen owns one handler
// for its life. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/basicUI/QVSCycleScrollView.h"
#include "UI/basicUI/QVSPhotoView.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace qvs {
class Animation;
class Layer;
class Window;
}  // namespace qvs

class QVSShowPicAnimationHandler : public QVSCycleScrollViewDelegate {
public:
    static constexpr double kFlightDuration = 0.4;
    static constexpr char kStartAnimationKey[] = "startAnimation";
    static constexpr char kEndAnimationKey[] = "endAnimation";

    QVSShowPicAnimationHandler();
    ~QVSShowPicAnimationHandler() override;
    QVSShowPicAnimationHandler(const QVSShowPicAnimationHandler&) = delete;
    QVSShowPicAnimationHandler& operator=(const QVSShowPicAnimationHandler&) = delete;

    // Type 0: list thumbnails; `offset` corrects the x of thumbnails inside a sideways pager.
    void showPicWithAnimation(const QVSImageViews& smallPicViews, int index, const std::vector<std::string>& bigurls,
                              const std::vector<std::string>& smallurls, qvs::Point offset);
    void showPicWithAnimation(const QVSImageViews& smallPicViews, int index, const std::vector<std::string>& bigurls,
                              const std::vector<std::string>& smallurls);
    // Type 1: pictures in memory.
    void showBigPicWithAnimation(const std::vector<qvs::ImagePtr>& pictures, int index);
    // Type 2: the picture views of a page, showing their current pictures.
    void showPostPicWithAnimation(const QVSImageViews& imageViews, int index, qvs::Point offset);

    // The end of a flight (whether or not it finished).
    void animationDidStop(const std::shared_ptr<qvs::Animation>& animation, bool finished);

    // QVSCycleScrollViewDelegate
    std::shared_ptr<qvs::View> QVSCycleScrollViewCurrentView(int page, qvs::ScrollView& scrollView) override;
    void scrollViewClick(qvs::ScrollView& scrollView, int index) override;

    // Carries a point up to `toView` by adding the frame origins of `fromView` and the views
    // above it (scrolling ignored).
    static qvs::Point convertPoint(qvs::Point point, const qvs::View* fromView, const qvs::View* toView);

    int type = 0;
    QVSImageViews smallPicViews;
    // Type 0: addresses; type 1: pictures.
    std::vector<QVSPhotoEntry> bigPicUrls;
    std::vector<std::string> smallPicUrls;
    int showIndex = 0;
    qvs::Point pointOffset;

    const std::shared_ptr<qvs::Layer>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<qvs::Layer>& temPic() const { return temPic_; }
    const std::shared_ptr<QVSCycleScrollView>& scrollView() const { return scrollView_; }
    // A flight is running.
    bool isFlying() const { return flight_ != Flight::None; }

private:
    enum class Flight { None, Opening, Closing };
    class FlightEnd;

    // The key window and its size; null when there is none.
    qvs::Window* window() const;
    qvs::Size windowSize() const;
    double fittedHeight(const qvs::ImagePtr& picture) const;
    qvs::Point windowPosition(const qvs::View& thumbnail) const;
    void addBackdrop(qvs::Window& window);
    std::shared_ptr<qvs::Layer> makeFlyingLayer(qvs::Point position, qvs::Size size, const qvs::ImagePtr& picture);
    // Moves `temPic` to `position` and, with a size, to that size; tells the handler at the end.
    void fly(qvs::Point position, const std::optional<qvs::Size>& size, const char* key, Flight flight);
    // The thumbnail a closing flies back to: the page's own, else the second (the only one when
    // there is one); null without thumbnails.
    const qvs::ImageView* returnThumbnail(int index) const;
    qvs::ImagePtr cachedBigPicture(int index) const;
    void closeWithFlight(int index);
    void removeViewer();
    std::shared_ptr<qvs::ImageView> centredPage(const qvs::ImagePtr& picture) const;
    std::shared_ptr<qvs::ImageView> downloadingPage(int index) const;

    std::shared_ptr<FlightEnd> flightEnd_;
    std::shared_ptr<qvs::Layer> backgroundView_;
    std::shared_ptr<qvs::Layer> temPic_;
    std::shared_ptr<QVSCycleScrollView> scrollView_;
    Flight flight_ = Flight::None;
};
