// The photo views on a screen of their own: a strip of three and one of four thumbnails and a
// picture block with a description, over the picture host's sample pictures; then a thumbnail
// opened in the paging viewer, zoomed by a double tap, and closed back to its thumbnail.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSPhotoView.h"
#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "business/community/QVSPicBean.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Color.h"
#include "platform/host/InputDriver.h"
#include "platform/net/ImageManager.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Window.h"

namespace {

std::string photoTourPictureURL(unsigned seed, int width, int height) {
    return qvs::Settings::shared().string("picHost") + "/pic/g" + std::to_string(seed) + "_" + std::to_string(width) +
           "x" + std::to_string(height) + "_o1.jpg";
}

class PhotoTourScreen : public QVSBasicViewController, public QVSPhotoViewDelegate {
public:
    PhotoTourScreen() { naviTitle = "照片"; }

    void viewDidLoad() override {
        QVSBasicViewController::viewDidLoad();
        const double width = view()->bounds().size.width - 20;
        view()->setBackgroundColor(qvs::Color::whiteColor());
        strip = QVSPhotoView::initWithFrameWithType(qvs::Rect{10, 76, width, 98}, QVSPhotoView::kStripType3);
        std::vector<QVSPhotoEntry> entries;
        for (unsigned seed = 11; seed <= 13; ++seed) {
            entries.emplace_back(photoTourPictureURL(seed, 300, 300));
            bigUrls.push_back(photoTourPictureURL(seed, 640, 480));
        }
        strip->delegate = this;
        strip->setUpImages(entries);
        view()->addSubview(strip);

        auto four = QVSPhotoView::initWithFrameWithType(qvs::Rect{10, 184, width, 65}, QVSPhotoView::kStripType4);
        four->setUpImages({photoTourPictureURL(21, 200, 200), photoTourPictureURL(22, 200, 200),
                           photoTourPictureURL(23, 200, 200)});
        view()->addSubview(four);

        block = QVSPhotoView::initWithFrameWithType(qvs::Rect{10, 259, width, 0}, QVSPhotoView::kBlockType);
        auto bean = std::make_shared<QVSPicBean>();
        bean->picurl = photoTourPictureURL(31, 600, 300);
        bean->width = 600;
        bean->height = 300;
        bean->desc = "术后第七天，<b>消肿</b>了不少 😊 <a href=\"https://www.quvessa.cn\">医生说明</a>";
        block->setUpPostImageDics({bean});
        view()->addSubview(block);
        addNavigationBar();
    }

    void QVSPhotoViewOnTapFromImgViews(QVSPhotoView&, const QVSImageViews& views, int index) override {
        handler.showPicWithAnimation(views, index, bigUrls, {});
    }

    std::shared_ptr<QVSPhotoView> strip;
    std::shared_ptr<QVSPhotoView> block;
    std::vector<std::string> bigUrls;
    QVSShowPicAnimationHandler handler;
};

// Downloads finish on the network's own time: wait a bounded while for them to land.
void photoTourWaitForPictures(HeadlessTour& tour) {
    for (int i = 0; i < 40 && qvs::ImageManager::shared().isRunning(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        tour.advance(0.05);
    }
    tour.advance(1.1);  // past the fade-in
}

}  // namespace

void photoViewerTour(HeadlessTour& tour) {
    auto screen = std::make_shared<PhotoTourScreen>();
    tour.push(screen);
    photoTourWaitForPictures(tour);
    tour.shoot("photo-strip");

    tour.tap(*screen->strip->imgViews()[1], "the second thumbnail");
    tour.advance(0.5);  // the single tap waits out a double tap, then the flight
    photoTourWaitForPictures(tour);
    if (!screen->handler.scrollView()) return tour.fail("the photo viewer did not open");
    tour.shoot("photo-viewer");

    auto* window = screen->view()->window();
    if (!window) return tour.fail("the photo screen is not in a window");
    const qvs::Point middle = window->bounds().center();
    tour.input().tap(middle, 2);
    tour.advance(1);
    tour.shoot("photo-viewer-zoomed");

    tour.input().tap(middle, 2);
    tour.advance(1);
    tour.input().tap(middle);
    tour.advance(0.5);
    tour.advance(QVSShowPicAnimationHandler::kFlightDuration);
    if (screen->handler.scrollView()) tour.fail("the photo viewer did not close");
    tour.shoot("photo-viewer-closed");
}
