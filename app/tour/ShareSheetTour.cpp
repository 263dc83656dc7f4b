// The share sheet over a detail-like screen.

#include <memory>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSShareView.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"

namespace {

class ShareSheetTourPage : public QVSBasicViewController {
public:
    ShareSheetTourPage() { naviTitle = "日记详情"; }
    void viewDidLoad() override {
        QVSBasicViewController::viewDidLoad();
        addNavigationBar();
    }
};

}  // namespace

void shareSheetTour(HeadlessTour& tour) {
    auto page = std::make_shared<ShareSheetTourPage>();
    tour.push(page);
    // Made and shown only after the push, because it goes into the page's own view. The scene
    // keeps its pointer, so the sheet can still be asked about once it has closed.
    auto sheet = QVSShareView::make();
    sheet->showInView(*page->view(), nullptr);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("share-sheet");
    // A tap on the dark part closes it.
    tour.tap(*sheet->maskView(), "the share mask");
    tour.advance(HeadlessTour::kSettle);
    // Asked after the settling time, which lets the closing finish first; a sheet that still has a
    // superview was not taken away.
    if (sheet->superview()) tour.fail("the share sheet stays after a tap on its mask");
}
