/*
 * Fills a screen's top bar from the parts its subclass supplied, with defaults for a missing title
 * or back button, and collects like taps in two maps that are sent as batches. viewDidLoad makes
 * the bar but does not put it in the view; addNavigationBar does, so it must come later. A tap
 * overwrites the pending state of its id, handleLike sends what is pending, and the answer removes
 * the entries that have not changed since.
 */
#include "UI/basicUI/QVSBasicViewController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/View.h"

using qvs::Rect;
using qvs::View;

namespace {

const qvs::Color kBarBackdrop = qvs::Color::rgba(251 / 255.0, 124 / 255.0, 107 / 255.0, 0.96);

}  // namespace

QVSBasicViewController::QVSBasicViewController() = default;

// The background handler captures a plain `this`, so its registration must not outlive the screen.
QVSBasicViewController::~QVSBasicViewController() { qvs::NotificationCenter::defaultCenter().removeObserver(this); }

double QVSBasicViewController::navigationBarHeight() const { return QVSNavigationBar::barHeight(); }

void QVSBasicViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    likeOperateDic_.clear();
    likeCommentOperateDic_.clear();
    // The bar has to exist before setNaviBar, whose helpers use navigationBar without checking it.
    navigationBar = std::make_shared<QVSNavigationBar>(Rect{0, 0, view()->frame().width(), navigationBarHeight()});
    setNaviBar();
    if (qvs::ImagePtr picture = qvs::Image::named(kBackgroundPicture))
        view()->setBackgroundColor(qvs::Color::pattern(picture));
}

void QVSBasicViewController::setNaviBar() {
    setNaviBarTitle();
    setNaviBarBackBtn();
    setNaviBarRightView();
}

void QVSBasicViewController::setNaviBarTitle() {
    if (naviTitleView)
        navigationBar->setNaviTitleView(naviTitleView);
    else
        navigationBar->setNaviTitle(naviTitle ? *naviTitle : className());
}

void QVSBasicViewController::setNaviBarBackBtn() {
    if (backBtn) {
        Rect f = backBtn->frame();
        // Only x is forced to the margin; y and the size stay as the subclass set them.
        backBtn->setFrame({kSideMargin, f.y(), f.width(), f.height()});
        wireAlphaActions(*backBtn, this);
        navigationBar->setBackBtn(backBtn);
        return;
    }
    auto button = std::make_shared<qvs::Button>(Rect{0, 0, kDefaultBackSize, kDefaultBackSize});
    button->setBackgroundColor(qvs::Color::blackColor());
    button->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    wireAlphaActions(*button, this);
    navigationBar->setBackBtn(button);
}

void QVSBasicViewController::setNaviBarRightView() {
    if (!rightView) return;
    Rect f = rightView->frame();
    // Aligned to the right edge: in a bar 320 wide, a view 40 wide goes to x = 320 - 9 - 40 = 271.
    rightView->setFrame({navigationBar->frame().width() - kSideMargin - f.width(), f.y(), f.width(), f.height()});
    wireAlphaActions(*rightView, this);
    navigationBar->setRightView(rightView);
}

// Dims a button to alpha 0.6 on touch down and restores it on touch cancel. A view that is not a
// Button is left as it is, so backBtn and rightView may be plain views.
void QVSBasicViewController::wireAlphaActions(View& view, const void* target) {
    auto* button = dynamic_cast<qvs::Button*>(&view);
    if (!button) return;
    button->addTarget(target, [](qvs::Control& sender) { btnHeightLight(sender); }, qvs::ControlEvent::TouchDown);
    button->addTarget(target, [](qvs::Control& sender) { btnUnHeightLight(sender); }, qvs::ControlEvent::TouchCancel);
}

void QVSBasicViewController::btnHeightLight(View& sender) { sender.setAlpha(kPressedAlpha); }

void QVSBasicViewController::btnUnHeightLight(View& sender) { sender.setAlpha(1); }

void QVSBasicViewController::addNavigationBar() {
    insetSize4ScrollView();
    backgroundView = std::make_shared<View>(Rect{0, 0, view()->frame().width(), navigationBarHeight()});
    backgroundView->setBackgroundColor(kBarBackdrop);
    // The strip is added before the bar so that it lies behind it; both cover the subviews the
    // screen has added so far.
    view()->addSubview(backgroundView);
    view()->addSubview(navigationBar);
}

void QVSBasicViewController::hiddenNavigationBar(bool hidden) {
    if (navigationBar) navigationBar->setHidden(hidden);
}

void QVSBasicViewController::insetSize4ScrollView() { QVSNavigationController::insetSize4ScrollView(*this); }

void QVSBasicViewController::goback() {
    if (auto* container = dynamic_cast<QVSNavigationController*>(parentViewController()))
        container->popViewControllerAnimated(true);
}

// ---- Likes ----

void QVSBasicViewController::setLikeStatus(long likeId, long status) {
    // One entry per id: setting the same id to 1 and then to 0 before a batch goes out sends only
    // the 0.
    likeOperateDic_[QVSMyLikeHandler::likeKey(likeId)] = status;
    QVSMyLikeHandler::defaultHandler().like(likeId, status);
}

void QVSBasicViewController::setLikeCommentStatus(long likeId, long status) {
    // Kept apart from the record likes because this map goes out through requestLikeComment.
    likeCommentOperateDic_[QVSMyLikeHandler::likeKey(likeId)] = status;
    QVSMyLikeHandler::defaultHandler().like(likeId, status);
}

// Empty batches are skipped here because sendLikes does not check and would send a request with an
// empty "like" object.
void QVSBasicViewController::handleLike() {
    if (!likeOperateDic_.empty()) sendLikes(LikeKind::Record);
    if (!likeCommentOperateDic_.empty()) sendLikes(LikeKind::Comment);
}

void QVSBasicViewController::sendLikes(LikeKind kind) {
    // A copy, since the pending map can change before the answer comes and settle must compare
    // with what was really sent. The entries stay pending until then.
    LikeBatch sent = batch(kind);
    nlohmann::json likes = nlohmann::json::object();
    for (const auto& [key, status] : sent) likes[key] = status;
    // An answer takes out what it carried; a tap made while the batch was under way keeps its
    // newer state for the next batch.
    std::weak_ptr<qvs::Responder> weak = weak_from_this();
    auto settle = [weak, kind, sent] {
        // Holding the screen weakly lets it go away while the request runs; the answer then has
        // nothing to settle.
        auto self = std::static_pointer_cast<QVSBasicViewController>(weak.lock());
        if (!self) return;
        LikeBatch& pending = self->batch(kind);
        for (const auto& [key, status] : sent) {
            auto it = pending.find(key);
            // If 1 was sent and the user has since tapped to 0, the states differ and the 0 stays
            // pending. If the state is 1 again by then, the entry goes, as that state was already
            // sent.
            if (it != pending.end() && it->second == status) pending.erase(it);
        }
    };
    nlohmann::json params = {{"like", likes}};
    QVSUserBiz& biz = QVSUserBiz::shareInstance();
    auto success = [settle](long, const nlohmann::json*) { settle(); };
    // A failure settles just as a success does, so the batch's unchanged entries leave the map
    // either way.
    auto fail = [settle](long, const QVSNetworkError*) { settle(); };
    if (kind == LikeKind::Record)
        biz.requestLikeLive(params, success, fail);
    else
        biz.requestLikeComment(params, success, fail);
}

void QVSBasicViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Without this check, a second appearance with no disappearance between would register the
    // handler again.
    if (observingBackground_) return;
    observingBackground_ = true;
    qvs::NotificationCenter::defaultCenter().addObserver(
        qvs::kApplicationDidEnterBackgroundNotification, [this](const qvs::Notification&) { handleLike(); }, this);
}

void QVSBasicViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    handleLike();
    // Pending likes have just been sent, so the background handler is dropped; clearing the flag
    // lets the next viewWillAppear register it again.
    qvs::NotificationCenter::defaultCenter().removeObserver(this, qvs::kApplicationDidEnterBackgroundNotification);
    observingBackground_ = false;
}
