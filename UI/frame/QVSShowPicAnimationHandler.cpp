/*
 * Drives the picture flights and the viewer between them, with flight_ as the gate. An opening
 * stores its lists, adds the backdrop, puts a copy of the picture in temPic_ and animates it; the
 * stop arrives through FlightEnd at animationDidStop, which swaps the layers for the viewer. The
 * viewer then asks back for its pages, and a tap either removes it or starts a closing flight with
 * a fresh temPic_. Openings and taps are refused while flight_ is set, and only animationDidStop
 * clears it. The field type decides which of the stored lists is read.
 */
#include "UI/frame/QVSShowPicAnimationHandler.h"

#include <algorithm>
#include <any>
#include <optional>

#include "basicframework/ImageExtension.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageManager.h"
#include "platform/ui/animation/AnimationGroup.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"

using qvs::ImagePtr;
using qvs::ImageView;
using qvs::Point;
using qvs::Rect;
using qvs::Size;

namespace {

// Which flight an animation belongs to, carried on the animation itself.
constexpr char kFlightValueKey[] = "QVSShowPicFlight";

}  // namespace

// The animations hold their delegate weakly; the handler owns this forwarder, so a flight that
// ends after the handler is gone tells nobody.
class QVSShowPicAnimationHandler::FlightEnd : public qvs::AnimationDelegate {
public:
    explicit FlightEnd(QVSShowPicAnimationHandler* owner) : owner_(owner) {}
    void animationDidStop(const std::shared_ptr<qvs::Animation>& animation, bool finished) override {
        if (owner_) owner_->animationDidStop(animation, finished);
    }
    // The destructor calls this before it takes the layers down, so a stop reported meanwhile does
    // not reach a half-destroyed handler.
    void forget() { owner_ = nullptr; }

private:
    QVSShowPicAnimationHandler* owner_;
};

QVSShowPicAnimationHandler::QVSShowPicAnimationHandler() : flightEnd_(std::make_shared<FlightEnd>(this)) {}

QVSShowPicAnimationHandler::~QVSShowPicAnimationHandler() {
    flightEnd_->forget();
    // Whatever switched the window's touches off must switch them back.
    if (flight_ != Flight::None)
        if (auto* shown = window()) shown->setUserInteractionEnabled(true);
    if (temPic_) temPic_->removeFromSuperlayer();
    if (backgroundView_) backgroundView_->removeFromSuperlayer();
    removeViewer();
}

qvs::Window* QVSShowPicAnimationHandler::window() const { return qvs::Application::shared().keyWindow(); }

Size QVSShowPicAnimationHandler::windowSize() const {
    auto* shown = window();
    return shown ? shown->bounds().size : Size{};
}

double QVSShowPicAnimationHandler::fittedHeight(const ImagePtr& picture) const {
    const Size w = windowSize();
    // A picture without a width has no ratio to work with and gets the full window height. In a
    // 320 x 568 window a 640 x 480 picture gets 240, and a 320 x 1000 one is capped at 568.
    if (!picture || picture->size().width <= 0) return w.height;
    return std::min(w.width * picture->size().height / picture->size().width, w.height);
}

Point QVSShowPicAnimationHandler::convertPoint(Point point, const qvs::View* fromView, const qvs::View* toView) {
    // The origin of toView itself is not added. If toView is not among the ancestors, the walk
    // runs to the topmost view. A point (40, 40) in a cell at (0, 100) inside a list at (0, 64)
    // becomes (40, 204).
    for (const qvs::View* view = fromView; view && view != toView; view = view->superview()) {
        point.x += view->frame().origin.x;
        point.y += view->frame().origin.y;
    }
    return point;
}

Point QVSShowPicAnimationHandler::windowPosition(const qvs::View& thumbnail) const {
    const qvs::View* top = window();
    const Point center = thumbnail.center();
    // x walks the frames (the caller's offset stands for the scrolling in between); y goes
    // through the real conversion, which counts the scrolling. The centre is in the
    // superview's coordinates, so it is converted from there.
    const double x = convertPoint(center, thumbnail.superview(), top).x - pointOffset.x;
    // A thumbnail without a superview keeps its own centre: convertPoint adds nothing for a null
    // view, and y falls back in the same way.
    const qvs::View* parent = thumbnail.superview();
    const double y = (parent ? parent->convertPointToView(center, nullptr).y : center.y) - pointOffset.y;
    return {x, y};
}

void QVSShowPicAnimationHandler::addBackdrop(qvs::Window& shown) {
    const Size w = shown.bounds().size;
    // Built at the first opening and kept for later ones; animationDidStop only takes it out of
    // the window.
    if (!backgroundView_) {
        backgroundView_ = std::make_shared<qvs::Layer>();
        backgroundView_->setAnchorPoint(Point{0.5, 0.5});
        backgroundView_->setPosition(Point{w.width / 2, w.height / 2});
        backgroundView_->setBounds(Rect{0, 0, w.width, w.height});
        backgroundView_->setContents(ImageExtension::createImageWithColor(qvs::Color::blackColor()));
    }
    shown.layer().addSublayer(backgroundView_);
}

std::shared_ptr<qvs::Layer> QVSShowPicAnimationHandler::makeFlyingLayer(Point position, Size size,
                                                                        const ImagePtr& picture) {
    auto layer = std::make_shared<qvs::Layer>();
    // With the anchor in the middle, the position is the layer's centre, which is what
    // windowPosition returns and what the flights aim at.
    layer->setAnchorPoint(Point{0.5, 0.5});
    layer->setBounds(Rect{0, 0, size.width, size.height});
    layer->setPosition(position);
    layer->setContentsGravity(qvs::ContentMode::ScaleAspectFill);
    layer->setContents(picture);
    if (auto* shown = window()) shown->layer().addSublayer(layer);
    return layer;
}

// Needs temPic_ to be in place, since both start values are read from it. Without a size only the
// position is animated and the layer keeps its bounds.
void QVSShowPicAnimationHandler::fly(Point position, const std::optional<Size>& size, const char* key,
                                     Flight flight) {
    std::shared_ptr<qvs::Animation> animation;
    auto move = qvs::BasicAnimation::make("position");
    move->fromValue = temPic_->position();
    move->toValue = position;
    if (size) {
        auto grow = qvs::BasicAnimation::make("bounds");
        grow->fromValue = temPic_->bounds();
        grow->toValue = Rect{0, 0, size->width, size->height};
        auto group = qvs::AnimationGroup::make();
        group->animations = {move, grow};
        animation = group;
    } else {
        animation = move;
    }
    animation->duration = kFlightDuration;
    animation->delegate = flightEnd_;
    // The layer's own position and bounds stay at the start values. Holding the animation's end
    // state keeps the picture at its target until animationDidStop removes the layer; otherwise it
    // could flash back to the start.
    animation->removedOnCompletion = false;
    animation->fillMode = qvs::FillMode::Forwards;
    // Stored as a std::string because animationDidStop casts to exactly that type; a plain const
    // char* would not be recognised and the flight would never end.
    animation->setValue(kFlightValueKey, std::string(key));
    // Set before the animation is added, so that even an immediate stop finds the matching flight.
    flight_ = flight;
    temPic_->addAnimation(animation, key);
}

void QVSShowPicAnimationHandler::showPicWithAnimation(const QVSImageViews& views, int index,
                                                      const std::vector<std::string>& bigurls,
                                                      const std::vector<std::string>& smallurls, Point offset) {
    auto* shown = window();
    // The checks come before any field is changed, so a refused call leaves the current lists and
    // type as they were. The sign of index is tested before the cast, which would turn -1 into a
    // huge number.
    if (!shown || flight_ != Flight::None || index < 0 || static_cast<std::size_t>(index) >= views.size() ||
        !views[static_cast<std::size_t>(index)])
        return;
    type = 0;
    pointOffset = offset;
    smallPicViews = views;
    bigPicUrls.assign(bigurls.begin(), bigurls.end());
    smallPicUrls = smallurls;
    showIndex = index;
    const ImageView& thumbnail = *views[static_cast<std::size_t>(index)];
    // Must follow the assignment of bigPicUrls, from which the address is read.
    const ImagePtr big = cachedBigPicture(index);

    shown->setUserInteractionEnabled(false);
    // The backdrop goes in before the flying layer, so that the picture is the later sublayer and
    // flies over the black.
    addBackdrop(*shown);
    if (temPic_) temPic_->removeFromSuperlayer();
    temPic_ = makeFlyingLayer(windowPosition(thumbnail), thumbnail.bounds().size, big ? big : thumbnail.image());
    const Size w = windowSize();
    // With the big picture in memory the layer grows to its final page size: 640 x 480 in a 320 x
    // 568 window ends as 320 x 240 around (160, 284). Without it the thumbnail's picture only
    // moves to the middle, where downloadingPage also starts small.
    fly(Point{w.width / 2, w.height / 2}, big ? std::optional<Size>(Size{w.width, fittedHeight(big)}) : std::nullopt,
        kStartAnimationKey, Flight::Opening);
}

void QVSShowPicAnimationHandler::showPicWithAnimation(const QVSImageViews& views, int index,
                                                      const std::vector<std::string>& bigurls,
                                                      const std::vector<std::string>& smallurls) {
    showPicWithAnimation(views, index, bigurls, smallurls, Point{0, 0});
}

void QVSShowPicAnimationHandler::showPostPicWithAnimation(const QVSImageViews& views, int index, Point offset) {
    auto* shown = window();
    if (!shown || flight_ != Flight::None || index < 0 || static_cast<std::size_t>(index) >= views.size() ||
        !views[static_cast<std::size_t>(index)])
        return;
    type = 2;
    pointOffset = offset;
    smallPicViews = views;
    showIndex = index;
    const ImageView& thumbnail = *views[static_cast<std::size_t>(index)];
    // The thumbnail's own picture is also the full-screen one here, so no address is looked up.
    // bigPicUrls may keep entries of an earlier opening; type 2 does not read them.
    const ImagePtr picture = thumbnail.image();

    shown->setUserInteractionEnabled(false);
    addBackdrop(*shown);
    if (temPic_) temPic_->removeFromSuperlayer();
    temPic_ = makeFlyingLayer(windowPosition(thumbnail), thumbnail.bounds().size, picture);
    const Size w = windowSize();
    fly(Point{w.width / 2, w.height / 2},
        picture ? std::optional<Size>(Size{w.width, fittedHeight(picture)}) : std::nullopt, kStartAnimationKey,
        Flight::Opening);
}

void QVSShowPicAnimationHandler::showBigPicWithAnimation(const std::vector<ImagePtr>& pictures, int index) {
    auto* shown = window();
    if (!shown || flight_ != Flight::None || index < 0 || static_cast<std::size_t>(index) >= pictures.size())
        return;
    type = 1;
    bigPicUrls.assign(pictures.begin(), pictures.end());
    showIndex = index;
    const ImagePtr& picture = pictures[static_cast<std::size_t>(index)];

    shown->setUserInteractionEnabled(false);
    addBackdrop(*shown);
    if (temPic_) temPic_->removeFromSuperlayer();
    const Size w = windowSize();
    const double height = fittedHeight(picture);
    // Starts at half the final size, already centred: a picture that ends as 320 x 240 begins as
    // 160 x 120.
    temPic_ = makeFlyingLayer(Point{w.width / 2, w.height / 2}, Size{w.width / 2, height / 2}, picture);
    // Grows in place: the bounds alone.
    auto grow = qvs::BasicAnimation::make("bounds");
    grow->fromValue = temPic_->bounds();
    grow->toValue = Rect{0, 0, w.width, height};
    grow->duration = kFlightDuration;
    grow->delegate = flightEnd_;
    grow->removedOnCompletion = false;
    grow->fillMode = qvs::FillMode::Forwards;
    // This animation bypasses fly, which always moves the position, so it has to carry the same
    // stamp and fill settings for animationDidStop to accept it.
    grow->setValue(kFlightValueKey, std::string(kStartAnimationKey));
    flight_ = Flight::Opening;
    temPic_->addAnimation(grow, kStartAnimationKey);
}

void QVSShowPicAnimationHandler::animationDidStop(const std::shared_ptr<qvs::Animation>& animation, bool finished) {
    (void)finished;
    const std::any* value = animation ? animation->value(kFlightValueKey) : nullptr;
    // The pointer form of any_cast gives null instead of throwing when the value has another type,
    // so animations without a proper stamp are ignored.
    const std::string* key = value ? std::any_cast<std::string>(value) : nullptr;
    if (!key) return;
    const bool opening = *key == kStartAnimationKey && flight_ == Flight::Opening;
    const bool closing = *key == kEndAnimationKey && flight_ == Flight::Closing;
    // A stop left over from an earlier flight must not end the running one.
    if (!opening && !closing) return;
    // A repeated stop for the same flight now fails the check above, so the viewer is not built
    // twice.
    flight_ = Flight::None;
    auto* shown = window();
    if (opening) {
        const Size w = windowSize();
        std::vector<std::any> datas;
        // The list comes from whichever field this opening filled; what a page shows is decided
        // later in QVSCycleScrollViewCurrentView.
        if (type == 2) datas.assign(smallPicViews.begin(), smallPicViews.end());
        else datas.assign(bigPicUrls.begin(), bigPicUrls.end());
        // An earlier viewer is detached before scrollView_ is overwritten, so it cannot keep
        // calling this delegate.
        removeViewer();
        scrollView_ = QVSCycleScrollView::initWithFrameNoReuse(Rect{0, 0, w.width, w.height}, std::move(datas),
                                                               showIndex, 0, this);
        scrollView_->setBackgroundColor(qvs::Color::blackColor());
        // The viewer goes in before the backdrop and the flying layer come out, so the screen
        // behind does not show through in between.
        if (shown) shown->addSubview(scrollView_);
        if (backgroundView_) backgroundView_->removeFromSuperlayer();
    }
    // Both kinds of flight end here, and the move leaves temPic_ null for the next one.
    if (auto flying = std::move(temPic_)) {
        flying->removeAllAnimations();
        flying->removeFromSuperlayer();
    }
    if (shown) shown->setUserInteractionEnabled(true);
}

std::shared_ptr<ImageView> QVSShowPicAnimationHandler::centredPage(const ImagePtr& picture) const {
    const Size w = windowSize();
    // Same size and centre as the end of an opening flight with this picture, so the change from
    // layer to page does not jump.
    auto page = std::make_shared<ImageView>(Rect{0, 0, w.width, fittedHeight(picture)});
    page->setCenter(Point{w.width / 2, w.height / 2});
    page->setImage(picture);
    page->setContentMode(qvs::ContentMode::ScaleAspectFill);
    return page;
}

std::shared_ptr<ImageView> QVSShowPicAnimationHandler::downloadingPage(int index) const {
    const Size w = windowSize();
    // The first thumbnail's size is used for every page, while the placeholder below comes from
    // the page's own thumbnail, if it has one.
    const Size small = smallPicViews.empty() || !smallPicViews.front() ? Size{} : smallPicViews.front()->frame().size;
    auto page = std::make_shared<ImageView>(Rect{0, 0, small.width, small.height});
    page->setCenter(Point{w.width / 2, w.height / 2});
    page->setContentMode(qvs::ContentMode::ScaleAspectFill);
    auto spinner = std::make_shared<qvs::ActivityIndicatorView>(qvs::ActivityIndicatorViewStyle::White);
    spinner->setCenter(Point{small.width / 2, small.height / 2});
    spinner->startAnimating();
    page->addSubview(spinner);

    const auto i = static_cast<std::size_t>(index);
    ImagePtr placeholder = i < smallPicViews.size() && smallPicViews[i] ? smallPicViews[i]->image() : nullptr;
    const auto* url = i < bigPicUrls.size() ? std::get_if<std::string>(&bigPicUrls[i]) : nullptr;
    // The completion holds neither the page, the spinner nor the handler, so a slow load does not
    // keep them alive and may finish after they are gone.
    std::weak_ptr<ImageView> weakPage = page;
    std::weak_ptr<qvs::ActivityIndicatorView> weakSpinner = spinner;
    // The page grows to the screen once the picture is in, and zooms in twofold: the whole box.
    qvs::setImageWithURLInBox(
        *page, url ? *url : std::string(), qvs::ImageBox{}, std::move(placeholder), 0,
        [weakPage, weakSpinner, w](ImagePtr image, const std::optional<qvs::HttpError>& error, qvs::ImageCacheType,
                                   const std::string&) {
            // A failed load leaves the spinner turning over the placeholder.
            auto loaded = weakPage.lock();
            if (!loaded || error || !image) return;
            if (auto turning = weakSpinner.lock()) {
                turning->stopAnimating();
                turning->removeFromSuperview();
            }
            // The rule of fittedHeight repeated with the window size captured when the page was
            // made, since the handler may no longer exist. A 600 x 900 picture in a 320 x 568
            // window gets 320 * 900 / 600 = 480.
            const double height =
                image->size().width > 0 ? std::min(w.width * image->size().height / image->size().width, w.height)
                                        : w.height;
            qvs::View::animate(kFlightDuration, 0, qvs::AnimationOption::BeginFromCurrentState, [&] {
                loaded->setFrame(Rect{0, 0, w.width, height});
                loaded->setCenter(Point{w.width / 2, w.height / 2});
            });
        });
    return page;
}

// Builds a page for the viewer. A page number outside the lists, negative ones included after the
// cast, finds no picture: type 1 then gives an empty page of window size, type 2 gives null and
// type 0 goes to downloadingPage.
std::shared_ptr<qvs::View> QVSShowPicAnimationHandler::QVSCycleScrollViewCurrentView(int page, qvs::ScrollView&) {
    const auto i = static_cast<std::size_t>(page);
    std::shared_ptr<ImageView> view;
    if (type == 1) {
        const auto* picture = i < bigPicUrls.size() ? std::get_if<ImagePtr>(&bigPicUrls[i]) : nullptr;
        return centredPage(picture ? *picture : nullptr);
    }
    if (type == 2) {
        const ImagePtr picture = i < smallPicViews.size() && smallPicViews[i] ? smallPicViews[i]->image() : nullptr;
        if (!picture) return nullptr;
        view = centredPage(picture);
    } else {
        const ImagePtr big = cachedBigPicture(page);
        view = big ? centredPage(big) : downloadingPage(page);
    }
    view->setUserInteractionEnabled(true);
    return view;
}

ImagePtr QVSShowPicAnimationHandler::cachedBigPicture(int index) const {
    const auto i = static_cast<std::size_t>(index);
    const auto* url = index >= 0 && i < bigPicUrls.size() ? std::get_if<std::string>(&bigPicUrls[i]) : nullptr;
    if (!url || url->empty()) return nullptr;
    // Memory only: a picture on disk is decoded on the cache's decoding thread by the page that
    // shows it (downloadingPage), never here on the main thread.
    return qvs::ImageCache::shared().imageFromMemoryCache(qvs::ImageManager::cacheKeyForURL(*url), qvs::ImageBox{});
}

// The pointer is borrowed from smallPicViews. It can be null for a page in range whose entry is
// empty, and closeWithFlight then stays in the middle. With three thumbnails, page 4 returns to
// entry 1.
const ImageView* QVSShowPicAnimationHandler::returnThumbnail(int index) const {
    if (smallPicViews.empty()) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    if (index >= 0 && i < smallPicViews.size()) return smallPicViews[i].get();
    // Pages beyond the thumbnails go back to the second one, or to the only one there is.
    return smallPicViews[std::min<std::size_t>(1, smallPicViews.size() - 1)].get();
}

void QVSShowPicAnimationHandler::scrollViewClick(qvs::ScrollView&, int index) {
    if (flight_ != Flight::None) return;
    if (type == 1) {
        removeViewer();
        return;
    }
    // The flying copy is put in the window before the viewer leaves. Without a key window there is
    // no flight, but the viewer is still removed.
    closeWithFlight(index);
    removeViewer();
}

void QVSShowPicAnimationHandler::closeWithFlight(int index) {
    auto* shown = window();
    if (!shown) return;
    const auto i = static_cast<std::size_t>(index);
    const Size w = windowSize();
    const Point centre{w.width / 2, w.height / 2};
    ImagePtr picture;
    Size size;
    // Tells whether the flight changes the size as well as the position. It is set when the copy
    // starts at full page size and therefore has to shrink back to the thumbnail.
    bool grows = false;
    if (type == 2) {
        picture = index >= 0 && i < smallPicViews.size() && smallPicViews[i] ? smallPicViews[i]->image() : nullptr;
        if (picture) size = Size{w.width, fittedHeight(picture)};
        grows = picture != nullptr;
    } else {
        const ImagePtr big = cachedBigPicture(index);
        if (big) {
            picture = big;
            size = Size{w.width, fittedHeight(big)};
            grows = true;
        } else {
            // The big picture is not in memory, so the page may still be the small one of
            // downloadingPage; the copy starts at that same size and only moves.
            if (!smallPicViews.empty() && smallPicViews.front()) size = smallPicViews.front()->frame().size;
            picture = index >= 0 && i < smallPicViews.size() && smallPicViews[i] ? smallPicViews[i]->image() : nullptr;
        }
    }
    shown->setUserInteractionEnabled(false);
    if (temPic_) temPic_->removeFromSuperlayer();
    temPic_ = makeFlyingLayer(centre, size, picture);
    const ImageView* target = returnThumbnail(index);
    // Without a target the copy flies to where it already is. The flight still runs, because its
    // end is what switches the touches back on.
    const Point to = target ? windowPosition(*target) : centre;
    std::optional<Size> toSize;
    if (grows) toSize = target ? target->bounds().size : size;
    fly(to, toSize, kEndAnimationKey, Flight::Closing);
}

void QVSShowPicAnimationHandler::removeViewer() {
    if (!scrollView_) return;
    // The viewer outlives this call until the posted task runs, so it must lose its way back to
    // the handler now. The move below leaves scrollView_ null, which makes a second call harmless.
    scrollView_->delegate = nullptr;
    scrollView_->removeFromSuperview();
    // The viewer is often removed from inside its own tap: let it go once that has returned.
    qvs::RunLoop::main().post([viewer = std::move(scrollView_)]() mutable { viewer.reset(); });
}
