#pragma once
// Loading a picture by address into an image view: the placeholder shows at once and the
// picture replaces it when it arrives, through the shared image manager (memory, disk, then
// the network). A new load into the same view cancels the one before it, so a reused cell never
// shows a picture meant for its previous row. The view must be held by a shared_ptr; a view
// that is gone by the time the picture arrives is left alone. The picture is decoded for the
// view's size as it is when the load starts (ImageBox.h). Main thread only.

#include <string>

#include "platform/graphics/Image.h"
#include "platform/net/ImageBox.h"
#include "platform/net/ImageManager.h"

namespace qvs {

class View;
class ImageView;

// The box a view shows a picture in: its bounds at the screen's scale when its content mode
// scales the picture to them, else (or before it has a size) the whole box.
ImageBox imageBoxForView(const View& view);

// `completed` runs after the picture was set (a memory hit before this returns); on failure the
// placeholder stays and `completed` gets the error.
void setImageWithURL(ImageView& view, const std::string& url, ImagePtr placeholder = nullptr, ImageOptions options = 0,
                     ImageManager::Completion completed = {});
// The picture decoded for a box of the caller's instead of the view's (a view that grows once
// the picture is in: the photo viewer's page asks for the whole box).
void setImageWithURLInBox(ImageView& view, const std::string& url, ImageBox box, ImagePtr placeholder,
                          ImageOptions options, ImageManager::Completion completed);
void cancelCurrentImageLoad(ImageView& view);
// Whether a load into the view is still on its way.
bool isLoadingImage(const ImageView& view);

}  // namespace qvs
