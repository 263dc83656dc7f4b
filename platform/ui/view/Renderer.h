#pragma once
// Draws a view tree (or a layer tree) with the Canvas, using presentation values: background
// (pattern colours tiled), contents by gravity, the view's own draw(), sublayers in order
// with corner-radius and bounds clipping, shadows, then the border.

#include <memory>

#include "platform/graphics/Geometry.h"

namespace qvs {

class Canvas;
class Image;
class Layer;
class View;

// Draws `layer` and what is below it with its bounds' origin at the canvas's current origin.
// Position and transform of the layer itself are not applied (the caller places it).
void renderLayerContents(const Layer& layer, Canvas& canvas);
// Draws `layer` in its superlayer's coordinates (position, anchor and transform applied).
void renderLayer(const Layer& layer, Canvas& canvas);
// The view and its subviews at the canvas's origin (the view's bounds origin there).
void renderView(const View& view, Canvas& canvas);
// A picture of the view's bounds at `scale` (transparent where nothing is drawn).
std::shared_ptr<const Image> snapshotView(const View& view, double scale);

}  // namespace qvs
