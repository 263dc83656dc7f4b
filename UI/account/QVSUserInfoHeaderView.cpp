/*
 * Lays out and fills a profile header whose parts depend on the account type fixed at
 * construction. The constructor builds the parts in an order that matters, since later ones are
 * placed from the frames of earlier ones, and parts a type lacks stay null. refreshData can be
 * called repeatedly: it starts the avatar load and passes the dictionary to the fill helpers, and
 * for users the loaded avatar later becomes the blurred background. Taps on the avatar and
 * counters go to the delegate, while getBackgroundClipImage renders the current state and cuts a
 * strip from it.
 */
#include "UI/account/QVSUserInfoHeaderView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/ImageExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Renderer.h"

using nlohmann::json;
using qvs::Rect;

namespace {

constexpr double kBadgeWidth = 90;
constexpr double kBadgeHeight = 18;
constexpr double kBadgeY = 169;
constexpr double kNameWidth = 100;
constexpr double kNameHeight = 16;
constexpr double kSexSize = 15;
constexpr double kLevelY = 119;
constexpr double kLevelWidth = 114;
constexpr double kCounterGap = 24;

// A missing or non-numeric value counts as 0.
long headerNumber(const json& dic, const char* key) {
    const auto it = dic.find(key);
    if (it == dic.end()) return 0;
    if (it->is_number()) return static_cast<long>(it->get<double>());
    // The JSON library does not class booleans as numbers, so true needs its own branch to count
    // as 1.
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return 0;
}

std::string headerText(const json& dic, const char* key) {
    const auto it = dic.find(key);
    return it != dic.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string formatCount(const char* format, long value) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<int>(value));
    return text;
}

std::shared_ptr<qvs::Label> headerLabel(const Rect& frame, double fontSize,
                                        qvs::TextAlignment alignment = qvs::TextAlignment::Left) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(fontSize));
    label->setTextColor(qvs::Color::whiteColor());
    label->setBackgroundColor(qvs::Color::clearColor());
    label->setTextAlignment(alignment);
    label->setNumberOfLines(1);
    return label;
}

qvs::Color hexColor(const char* text) { return ColorExtension::colorWithHexString(text).value_or(qvs::Color::clearColor()); }

}  // namespace

QVSUserInfoHeaderView::QVSUserInfoHeaderView(const Rect& frame, long type, QVSUserInfoHeaderViewDelegate* owner)
    : qvs::View(frame), delegate(owner), userType_(type) {
    const double width = frame.width();
    // Starts 60 points above the view and is 60 taller, so its lower edge still meets the view's:
    // at height 317 it runs from -60 to 317.
    backgroundView_ = std::make_shared<qvs::ImageView>(
        Rect{0, -kBackgroundRise, width, frame.height() + kBackgroundRise});
    backgroundView_->setContentMode(qvs::ContentMode::ScaleAspectFill);
    backgroundView_->setClipsToBounds(true);
    const char* background = type == Doctor ? kDoctorBackground
                             : type == Hospital ? kHospitalBackground
                             : type == User ? kUserBackground
                                            : nullptr;
    if (background) backgroundView_->setImage(qvs::Image::named(background));
    addSubview(backgroundView_);

    // Order matters: the user parts read the avatar's frame, the name parts read the badge's, and
    // the introduction is placed from the badge or the name.
    buildAvatar(width);
    buildBadge(width);
    if (type == User) buildUserParts(width);
    if (type == User || type == Doctor) buildNameParts(width);
    if (type == Hospital || type == Doctor) {
        // The badge ends at 169 + 18 = 187, so a hospital's text starts at 199. A doctor's name
        // runs from 200 to 216, which puts the text at 221.
        const double y = type == Hospital ? supermanTips_->frame().maxY() + 12 : usernameLabel_->frame().maxY() + 5;
        infoLabel_ = headerLabel({0, y, width, 11}, 11);
        addSubview(infoLabel_);
    }
    buildCounters(width);
}

QVSUserInfoHeaderView::~QVSUserInfoHeaderView() {
    // The load's completion points at this view, so a load still running is cancelled before the
    // view goes.
    if (userHeaderView_) qvs::cancelCurrentImageLoad(*userHeaderView_);
}

void QVSUserInfoHeaderView::buildAvatar(double width) {
    userHeaderView_ = std::make_shared<qvs::ImageView>(Rect{(width - kAvatarSize) / 2, kAvatarY, kAvatarSize, kAvatarSize});
    userHeaderView_->setContentMode(qvs::ContentMode::ScaleAspectFill);
    userHeaderView_->setImage(qvs::Image::named(kAvatarPicture));
    userHeaderView_->layer().setBorderColor(qvs::Color::whiteColor());
    userHeaderView_->layer().setBorderWidth(1);
    userHeaderView_->layer().setCornerRadius(44);
    userHeaderView_->setClipsToBounds(true);
    userHeaderView_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) {
        // The delegate is read at the tap, not when the recognizer is made, so it can be set,
        // changed or cleared later.
        if (delegate) delegate->QVSUserInfoHeaderViewUserHeaderClick(userHeaderView_->image());
    });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    userHeaderView_->addGestureRecognizer(tap);
    addSubview(userHeaderView_);
}

void QVSUserInfoHeaderView::buildBadge(double width) {
    supermanTips_ = headerLabel({(width - kBadgeWidth) / 2, kBadgeY, kBadgeWidth, kBadgeHeight}, 11,
                                qvs::TextAlignment::Center);
    supermanTips_->layer().setBorderColor(qvs::Color::whiteColor());
    supermanTips_->layer().setBorderWidth(1);
    supermanTips_->layer().setCornerRadius(10);
    supermanTips_->setClipsToBounds(true);
    // Hospitals and doctors keep their own badge whatever the record says.
    if (userType_ == Hospital) {
        supermanTips_->setText(kHospitalBadgeText);
        supermanTips_->setBackgroundColor(hexColor(kHospitalBadgeColor));
    } else if (userType_ == Doctor) {
        supermanTips_->setText(kDoctorBadgeText);
        supermanTips_->setBackgroundColor(hexColor(kDoctorBadgeColor));
    } else {
        supermanTips_->setText(kMadeBadgeText);
        supermanTips_->setBackgroundColor(hexColor(kMadeBadgeColor));
    }
    addSubview(supermanTips_);
    // Only users get the icon, so renzhenView_ is null for other types. It sits inside the badge
    // label, centred in its 18-point height (3 + 12 + 3), and stays hidden until fillBadge shows
    // it.
    if (userType_ == User) {
        renzhenView_ = std::make_shared<qvs::ImageView>(Rect{12, 3, 12, 12});
        renzhenView_->setHidden(true);
        supermanTips_->addSubview(renzhenView_);
    }
}

void QVSUserInfoHeaderView::buildUserParts(double width) {
    (void)width;
    const Rect avatar = userHeaderView_->frame();
    levelString_ = std::make_shared<VexRichLabel>(Rect{0, kLevelY, kLevelWidth, kLevelIconSize});
    levelString_->setFont(qvs::Font::systemFont(15));
    levelString_->setTextAlignment(0);
    levelString_->setNumberOfLine(1);
    levelString_->setUserInteractionEnabled(false);
    addSubview(levelString_);

    // The widths and positions here follow the avatar: in a 320-point header it spans 115.5 to
    // 204.5, so this label is 88.5 wide, the gold icon starts at 231.5 and its number at 252.5.
    levelLabel_ = headerLabel({0, 124, avatar.x() - 27, 12}, 12, qvs::TextAlignment::Center);
    levelLabel_->setText("Lv.");
    addSubview(levelLabel_);

    goldLayer_ = std::make_shared<qvs::Layer>();
    goldLayer_->setFrame({avatar.maxX() + 27, 122, 15, 15});
    goldLayer_->setContents(qvs::Image::named(kGoldPicture));
    layer().addSublayer(goldLayer_);

    goldLabel_ = headerLabel({avatar.maxX() + 48, 124, 50, 12}, 12);
    addSubview(goldLabel_);
}

void QVSUserInfoHeaderView::buildNameParts(double width) {
    usernameLabel_ = headerLabel({(width - kNameWidth) / 2, supermanTips_->frame().maxY() + 13, kNameWidth, kNameHeight},
                                 16, qvs::TextAlignment::Center);
    addSubview(usernameLabel_);
    const Rect name = usernameLabel_->frame();
    sexLayer_ = std::make_shared<qvs::Layer>();
    sexLayer_->setFrame({name.maxX() + 3, name.y() + (name.height() - kSexSize) / 2, kSexSize, kSexSize});
    layer().addSublayer(sexLayer_);
}

std::shared_ptr<qvs::Label> QVSUserInfoHeaderView::counter(const Rect& frame, long index) {
    // The first counter is right-aligned so its text ends next to the dividing line; the rest
    // start from a line.
    auto label = headerLabel(frame, 16, index == 0 ? qvs::TextAlignment::Right : qvs::TextAlignment::Left);
    label->setUserInteractionEnabled(true);
    label->addGestureRecognizer(std::make_shared<qvs::TapGestureRecognizer>([this, index](qvs::GestureRecognizer&) {
        if (delegate) delegate->QVSUserInfoHeaderViewLabelClick(index);
    }));
    addSubview(label);
    return label;
}

std::shared_ptr<qvs::Layer> QVSUserInfoHeaderView::whiteLine(double x) {
    auto line = std::make_shared<qvs::Layer>();
    line->setBackgroundColor(qvs::Color::whiteColor());
    line->setFrame({x, kCounterY, 1, 15});
    layer().addSublayer(line);
    return line;
}

void QVSUserInfoHeaderView::buildCounters(double width) {
    if (userType_ == Hospital) {
        line1_ = whiteLine(108);
        line2_ = whiteLine(212);
        liveLabel_ = counter({0, kCounterY, 88, 16}, 0);
        discussLabel_ = counter({128, kCounterY, 104, 16}, 1);
        doctorLabel_ = counter({232, kCounterY, width - 232, 16}, 2);
        return;
    }
    // At width 320 the line is at 160, the first counter ends at 136 and the second starts at 184,
    // 24 points on either side.
    line1_ = whiteLine(width / 2);
    liveLabel_ = counter({0, kCounterY, width / 2 - kCounterGap, 16}, 0);
    discussLabel_ = counter({width / 2 + kCounterGap, kCounterY, width / 2 - kCounterGap, 16}, 1);
}

// ---- Filling ----

void QVSUserInfoHeaderView::refreshData(const json& given) {
    static const json kEmpty = json::object();
    // Anything but an object is read as an empty one, so the texts read become empty and the
    // numbers 0.
    const json& dic = given.is_object() ? given : kEmpty;

    std::weak_ptr<int> alive = alive_;
    qvs::setImageWithURL(*userHeaderView_, headerText(dic, QVSUserInfoHeaderUrl), qvs::Image::named(kAvatarPlaceholder),
                         0, [this, alive](qvs::ImagePtr image, const std::optional<qvs::HttpError>& error, auto, auto&) {
                             // alive is tested first because userType_ is read through this, and
                             // alive_ dies with the view. Only a user's background is replaced,
                             // and a failed load leaves it as it was.
                             if (alive.expired() || error || !image || userType_ != User) return;
                             showAvatarBackground(image);
                         });

    if (userType_ == User) {
        fillBadge(headerNumber(dic, QVSUserInfoHeaderIsSuperman));
        fillLevel(dic);
        goldLabel_->setText(formatCount("%d", headerNumber(dic, QVSUserInfoHeaderGold)));
    }
    if (userType_ == User || userType_ == Doctor) fillName(dic);
    if (userType_ != User && infoLabel_) infoLabel_->setText(headerText(dic, QVSUserInfoHeaderInfo));

    const long live = headerNumber(dic, QVSUserInfoHeaderLive);
    const long discuss = headerNumber(dic, QVSUserInfoHeaderDiscuss);
    liveLabel_->setText(formatCount(userType_ == User ? "变美记  %d" : "案例  %d", live));
    discussLabel_->setText(formatCount("帖子  %d", discuss));
    if (doctorLabel_) doctorLabel_->setText(formatCount("医生  %d", headerNumber(dic, QVSUserInfoHeaderDoctor)));
}

// On false, badge is left untouched, so callers must check the result. The leading spaces in the
// texts leave room for the icon laid over the badge's left end.
bool QVSUserInfoHeaderView::badgeOfKind(long kind, Badge& badge) {
    switch (kind) {
    case 1: badge = {"crown_icon.png", "     Quvessa达人", "#ff9728"}; return true;
    case 2: badge = {"Quvessa_icon24.png", "     Quvessa官方", "#fb7c6b"}; return true;
    case 3: badge = {"specialist_icon24.png", "     Quvessa专家", "#8ba8f3"}; return true;
    default: return false;
    }
}

void QVSUserInfoHeaderView::fillBadge(long kind) {
    if (kind == 0) {
        supermanTips_->setHidden(true);
        renzhenView_->setHidden(true);
        return;
    }
    Badge badge{};
    // An unknown kind leaves the badge as it was made.
    if (!badgeOfKind(kind, badge)) return;
    supermanTips_->setHidden(false);
    renzhenView_->setHidden(false);
    renzhenView_->setImage(qvs::Image::named(badge.icon));
    supermanTips_->setText(badge.text);
    supermanTips_->setBackgroundColor(hexColor(badge.color));
}

// Shows count copies of one icon, with the "Lv." text beside or below them. The count and the icon
// come from the nested level object, the number after "Lv." from the outer dictionary, so nothing
// here ties them together.
void QVSUserInfoHeaderView::fillLevel(const json& dic) {
    static const json kNoLevel = json::object();
    const auto found = dic.find(QVSUserInfoHeaderLevelDic);
    const json& level = found != dic.end() && found->is_object() ? *found : kNoLevel;
    const long count = std::max(0L, headerNumber(level, "shapeNum"));
    std::string markup;
    const std::string icon = QVSTypeConverter::getLevelString(headerText(level, "shape"), {kLevelIconSize, kLevelIconSize});
    for (long i = 0; i < count; ++i) markup += icon;
    levelString_->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
    levelString_->sizeToFit();
    const Rect fitted = levelString_->frame();
    const double iconsWidth = kLevelIconSize * static_cast<double>(count);
    // Centres the icons on x = 57, using their computed width since the label itself keeps a fixed
    // width. Three icons are 45 wide, and 57 - 22 puts them at 35; five are 75 wide and start at
    // 20.
    const Rect icons{kLevelCentreX - std::trunc(iconsWidth / 2), fitted.y(), kLevelWidth, fitted.height()};
    levelString_->setFrame(icons);

    levelLabel_->setText(formatCount("Lv.%d", headerNumber(dic, QVSUserInfoHeaderLevel)));
    Rect lv = levelLabel_->frame();
    // Up to three icons leave room on the same row: with three, the text starts at 35 + 45 + 6 =
    // 86. From four on it moves below, centred on the same x = 57.
    if (count < 4) {
        levelLabel_->setTextAlignment(qvs::TextAlignment::Left);
        lv.origin = {icons.x() + iconsWidth + 6, icons.y() + 5};
    } else {
        levelLabel_->setTextAlignment(qvs::TextAlignment::Center);
        lv.origin = {kLevelCentreX - lv.width() / 2, icons.maxY() + 3};
    }
    levelLabel_->setFrame(lv);
}

void QVSUserInfoHeaderView::fillName(const json& dic) {
    usernameLabel_->setText(headerText(dic, QVSUserInfoHeaderUsername));
    usernameLabel_->sizeToFit();
    Rect name = usernameLabel_->frame();
    // The fitted width changes with the text, so the name is centred again and the icon follows: a
    // name 60 wide in a 320-point header starts at 130, and the icon at 193.
    name.origin.x = (frame().width() - name.width()) / 2;
    usernameLabel_->setFrame(name);
    sexLayer_->setFrame({name.maxX() + 3, name.y() + (name.height() - kSexSize) / 2, kSexSize, kSexSize});
    // Only 1 selects the female picture; a missing value reads as 0 and shows the male one.
    sexLayer_->setContents(
        qvs::Image::named(headerNumber(dic, QVSUserInfoHeaderSex) == 1 ? kFemalePicture : kMalePicture));
}

void QVSUserInfoHeaderView::showAvatarBackground(const qvs::ImagePtr& image) {
    backgroundView_->setImage(image);
    // Each loaded avatar adds a new blur and veil, so the old pair goes first or the veils would
    // pile up and darken.
    if (blurView_) blurView_->removeFromSuperview();
    if (maskView_) maskView_->removeFromSuperview();
    const Rect frame = backgroundView_->frame();

    // The blur works on what the background shows: the picture filled into its frame.
    qvs::ImagePtr shown;
    const qvs::Size size = image->size();
    if (size.width > 0 && size.height > 0) {
        qvs::Canvas canvas(frame.size, 1);
        if (canvas.isValid()) {
            // The larger ratio fills the frame and the overflow is cut evenly: a 100 by 100
            // picture in 320 by 377 is scaled by 3.77 to 377 by 377 and drawn at x = -28.5.
            const double scale = std::max(frame.width() / size.width, frame.height() / size.height);
            const double w = size.width * scale, h = size.height * scale;
            canvas.drawImage(*image, {(frame.width() - w) / 2, (frame.height() - h) / 2, w, h});
            shown = canvas.makeImage();
        }
    }
    blurView_ = std::make_shared<qvs::ImageView>(frame);
    blurView_->setBackgroundColor(qvs::Color::clearColor());
    blurView_->setClipsToBounds(true);
    // Without a drawn picture the blur view stays clear and the plain background shows through,
    // under the veil.
    if (shown) blurView_->setImage(ImageExtension::applyBlurWithRadius(shown, kBlurRadius, std::nullopt, 1, nullptr));
    // Inserted right above the background instead of added on top, so blur and veil stay beneath
    // the avatar and labels.
    insertSubviewAbove(blurView_, backgroundView_.get());

    maskView_ = std::make_shared<qvs::View>(frame);
    maskView_->setBackgroundColor(qvs::Color::blackColor());
    maskView_->setAlpha(kVeilOpacity);
    insertSubviewAbove(maskView_, blurView_.get());
}

qvs::ImagePtr QVSUserInfoHeaderView::getBackgroundClipImage() const {
    const qvs::Size size = bounds().size;
    qvs::Canvas canvas(size, 1);
    if (!canvas.isValid()) return nullptr;
    // Opaque: what nothing covers stays black.
    canvas.setFillColor(qvs::Color::blackColor());
    canvas.fillRect({0, 0, size.width, size.height});
    qvs::renderView(*this, canvas);
    const qvs::ImagePtr whole = canvas.makeImage();
    if (!whole) return nullptr;
    // The strip starts under the counters, at 260 + 16 = 276. In a view 317 high, a bar of 64
    // would reach 340, so the strip stops at 317 and is 41 high.
    const double top = liveLabel_->frame().maxY();
    const double bottom = std::min(size.height, top + QVSNavigationBar::barHeight());
    if (bottom <= top || size.width <= 0) return nullptr;
    return whole->cropped({0, std::floor(top), std::floor(size.width), std::floor(bottom - top)});
}
