/*
 * Shows pictures either in a row of square slots or in a full-width stack, and reports taps on
 * them. The factories make the views; a setUp method then fills them and records the entries in
 * loadImages_, which viewOnTap reads by the tapped view's index in imgViews_. These two lists must
 * therefore keep the same order. The bean block fills views made in advance, while the other two
 * stacks make theirs on demand through layoutStackedPictures. Addresses load through loadWithFade,
 * and taps on links in descriptions reach the same delegate as taps on pictures.
 */
#include "UI/basicUI/QVSPhotoView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSLinkTapTarget.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/community/QVSPicBean.h"
#include "platform/foundation/JsonField.h"
#include "platform/graphics/Font.h"
#include "platform/net/ImageManager.h"
#include "platform/ui/animation/Transition.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

using qvs::ImageView;
using qvs::Rect;
using qvs::Size;

namespace {

qvs::Color photoViewHex(const char* hex) {
    return ColorExtension::colorWithHexString(hex).value_or(qvs::Color::whiteColor());
}

void styleRoundedPicture(ImageView& view, const qvs::Color& background) {
    view.setContentMode(qvs::ContentMode::ScaleAspectFill);
    view.setBackgroundColor(background);
    view.setClipsToBounds(true);
    view.layer().setCornerRadius(QVSPhotoView::kCornerRadius);
    view.setUserInteractionEnabled(true);
}

}  // namespace

QVSPhotoView::QVSPhotoView(const Rect& frame) : View(frame) {}

QVSPhotoView::~QVSPhotoView() {
    // The labels hold a pointer back to this view and are shared, so one kept elsewhere could
    // outlive it; clearing the pointer prevents a call into a destroyed view.
    for (auto& label : titleLabelArray_) label->setDelegate(nullptr);
}

std::shared_ptr<QVSPhotoView> QVSPhotoView::initWithFrameWithType(const Rect& frame, int type) {
    if (type == kBlockType) return initWithFrameWithTypeNum(frame, type, kBlockDefaultCount);
    if (type != kStripType3 && type != kStripType4) return nullptr;
    auto view = std::make_shared<QVSPhotoView>(frame);
    view->viewType = type;
    view->makeStrip(type == kStripType3 ? 3 : 4);
    return view;
}

std::shared_ptr<QVSPhotoView> QVSPhotoView::initWithFrameWithTypeNum(const Rect& frame, int type, int count) {
    if (type != kBlockType || count < 0) return nullptr;
    auto view = std::make_shared<QVSPhotoView>(frame);
    view->viewType = type;
    // A count of 12 makes nine label and picture pairs; 0 makes a block with none.
    view->makeBlock(std::min(count, kBlockDefaultCount));
    return view;
}

std::shared_ptr<QVSPhotoView> QVSPhotoView::initWithFrame(const Rect& frame) {
    auto view = std::make_shared<QVSPhotoView>(frame);
    view->makeStrip(3);
    return view;
}

std::shared_ptr<QVSPhotoView> QVSPhotoView::initWithPostStyleFramePicNum(const Rect& frame, int count) {
    auto view = std::make_shared<QVSPhotoView>(frame);
    view->imageNum_ = count;
    return view;
}

// The checks are written as negations so that NaN, for which every ordered comparison is false,
// also ends in the square. A height of 0 passes and gives 0; a picture of 600 by 400 shown 300
// wide gives 200.
double QVSPhotoView::fittedHeight(double width, double pictureWidth, double pictureHeight) {
    // A width of 0 (or nonsense from the server) has no aspect: show a square placeholder.
    if (!(pictureWidth > 0) || !std::isfinite(pictureWidth) || !(pictureHeight >= 0) || !std::isfinite(pictureHeight))
        return width;
    return width * pictureHeight / pictureWidth;
}

void QVSPhotoView::makeStrip(int count) {
    imageNum_ = count;
    // The frame's height is the side of each square and its width is not used. With a height of 98
    // the slots start at 0, 101 and 202, and the big placeholder is chosen.
    const double side = frame().size.height;
    imageWidth_ = side;
    placeHolderURL_ = side >= kBigPlaceholderMinHeight ? kBigPlaceholder : kSmallPlaceholder;
    setBackgroundColor(qvs::Color::whiteColor());
    setUserInteractionEnabled(true);
    for (int i = 0; i < count; ++i) {
        auto slot = std::make_shared<ImageView>(Rect{i * (side + kImageOffset), 0, side, side});
        styleRoundedPicture(*slot, qvs::Color::whiteColor());
        addTapRecognizer(*slot);
        addSubview(slot);
        imgViews_.push_back(std::move(slot));
    }
}

void QVSPhotoView::makeBlock(int count) {
    imageNum_ = count;
    const double width = frame().size.width;
    for (int i = 0; i < count; ++i) {
        // Label and picture are made in pairs, so index i in titleLabelArray_ and picArray_
        // belongs to the same bean. Both stay hidden with no height until setUpPostImageDics
        // places them.
        auto label = std::make_shared<qvs::HtmlLabel>(Rect{0, 0, width, 0});
        label->setNumberOfLines(0);
        label->setDelegate(this);
        label->setLinkColor(qvs::Color::redColor());
        label->setBackgroundColor(qvs::Color::whiteColor());
        label->setHidden(true);
        // Labels take no touches by default; the link views inside must.
        label->setUserInteractionEnabled(true);
        addSubview(label);
        titleLabelArray_.push_back(std::move(label));

        auto picture = makeBlockImageView(Rect{0, 0, width, 0});
        picture->setHidden(true);
        addSubview(picture);
        picArray_.push_back(std::move(picture));
    }
}

std::shared_ptr<ImageView> QVSPhotoView::makeBlockImageView(const Rect& frame) {
    auto picture = std::make_shared<ImageView>(frame);
    styleRoundedPicture(*picture, photoViewHex(kBlockBackground));
    addTapRecognizer(*picture);
    return picture;
}

void QVSPhotoView::addTapRecognizer(ImageView& view) {
    // Each picture gets its own recognizer, but all share one handler, which finds the picture
    // through the recognizer's view.
    auto tap = std::make_shared<qvs::TapGestureRecognizer>(
        [this](qvs::GestureRecognizer& recognizer) { viewOnTap(recognizer); });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    view.addGestureRecognizer(tap);
}

void QVSPhotoView::loadWithFade(const std::shared_ptr<ImageView>& view, const std::string& url,
                                qvs::ImagePtr placeholder) {
    // The callback holds the view weakly, so a slow download does not keep a discarded picture
    // view alive.
    std::weak_ptr<ImageView> weak = view;
    qvs::setImageWithURL(*view, url, std::move(placeholder), 0,
                         [weak](qvs::ImagePtr image, const std::optional<qvs::HttpError>& error,
                                qvs::ImageCacheType cacheType, const std::string&) {
                             auto shown = weak.lock();
                             // Pictures from a cache appear at once; a download fades in.
                             if (!shown || error || !image || cacheType != qvs::ImageCacheType::None) return;
                             auto fade = qvs::Transition::make(qvs::TransitionType::Fade);
                             fade->duration = kFadeDuration;
                             shown->layer().addAnimation(fade, kFadeKey);
                         });
}

void QVSPhotoView::setUpImages(const std::vector<QVSPhotoEntry>& images) {
    // Returning before anything is touched keeps the earlier pictures and their entries for taps.
    if (images.empty()) return;
    loadImages_ = images;
    callBackImgs_.clear();
    const auto placeholder = qvs::Image::named(placeHolderURL_);
    for (std::size_t i = 0; i < imgViews_.size(); ++i) {
        const auto& slot = imgViews_[i];
        // Hiding first means that slots beyond the list stay hidden: two entries in a strip of
        // three leave the last one unseen.
        slot->setHidden(true);
        if (i >= images.size()) continue;
        if (const auto* image = std::get_if<qvs::ImagePtr>(&images[i])) {
            // A download still running for this slot from an earlier fill could otherwise replace
            // the in-memory picture when it arrives.
            qvs::cancelCurrentImageLoad(*slot);
            slot->setImage(*image);
            slot->setHidden(false);
            callBackImgs_.push_back(slot);
        } else if (const auto& url = std::get<std::string>(images[i]); !url.empty()) {
            // A slot with an empty address never gets here and stays hidden, but its entry remains
            // in loadImages_, so later slots keep their index.
            slot->setHidden(false);
            loadWithFade(slot, url, placeholder);
        }
    }
}

void QVSPhotoView::setUpPostImageDics(const std::vector<std::shared_ptr<QVSPicBean>>& beans) {
    callBackImgs_.clear();
    // All pairs are hidden before the new ones are shown, since this list may be shorter than the
    // last or lack descriptions that it had.
    for (auto& picture : picArray_) picture->setHidden(true);
    for (auto& label : titleLabelArray_) label->setHidden(true);
    const double width = frame().size.width;
    std::vector<QVSPhotoEntry> urls;
    QVSImageViews shown;
    double y = 0;
    // The block shows as many pictures as it made views for.
    const std::size_t count = std::min(beans.size(), picArray_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const QVSPicBean empty;
        // A null bean is treated as one with no fields set, so it still takes its place and the
        // indexes of the following pictures hold.
        const QVSPicBean& bean = beans[i] ? *beans[i] : empty;
        const std::string url = bean.picurl.value_or("");
        urls.emplace_back(url);
        const auto& picture = picArray_[i];
        // Traced for a width of 300: a picture of 600 by 400 runs from 0 to 200, its description
        // starts at 220, and if that is 36 high the next picture starts at 276.
        const Rect pictureFrame{0, y, width, fittedHeight(width, bean.width, bean.height)};
        picture->setFrame(pictureFrame);
        picture->setHidden(false);
        shown.push_back(picture);
        loadWithFade(picture, url, QVSTypeConverter::getPlaceHolderImage(pictureFrame));
        y = pictureFrame.maxY();
        if (bean.desc && !bean.desc->empty()) {
            const auto& label = titleLabelArray_[i];
            label->setDefaultFontSize(kDescriptionFontSize);
            label->setDefaultTextColor(photoViewHex(kDescriptionColor));
            label->setHidden(false);
            label->setFrame(Rect{0, y + kBlockGap, width, 0});
            label->setHtml(*bean.desc);
            // Measuring needs the text in place, so the label first gets its width with no height,
            // then the HTML, and last the fitted height.
            const Size fitted = label->sizeThatFits(Size{width, 0});
            label->setFrame(Rect{0, y + kBlockGap, width, fitted.height});
            y = label->frame().maxY();
        }
        // The gap also follows the last item, so the view's final height includes 20 points below
        // it.
        y += kBlockGap;
    }
    loadImages_ = std::move(urls);
    // imgViews_ holds just the pictures shown now, matching loadImages_ one to one, while
    // picArray_ keeps them all for the next call.
    imgViews_ = std::move(shown);
    Rect own = frame();
    own.size.height = y;
    setFrame(own);
}

double QVSPhotoView::layoutStackedPictures(const std::vector<Size>& sizes) {
    // Views of an earlier call are reused; the ones not needed now are hidden.
    const double width = frame().size.width;
    double y = 0;
    imgViews_.clear();
    const std::size_t count = std::min(sizes.size(), static_cast<std::size_t>(kBlockDefaultCount));
    for (std::size_t i = 0; i < count; ++i) {
        // The index grows by one, so it equals the size exactly when one more view is needed;
        // views made earlier are taken as they are.
        if (i == stackedViews_.size()) {
            auto picture = makeBlockImageView(Rect{});
            addSubview(picture);
            stackedViews_.push_back(std::move(picture));
        }
        const auto& picture = stackedViews_[i];
        const double height = fittedHeight(width, sizes[i].width, sizes[i].height);
        // The gap lies above each picture here, not below. Heights of 200 and 100 put the tops at
        // 10.5 and 221, and the total is 321.
        picture->setFrame(Rect{0, y + kJustNowGap, width, height});
        picture->setHidden(false);
        imgViews_.push_back(picture);
        y += height + kJustNowGap;
    }
    for (std::size_t i = count; i < stackedViews_.size(); ++i) stackedViews_[i]->setHidden(true);
    Rect own = frame();
    own.size.height = y;
    setFrame(own);
    return y;
}

void QVSPhotoView::setUpPostImageDicsJustNow(const std::vector<qvs::ImagePtr>& images) {
    callBackImgs_.clear();
    std::vector<Size> sizes;
    // A null picture counts as size zero, which fittedHeight turns into a square, so sizes and
    // images stay aligned.
    for (const auto& image : images) sizes.push_back(image ? image->size() : Size{});
    layoutStackedPictures(sizes);
    loadImages_.clear();
    // The loop runs over the laid-out views, at most nine, so pictures past those are neither
    // shown nor recorded. There are never fewer images than views.
    for (std::size_t i = 0; i < imgViews_.size(); ++i) {
        qvs::cancelCurrentImageLoad(*imgViews_[i]);
        imgViews_[i]->setImage(images[i]);
        callBackImgs_.push_back(imgViews_[i]);
        loadImages_.emplace_back(images[i]);
    }
}

void QVSPhotoView::setUpPostImageDicsOld(const nlohmann::json& dics) {
    callBackImgs_.clear();
    std::vector<Size> sizes;
    std::vector<QVSPhotoEntry> urls;
    // Anything but an array leaves both lists empty; the layout then hides the stacked views and
    // sets the height to 0.
    if (dics.is_array()) {
        for (const auto& dic : dics) {
            // A missing width reads as 0 and so gives a square, and a missing address becomes an
            // empty string.
            auto number = [&dic](const char* key) { return qvs::JsonField::real(&dic, key).value_or(0); };
            std::string url = qvs::JsonField::string(&dic, kPicDicURL).value_or("");
            sizes.push_back(Size{number(kPicDicWidth), number(kPicDicHeight)});
            urls.emplace_back(std::move(url));
        }
    }
    layoutStackedPictures(sizes);
    // Addresses past the views made are dropped, so that each remaining entry has a view. This has
    // to follow the layout, which also sets the frames the placeholders are chosen by.
    urls.resize(imgViews_.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
        loadWithFade(imgViews_[i], std::get<std::string>(urls[i]),
                     QVSTypeConverter::getPlaceHolderImage(imgViews_[i]->frame()));
    loadImages_ = std::move(urls);
}

void QVSPhotoView::viewOnTap(qvs::GestureRecognizer& recognizer) {
    const auto it = std::find_if(imgViews_.begin(), imgViews_.end(),
                                 [&](const auto& view) { return view.get() == recognizer.view(); });
    // A picture that is not part of the current list has no entry to open.
    if (it == imgViews_.end()) return;
    const int index = static_cast<int>(it - imgViews_.begin());
    if (static_cast<std::size_t>(index) >= loadImages_.size() || !delegate) return;
    const auto& entry = loadImages_[static_cast<std::size_t>(index)];
    if (std::holds_alternative<qvs::ImagePtr>(entry)) {
        // The lists are copied before the call, so the delegate can refill this view while it
        // handles the tap without changing the list it was given.
        const QVSImageViews views = callBackImgs_;
        delegate->QVSPhotoViewOnTapFromImgViews(*this, views, index);
        return;
    }
    // Addresses this short are no pictures.
    if (std::get<std::string>(entry).size() < 3) return;
    const QVSImageViews views = imgViews_;
    delegate->QVSPhotoViewOnTapFromImgViews(*this, views, index);
}

std::shared_ptr<qvs::View> QVSPhotoView::viewForLink(qvs::HtmlLabel&, const qvs::HtmlLink& link,
                                                     const Rect& frame) {
    // The link view passes on its own address, with 0 as the type for links from HTML
    // descriptions.
    return std::make_shared<QVSLinkTapTarget>(frame, link.url, [this](const std::string& url) {
        if (delegate) delegate->QVSPhotoViewRichTextClick(url, 0);
    });
}

void QVSPhotoView::vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string& link, unsigned long type) {
    if (delegate) delegate->QVSPhotoViewRichTextClick(link, static_cast<int>(type));
}
