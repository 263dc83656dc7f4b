#pragma once
// Short geometry accessors for hand-written layouts, and the decoration helpers: rounded
// corners, a border, a drop shadow, snapshots.
//
// Geometry: every reader reads the view's frame (or center, bounds) at the time of the call;
// every setter writes a whole new frame (or center) in which only the named part changed.
// Members take the view first (the phone's receiver).

#include <memory>

#include "platform/graphics/Geometry.h"

namespace qvs {
class Image;
class View;
}  // namespace qvs

namespace ViewExtension {

// ---- Metrics ----
double x(const qvs::View& view);
double left(const qvs::View& view);
void setX(qvs::View& view, double x);
void setLeft(qvs::View& view, double x);

double y(const qvs::View& view);
double top(const qvs::View& view);
void setY(qvs::View& view, double y);
void setTop(qvs::View& view, double y);

double width(const qvs::View& view);
double w(const qvs::View& view);
void setWidth(qvs::View& view, double width);
void setW(qvs::View& view, double width);

double height(const qvs::View& view);
double h(const qvs::View& view);
void setHeight(qvs::View& view, double height);
void setH(qvs::View& view, double height);

// Origin x + width; the setter moves the view so that its right edge is at the value.
double right(const qvs::View& view);
void setRight(qvs::View& view, double right);
// Origin y + height; the setter moves the view so that its bottom edge is at the value.
double bottom(const qvs::View& view);
void setBottom(qvs::View& view, double bottom);

qvs::Point position(const qvs::View& view);
qvs::Point origin(const qvs::View& view);
void setPosition(qvs::View& view, qvs::Point position);
void setOrigin(qvs::View& view, qvs::Point origin);

qvs::Size size(const qvs::View& view);
void setSize(qvs::View& view, qvs::Size size);

double centerX(const qvs::View& view);
void setCenterX(qvs::View& view, double centerX);
double centerY(const qvs::View& view);
void setCenterY(qvs::View& view, double centerY);

// The sum of the frame origins of the view and of all its superviews up to the top: its place
// in the top view's coordinates, transforms and scrolling not counted.
qvs::Point offset(const qvs::View& view);
// Moves the view so that offset() then gives the point; the size stays.
void setOffset(qvs::View& view, qvs::Point offset);

// The middle of the bounds.
qvs::Point boundsCenter(const qvs::View& view);

// The rectangle's size, placed so that the point of the view at the unit point (ax, ay) of its
// size lies at the rectangle's origin: (0, 0) is a plain frame, (0.5, 0.5) centres the view on
// the origin, (1, 1) puts its bottom right corner there.
void setFrame(qvs::View& view, const qvs::Rect& rect, qvs::Point alignPoint);

// ---- Decoration ----
inline constexpr double kRoundedCornerRadius = 5.0;
inline constexpr double kFrameBorderWidth = 5.0;
inline constexpr double kFrameShadowOpacity = 0.8;
inline constexpr qvs::Size kFrameShadowOffset{1.0, 3.0};
inline constexpr double kFrameShadowRadius = 5.0;

// The receiver's layer gets the corner radius and clips its content to the rounded bounds.
void makeRoundedCornersWithRadius(qvs::View& view, double radius);
// `target` (not the receiver) gets corner radius 5 and clips to it; nothing for null.
void makeRoundedCorners(const qvs::View& view, qvs::View* target);
// The receiver's layer gets a light-grey border of the width.
void makeBorderFrame(qvs::View& view, double borderWidth);
// `target` gets a white border 5 wide and a black shadow (opacity 0.8, offset (1, 3), radius 5)
// outlined by the receiver's bounds rectangle, and no clipping; nothing for null.
void frameAndShadow(const qvs::View& view, qvs::View* target);

// ---- Snapshots ----
// The view as it shows, transform included, in an image of its frame's size: at scale 1 below
// system version 7, at the screen's scale from 7 on.
std::shared_ptr<const qvs::Image> makeImageFromCurrentView(const qvs::View& view);
// The view's layer in an image of its bounds' size at scale 1.
std::shared_ptr<const qvs::Image> imageFromCurrentView(const qvs::View& view);

}  // namespace ViewExtension
