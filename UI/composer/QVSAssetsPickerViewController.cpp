/*
 * Runs the photo grid, from choosing an album to handing over the finished pictures. viewDidLoad()
 * settles the style and finds an album, getImages() turns its assets into beans, and
 * imagesLoaded() fills the table and starts the entry animation. Taps edit the shared
 * selectedImages vector, where a bean's position and its selectedIndex must agree. finish()
 * prepares the pictures on a work queue and applies them on the main thread before the delegate is
 * told. Asynchronous callbacks check alive_ before they touch the controller.
 */
#include "UI/composer/QVSAssetsPickerViewController.h"

#include <nlohmann/json.hpp>

#include "UI/composer/QVSAssetsBottomView.h"
#include "UI/composer/QVSAssetsGroupViewController.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "basicframework/DateExtension.h"
#include "basicframework/ImageExtension.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/media/AssetRepresentation.h"
#include "platform/media/AssetsGroup.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/ui/animation/AnimationGroup.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertView.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

// Seconds between the starts of two successive tiles: the fifth, i = 4, starts 0.2 s after the
// first.
constexpr double kGridStagger = 0.05;
constexpr char kGridDateFormat[] = "yyyy-MM-dd HH:mm:ss";

// What preparation makes of one pick, handed to the main thread in one piece.
struct PreparedPick {
    std::shared_ptr<QVSPickerImageBean> bean;
    // Stays false when the bean has no asset or its picture cannot be read; the other fields are
    // then empty.
    bool usable = false;
    std::string url;
    std::string createDate;
    qvs::ImagePtr thumbnail;
    qvs::ImagePtr fullScreenImage;
};

// Runs on the work queue, so it only reads the bean and leaves its changes to the main thread.
PreparedPick preparePick(const std::shared_ptr<QVSPickerImageBean>& bean) {
    PreparedPick prepared{bean};
    const auto asset = bean->asset;
    if (!asset) return prepared;
    qvs::ImagePtr scaled = QVSAssetsPickerViewController::pickedPicture(asset->defaultRepresentation());
    if (!scaled) return prepared;
    prepared.usable = true;
    prepared.url = asset->url();
    prepared.createDate = DateExtension::stringWithDateFormat(qvs::dateFromSeconds(asset->date()), kGridDateFormat);
    prepared.thumbnail = asset->thumbnail();
    prepared.fullScreenImage = scaled;
    return prepared;
}

std::shared_ptr<qvs::Button> gridBackButton() {
    auto button = std::make_shared<qvs::Button>(Rect{0, 0, 49, QVSNavigationBar::barHeight()});
    button->setTitle(std::string("去相册"), qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(16));
    button->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    return button;
}

}  // namespace

qvs::ImagePtr QVSAssetsPickerViewController::pickedPicture(const qvs::AssetRepresentation& representation) {
    return pickedPicture(representation.fullScreenImage(), representation.size());
}

qvs::ImagePtr QVSAssetsPickerViewController::pickedPicture(const qvs::ImagePtr& fullScreen, std::uint64_t fileBytes) {
    if (!fullScreen) return nullptr;
    qvs::ImagePtr scaled = ImageExtension::imageWithServerSize(fullScreen, ImageExtension::kServerSize);
    // The test is on the size of the original file, not of the scaled picture. Above the limit the
    // picture goes through JPEG once and comes back with that quality's loss. If encoding or
    // decoding fails, the scaled picture is kept.
    if (scaled && fileBytes > kReencodeAbove) {
        if (auto jpeg = qvs::ImageCodec::encodeJPEG(*scaled, kReencodeQuality))
            if (qvs::ImagePtr decoded = qvs::Image::fromData(*jpeg)) scaled = decoded;
    }
    return scaled;
}

QVSAssetsPickerViewController::QVSAssetsPickerViewController() = default;

// The table may outlive the controller, so its plain pointers back are cleared here.
QVSAssetsPickerViewController::~QVSAssetsPickerViewController() {
    *alive_ = false;
    if (assetTable_) {
        assetTable_->setDataSource(nullptr);
        assetTable_->setDelegate(nullptr);
    }
}

// A limit of 0 means the default limit with style 0, even if style 2 was asked for. With any other
// limit style 2 stays and the rest become 1: type 0 with limit 5 gives type 1 and limit 5.
void QVSAssetsPickerViewController::settleStyle(long& type, long& selectMax) {
    if (selectMax == 0) {
        selectMax = kDefaultMax;
        type = 0;
    } else if (type != 2) {
        type = 1;
    }
}

void QVSAssetsPickerViewController::viewDidLoad() {
    settleStyle(type, selectMax);
    // Later code dereferences the selection without a check, so it must exist from here on.
    if (!selectedImages) selectedImages = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    // The list's own view may not have loaded yet, so the grid has it note the picks before a tap
    // can change them.
    if (auto* container = dynamic_cast<QVSNavigationController*>(parentViewController()))
        if (auto* list = dynamic_cast<QVSAssetsGroupViewController*>(container->rootViewController().get()))
            list->rememberSelection();

    double width = view()->frame().width();
    double height = view()->frame().height();
    // The "preparing" cover is only built here; saveImageBean() puts it on screen.
    backgroundView_ = std::make_shared<qvs::View>(Rect{0, 0, width, height});
    backgroundView_->setBackgroundColor(qvs::Color::clearColor());
    auto dim = std::make_shared<qvs::View>(Rect{0, 0, width, height});
    dim->setBackgroundColor(qvs::Color::blackColor());
    dim->setAlpha(0.3);
    backgroundView_->addSubview(dim);
    auto label = std::make_shared<qvs::Label>(Rect{0, 0, width, height});
    label->setText(kPreparingText);
    label->setTextColor(qvs::Color::whiteColor());
    label->setTextAlignment(qvs::TextAlignment::Center);
    label->setFont(qvs::Font::systemFont(15));
    backgroundView_->addSubview(label);

    naviTitle = "相册";
    auto back = gridBackButton();
    back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = back;
    auto cancel = QVSAssetsGroupViewController::makeCancelButton();
    cancel->addTarget(this, [this](qvs::Control&) { cancelClick(); }, qvs::ControlEvent::TouchUpInside);
    rightView = cancel;
    QVSBasicViewController::viewDidLoad();

    assetTable_ = std::make_shared<qvs::TableView>(Rect{0, 0, width, height});
    assetTable_->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    if (qvs::ImagePtr pattern = qvs::Image::named(kBackgroundPicture))
        assetTable_->setBackgroundColor(qvs::Color::pattern(pattern));
    assetTable_->setDataSource(this);
    assetTable_->setDelegate(this);
    view()->addSubview(assetTable_);
    // In style 2 a tap on a photo finishes at once, so there is neither a button nor a count, and
    // bottomView_ stays null.
    if (type != 2) {
        bottomView_ = std::make_shared<QVSAssetsBottomView>(
            Rect{0, height - QVSAssetsBottomView::kHeight, width, QVSAssetsBottomView::kHeight});
        bottomView_->addTarget(this, [this] { finish(); });
        view()->addSubview(bottomView_);
        updateBottomText();
    }
    addNavigationBar();
    // Only the bottom edge is replaced; the other edges keep the values they have by now. The
    // space lets the last row scroll clear of the bar.
    qvs::EdgeInsets inset = assetTable_->contentInset();
    inset.bottom = kBottomInset;
    assetTable_->setContentInset(inset);

    library_ = std::make_unique<qvs::AssetsLibrary>();
    if (group) {
        setTitleText(group->name());
        getImages();
        return;
    }
    // No album given: the one with the most photos.
    auto best = std::make_shared<qvs::AssetsGroupPtr>();
    std::weak_ptr<bool> alive = alive_;
    // Both callbacks share best, which collects the winner while the albums come in. The
    // controller itself is touched only at the end, after the alive test.
    library_->enumerateGroups(
        qvs::kAssetsGroupAll,
        [best](const qvs::AssetsGroupPtr& found, bool&) {
            if (!found) return;
            found->setAssetsFilter(qvs::AssetsFilter::AllPhotos);
            // The filter above makes the counts cover photos only. A strict comparison keeps the
            // first of equals: with 12, 40 and 40 photos the second album wins.
            if (!*best || found->numberOfAssets() > (*best)->numberOfAssets()) *best = found;
        },
        [this, alive, best] {
            if (alive.expired() || !*best) return;
            group = *best;
            setTitleText(group->name());
            getImages();
        },
        [](const qvs::AssetsLibraryError&) {});
}

void QVSAssetsPickerViewController::setTitleText(const std::string& title) {
    if (navigationBar && navigationBar->titleView()) navigationBar->titleView()->setText(title);
}

void QVSAssetsPickerViewController::getImages() {
    if (!group) return;
    // Beans are rebuilt on each load, but picked ones are taken from the selection, so their marks
    // survive.
    images_.clear();
    std::weak_ptr<bool> alive = alive_;
    group->enumerateAssets(
        [this, alive](const qvs::AssetPtr& asset, std::size_t, bool&) {
            if (alive.expired() || !asset) return;
            std::shared_ptr<QVSPickerImageBean> bean;
            // A photo already picked must be represented by the very bean in the selection,
            // because dropping a pick compares pointers. Its number is set again from its
            // position, and it gets the asset just read. Picks without a url cannot match and stay
            // in the selection only.
            for (std::size_t i = 0; i < selectedImages->size(); ++i) {
                const auto& picked = (*selectedImages)[i];
                if (picked->url && *picked->url == asset->url()) {
                    bean = picked;
                    bean->selectedIndex = static_cast<long>(i);
                    bean->asset = asset;
                    break;
                }
            }
            if (!bean) {
                bean = std::make_shared<QVSPickerImageBean>();
                bean->selectedIndex = -1;
                bean->asset = asset;
            }
            images_.push_back(bean);
        },
        [this, alive] {
            if (!alive.expired()) imagesLoaded();
        });
}

void QVSAssetsPickerViewController::imagesLoaded() {
    assetTable_->reloadData();
    // An empty album has nothing to fly in: the grid shows at once.
    if (images_.empty()) return;
    // The cover fills the space between the bars and hides the real tiles while their copies fly
    // in over it.
    double top = navigationBar ? navigationBar->frame().maxY() : 0;
    double bottom = bottomView_ ? bottomView_->frame().y() : view()->frame().height();
    backgroundImageView_ = std::make_shared<qvs::View>(Rect{0, top, view()->frame().width(), bottom - top});
    if (qvs::ImagePtr pattern = qvs::Image::named(kBackgroundPicture))
        backgroundImageView_->setBackgroundColor(qvs::Color::pattern(pattern));
    view()->insertSubviewAbove(backgroundImageView_, assetTable_.get());
    std::weak_ptr<bool> alive = alive_;
    qvs::RunLoop::main().postDelayed(kAnimationDelay, [this, alive] {
        if (!alive.expired()) showPicsAnimation();
    });
}

// Rounds up to whole rows of three: 0 photos give 0 rows, 6 give 2 and 7 give 3.
long QVSAssetsPickerViewController::rowsForGroup(long count) const { return (count + 2) / 3; }

QVSAssetsPickerCell::Beans QVSAssetsPickerViewController::getImageBeans(long row) const {
    QVSAssetsPickerCell::Beans beans;
    // The last row may be short: with 7 photos row 2 starts at index 6 and gets one bean, and the
    // cell hides its other two tiles.
    for (std::size_t i = static_cast<std::size_t>(row) * 3; i < images_.size() && beans.size() < 3; ++i)
        beans.push_back(images_[i]);
    return beans;
}

long QVSAssetsPickerViewController::numberOfRowsInSection(qvs::TableView&, long) {
    return rowsForGroup(static_cast<long>(images_.size()));
}

std::shared_ptr<qvs::TableViewCell> QVSAssetsPickerViewController::cellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSAssetsPickerCell>(
        tableView.dequeueReusableCell(QVSAssetsPickerCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<QVSAssetsPickerCell>();
    // Style and delegate come first, since refreshCell() draws the badges by the cell's type.
    cell->type = type;
    cell->delegate = this;
    cell->refreshCell(getImageBeans(indexPath.row), indexPath.row);
    return cell;
}

std::optional<double> QVSAssetsPickerViewController::heightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath&) {
    return QVSAssetsPickerCell::kHeight;
}

// ---- Entry animation ----

void QVSAssetsPickerViewController::showPicsAnimation() {
    if (!backgroundImageView_) return;
    double gridHeight = assetTable_->frame().height();
    double contentHeight = assetTable_->contentSize().height;
    double room = type == 2 ? gridHeight : gridHeight - kBottomInset;
    // The grid opens at its last rows when they do not all fit. In style 2, content 1050 high in a
    // grid of 480 gives offset 570; the other styles add the bottom inset, so the last row stops
    // above the bar.
    if (contentHeight > room)
        assetTable_->setContentOffset({0, contentHeight - gridHeight + (type == 2 ? 0 : kBottomInset)});
    // Forces the cells for the new offset to exist before they are collected below.
    assetTable_->layoutIfNeeded();

    auto cells = assetTable_->visibleCells();
    // The flight order follows the position on screen, from the top row down.
    std::sort(cells.begin(), cells.end(),
              [](const qvs::TableViewCell* a, const qvs::TableViewCell* b) { return a->frame().y() < b->frame().y(); });
    // The animations get a weak reference, so they do not keep the controller alive.
    // shared_from_this() needs a controller owned by a shared_ptr.
    std::weak_ptr<qvs::AnimationDelegate> relay =
        std::static_pointer_cast<QVSAssetsPickerViewController>(shared_from_this());
    int i = 0;
    double now = qvs::currentMediaTime();
    for (qvs::TableViewCell* base : cells) {
        auto* cell = dynamic_cast<QVSAssetsPickerCell*>(base);
        if (!cell) continue;
        for (const auto& tile : cell->picview()) {
            if (tile->isHidden()) continue;
            // The tile's corner is converted into the cover's coordinates, where its flying copy
            // is placed. With the anchor at (0, 0) the layer's position is that same corner, so
            // place serves as the animation's end point as well.
            qvs::Point place = tile->convertPointToView({0, 0}, backgroundImageView_.get());
            auto layer = std::make_shared<qvs::Layer>();
            layer->setAnchorPoint({0, 0});
            layer->setFrame({place.x, place.y, tile->bounds().width(), tile->bounds().height()});
            layer->setContents(tile->image());
            backgroundImageView_->layer().addSublayer(layer);
            animationArray_.push_back(layer);

            auto move = qvs::BasicAnimation::make("position");
            // Each copy starts one grid height below its place.
            move->fromValue = qvs::Point{place.x, place.y + gridHeight};
            move->toValue = place;
            auto fade = qvs::BasicAnimation::make("opacity");
            fade->fromValue = 0.0;
            fade->toValue = 1.0;
            auto flight = qvs::AnimationGroup::make();
            flight->animations = {move, fade};
            flight->beginTime = now + i * kGridStagger;
            // A finished copy stays in place until animationDidStop() clears them all together.
            flight->removedOnCompletion = false;
            flight->fillMode = qvs::FillMode::Forwards;
            flight->delegate = relay;
            static constexpr double kDurations[] = {0.08, 0.1, 0.2};
            // The durations repeat by column when the rows are full: tiles 0, 1 and 2 take 0.08,
            // 0.1 and 0.2 s, and tile 3 takes 0.08 s again.
            flight->duration = kDurations[i % 3];
            flight->timingFunction = qvs::TimingFunction::named(i % 3 == 2 ? qvs::TimingFunction::Name::EaseIn
                                                                           : qvs::TimingFunction::Name::EaseOut);
            layer->addAnimation(flight, "start:" + std::to_string(i));
            ++i;
        }
    }
    // With no flight started animationDidStop() would not be called, and the cover would stay over
    // the grid.
    if (animationArray_.empty()) {
        backgroundImageView_->removeFromSuperview();
        backgroundImageView_.reset();
    }
}

void QVSAssetsPickerViewController::animationDidStop(const std::shared_ptr<qvs::Animation>&, bool) {
    // The lock guards the counter and the layer list together. Each stop counts, whether or not
    // the flight ran to its end, and only the last one removes the copies and the cover to reveal
    // the real tiles.
    std::lock_guard<std::mutex> lock(animationLock_);
    ++animationCount_;
    if (animationCount_ != animationArray_.size()) return;
    for (const auto& layer : animationArray_) layer->removeAllAnimations();
    animationArray_.clear();
    if (backgroundImageView_) backgroundImageView_->removeFromSuperview();
    backgroundImageView_.reset();
    animationCount_ = 0;
}

// ---- Picking ----

void QVSAssetsPickerViewController::QVSAssetsPickerCellPicClick(QVSAssetsPickerCell& cell, long index,
                                                                const std::shared_ptr<QVSPickerImageBean>& imageBean,
                                                                bool isSelected) {
    auto& picks = *selectedImages;
    auto count = static_cast<long>(picks.size());
    // Room is left: the new pick goes to the end. As the third pick it gets selectedIndex 2 and
    // badge 3. The url is stored because getImages() recognises picks by it.
    if (isSelected && count < selectMax) {
        imageBean->selectedIndex = count;
        if (imageBean->asset) imageBean->url = imageBean->asset->url();
        picks.push_back(imageBean);
        cell.setSelectedIndex(index, count + 1);
    } else if (isSelected && type == 2) {
        // At the limit style 2 replaces the pick instead of refusing. The old marks are cleared
        // and redrawn before the new bean is numbered.
        for (const auto& picked : picks) picked->selectedIndex = -1;
        picks.clear();
        remarkVisibleCells();
        imageBean->selectedIndex = 0;
        if (imageBean->asset) imageBean->url = imageBean->asset->url();
        picks.push_back(imageBean);
        cell.setSelectedIndex(index, 1);
    } else if (isSelected) {
        // The other styles refuse at the limit; the early return leaves the picks and the count
        // text as they were.
        auto alert = std::make_shared<qvs::AlertView>("最多只能选择" + std::to_string(selectMax) + "张照片", "", nullptr,
                                                      std::string("确定"), std::vector<std::string>{});
        alert->show();
        return;
    } else {
        imageBean->selectedIndex = -1;
        // The tapped bean is the same object as the one in the selection, so comparing pointers
        // finds it. The later picks then move up: dropping the second of three turns badge 3 into
        // 2, which is why the visible cells are marked again.
        picks.erase(std::remove(picks.begin(), picks.end(), imageBean), picks.end());
        renumber();
        remarkVisibleCells();
    }
    updateBottomText();
    if (type == 2) finish();
}

void QVSAssetsPickerViewController::renumber() {
    long n = 0;
    for (const auto& picked : *selectedImages) picked->selectedIndex = n++;
}

void QVSAssetsPickerViewController::remarkVisibleCells() {
    // Rows off screen need nothing, as refreshCell() reads the numbers when they scroll in.
    for (qvs::TableViewCell* base : assetTable_->visibleCells())
        if (auto* cell = dynamic_cast<QVSAssetsPickerCell*>(base)) cell->refreshSelectedIndexes(cell->images());
}

void QVSAssetsPickerViewController::updateBottomText() {
    if (bottomView_)
        bottomView_->setNum(std::to_string(selectedImages->size()) + "/" + std::to_string(selectMax));
}

// ---- Preparation and closing ----

void QVSAssetsPickerViewController::finish() { saveImageBean(); }

void QVSAssetsPickerViewController::saveImageBean() {
    // A second call while the cover is up must not add it again.
    if (!backgroundView_->superview()) view()->addSubview(backgroundView_);
    // The work queue gets its own copy of the list, since the main thread may change the shared
    // one meanwhile. The beans themselves are still shared.
    std::vector<std::shared_ptr<QVSPickerImageBean>> picks = *selectedImages;
    std::weak_ptr<bool> alive = alive_;
    qvs::WorkQueue::global().async([this, alive, picks] {
        std::vector<PreparedPick> prepared;
        for (const auto& bean : picks) prepared.push_back(preparePick(bean));
        // All results are applied in one main-thread step, and the worker waits until it is done.
        // If the controller has gone by then, nothing is applied and the delegate is not called.
        qvs::RunLoop::main().postAndWait([this, alive, prepared = std::move(prepared)] {
            if (alive.expired()) return;
            // A pick no photo could be read for is dropped: it would count toward the limit
            // and leave a hole wherever the photos go next.
            auto& picksNow = *selectedImages;
            for (const auto& done : prepared) {
                // A photo from the camera has no album asset but is ready as it is.
                if (!done.bean->asset && done.bean->thumbnail && done.bean->fullScreenImage) continue;
                if (!done.usable) {
                    done.bean->selectedIndex = -1;
                    picksNow.erase(std::remove(picksNow.begin(), picksNow.end(), done.bean), picksNow.end());
                    continue;
                }
                done.bean->url = done.url;
                done.bean->createDate = done.createDate;
                done.bean->thumbnail = done.thumbnail;
                done.bean->fullScreenImage = done.fullScreenImage;
            }
            // Closes the gaps left by dropped picks: if the second of three is unusable, the third
            // goes from index 2 to 1.
            renumber();
            backgroundView_->removeFromSuperview();
            // Told only after the beans are complete and numbered, and before the picker starts to
            // close. In style 2 the picker does not close itself here.
            if (delegate) delegate->finishSelectedImages(selectedImages);
            if (type != 2) closeContainer();
        });
    });
}

void QVSAssetsPickerViewController::closeContainer() { dismissViewController(true); }

void QVSAssetsPickerViewController::cancelClick() {
    if (auto* container = dynamic_cast<QVSNavigationController*>(parentViewController()))
        if (auto* list = dynamic_cast<QVSAssetsGroupViewController*>(container->rootViewController().get())) {
            // The list restores the picks noted at the start and then dismisses the picker.
            // Without a list at the container's root the screen just closes and the picks stay as
            // they are.
            list->cancelClick();
            return;
        }
    closeContainer();
}

void QVSAssetsPickerViewController::goback() {
    // Outside a navigation container there is nothing to go back to, and the tap does nothing.
    if (auto* container = dynamic_cast<QVSNavigationController*>(parentViewController()))
        container->popViewControllerAnimated(true);
}
