#pragma once
// Loading a picture by address into an image view: the placeholder shows at once and the
// picture replaces it when it arrives, through the shared image manager (memory, disk, then
// the network). A new load into the same view cancels the one before it, so a reused cell never
// shows a picture meant for its previous row. The view must be held by a shared_ptr; a view
// that is gone by the time the picture arrives is left alone. Main thread only.

#include <string>

#include "platform/graphics/Image.h"
#include "platform/net/ImageManager.h"

namespace qvs {

class ImageView;

// `completed` runs after the picture was set (a memory hit before this returns); on failure the
// placeholder stays and `completed` gets the error.
void setImageWithURL(ImageView& view, const std::string& url, ImagePtr placeholder = nullptr, ImageOptions options = 0,
                     ImageManager::Completion completed = {});
void cancelCurrentImageLoad(ImageView& view);
// Whether a load into the view is still on its way.
bool isLoadingImage(const ImageView& view);

}  // namespace qvs
