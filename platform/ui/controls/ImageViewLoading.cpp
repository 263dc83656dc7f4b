/*
 * Loads pictures from URLs into image views, with at most one registered load per view. Starting a
 * load cancels the view's earlier one, shows the placeholder, and registers the new load unless it
 * completed at once. The completion drops its own entry, sets the picture if the view still lives,
 * and then calls the caller's completion.
 */
#include "platform/ui/controls/ImageViewLoading.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/ContentMode.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"

namespace qvs {

namespace {

struct ViewLoad {
    std::uint64_t serial = 0;  // tells a view's loads apart, also when a new view takes a dead one's address
    std::shared_ptr<ImageLoad> load;
};

// The load on its way per view; an entry goes when its load completes or is cancelled.
std::map<const ImageView*, ViewLoad>& viewLoads() {
    // Never destroyed, so views and completions can still use it while the program's statics are
    // torn down.
    static auto* loads = new std::map<const ImageView*, ViewLoad>;
    return *loads;
}

std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

}  // namespace

void cancelCurrentImageLoad(ImageView& view) {
    auto& loads = viewLoads();
    auto found = loads.find(&view);
    if (found == loads.end()) return;
    auto load = std::move(found->second.load);
    // The entry goes before cancel() is called, so anything that call sets off finds the map
    // already without it.
    loads.erase(found);
    if (load) load->cancel();
}

bool isLoadingImage(const ImageView& view) { return viewLoads().count(&view) != 0; }

ImageBox imageBoxForView(const View& view) {
    switch (view.contentMode()) {
    case ContentMode::ScaleToFill:
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill:
    case ContentMode::Redraw:
        return ImageBox::forPoints(view.bounds().size, Screen::main().scale());
    // The other modes do not scale the picture to the bounds, so no box is asked for.
    default:
        return {};
    }
}

void setImageWithURL(ImageView& view, const std::string& url, ImagePtr placeholder, ImageOptions options,
                     ImageManager::Completion completed) {
    setImageWithURLInBox(view, url, imageBoxForView(view), std::move(placeholder), options, std::move(completed));
}

void setImageWithURLInBox(ImageView& view, const std::string& url, ImageBox box, ImagePtr placeholder,
                          ImageOptions options, ImageManager::Completion completed) {
    cancelCurrentImageLoad(view);
    view.setImage(std::move(placeholder));

    // A weak reference, so a slow load does not keep its view alive.
    std::weak_ptr<Responder> weakView = view.weak_from_this();
    const ImageView* key = &view;
    std::uint64_t serial = nextSerial();
    // Shared with the completion, which may run inside loadImage(). Without it an entry would be
    // stored after its load had ended, and isLoadingImage() would stay true.
    auto finished = std::make_shared<bool>(false);
    auto load = ImageManager::shared().loadImage(
        url, options,
        [weakView, key, serial, finished, completed = std::move(completed)](
            ImagePtr image, const std::optional<HttpError>& error, ImageCacheType cacheType, const std::string& from) {
            *finished = true;
            auto& loads = viewLoads();
            auto found = loads.find(key);
            // If load 5 was replaced by load 6 on the same view, a late completion of 5 finds
            // serial 6 and leaves that entry alone.
            if (found != loads.end() && found->second.serial == serial) loads.erase(found);
            auto view = std::static_pointer_cast<ImageView>(weakView.lock());
            // When the view is gone the caller's completion is not called either.
            if (!view) return;
            // A failed load leaves the placeholder showing; the caller's completion still gets the
            // error.
            if (image) {
                view->setImage(image);
                view->setNeedsLayout();
            }
            if (completed) completed(image, error, cacheType, from);
        },
        {}, box);
    // A memory hit or a bad address has completed already: nothing to hold.
    if (!*finished) viewLoads()[&view] = ViewLoad{serial, std::move(load)};
}

}  // namespace qvs
