/*
 * Lays out a fixed head over a background picture: title and button on one line, the round avatar
 * below, its hint under that. Taps on the button and the avatar go to the delegate, and the two
 * setters replace the picture and switch the hint to "更换头像".
 */
#include "UI/account/QVSRegisterProfileHeaderView.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

std::shared_ptr<qvs::Label> profileHeaderLabel(const Rect& frame, double fontSize) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setTextAlignment(qvs::TextAlignment::Center);
    label->setTextColor(qvs::Color::whiteColor());
    label->setFont(qvs::Font::systemFont(fontSize));
    return label;
}

}  // namespace

QVSRegisterProfileHeaderView::QVSRegisterProfileHeaderView(const Rect& frame,
                                                           QVSRegisterProfileHeaderViewDelegate* owner,
                                                           std::optional<std::string> url)
    : qvs::View(frame), delegate(owner) {
    const double w = frame.width();
    if (qvs::ImagePtr pattern = qvs::Image::named("index_background.png"))
        setBackgroundColor(qvs::Color::pattern(pattern));
    // Stops 10 points short of the bottom, where the view's own pattern shows: a frame 260 high
    // gets a picture of 250.
    backgroundView_ = std::make_shared<qvs::ImageView>(Rect{0, 0, w, frame.height() - 10});
    backgroundView_->setImage(qvs::Image::named("login_background.png"));
    addSubview(backgroundView_);

    titleLabel_ = profileHeaderLabel({(w - 100) / 2, 35, 100, 18}, 18);
    titleLabel_->setText("完善资料");
    addSubview(titleLabel_);

    // Ends 9 points from the right edge: at a width of 320 it runs from 262 to 311.
    okBtn_ = std::make_shared<qvs::Button>(Rect{w - 9 - 49, 35, 49, 16});
    okBtn_->setTitle("完成", qvs::ControlState::Normal);
    okBtn_->titleLabel()->setFont(qvs::Font::systemFont(16));
    okBtn_->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    // The delegate is read at the moment of the tap, so an owner that sets it to null before going
    // away gets no further calls.
    okBtn_->addTarget(
        this, [this](qvs::Control&) { if (delegate) delegate->QVSRegisterProfileHeaderViewOKClick(); },
        qvs::ControlEvent::TouchUpInside);
    addSubview(okBtn_);

    headerView_ = std::make_shared<qvs::ImageView>(Rect{(w - kAvatarSize) / 2, 90, kAvatarSize, kAvatarSize});
    headerView_->setContentMode(qvs::ContentMode::ScaleAspectFill);
    headerView_->setClipsToBounds(true);
    // Half the side makes the square a circle; the clipping above cuts the picture to it.
    headerView_->layer().setCornerRadius(kAvatarSize / 2);
    headerView_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<qvs::TapGestureRecognizer>(
        [this](qvs::GestureRecognizer&) { if (delegate) delegate->QVSRegisterProfileHeaderViewHeaderViewClick(); });
    headerView_->addGestureRecognizer(tap);
    if (url)
        qvs::setImageWithURL(*headerView_, *url, qvs::Image::named(kPlaceholder));
    else
        headerView_->setImage(qvs::Image::named(kPlaceholder));
    addSubview(headerView_);

    // Hangs from the avatar's lower edge: 90 + 91 + 18 puts it at 199, and it ends at 215.
    tipsLabel_ = profileHeaderLabel({(w - 100) / 2, headerView_->frame().maxY() + 18, 100, 16}, 16);
    tipsLabel_->setText(url ? "更换头像" : "添加头像");
    addSubview(tipsLabel_);
}

void QVSRegisterProfileHeaderView::setHeaderImage(const qvs::ImagePtr& image) {
    headerView_->setImage(image);
    tipsLabel_->setText("更换头像");
}

// The hint changes at once and does not wait for the picture to load. The picture shown meanwhile
// is not the kPlaceholder used by the constructor.
void QVSRegisterProfileHeaderView::setHeaderImageUrl(const std::string& url) {
    qvs::setImageWithURL(*headerView_, url, qvs::Image::named("user_pic_s.png"));
    tipsLabel_->setText("更换头像");
}
