/*
 * Lists the photo albums in a table and opens the chosen one in a grid pushed on the same
 * container. The albums arrive through library callbacks, which fill groupData_ and then reload
 * the table once. The list and the grids work on one shared selection vector, so picks made in a
 * grid are visible here at once. The state noted by rememberSelection() is what cancelClick() puts
 * back before it dismisses the picker.
 */
#include "UI/composer/QVSAssetsGroupViewController.h"

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/graphics/Image.h"
#include "platform/media/AssetsGroup.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"

QVSAssetsGroupViewController::QVSAssetsGroupViewController() = default;

QVSAssetsGroupViewController::~QVSAssetsGroupViewController() {
    *alive_ = false;
    // The table holds plain pointers to this controller and may outlive it in the view tree.
    if (groupTable_) {
        groupTable_->setDataSource(nullptr);
        groupTable_->setDelegate(nullptr);
    }
}

std::shared_ptr<qvs::Button> QVSAssetsGroupViewController::makeCancelButton() {
    auto button = std::make_shared<qvs::Button>(qvs::Rect{0, 0, 33, QVSNavigationBar::barHeight()});
    button->setTitle(std::string("取消"), qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(16));
    button->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    return button;
}

void QVSAssetsGroupViewController::viewDidLoad() {
    naviTitle = "相册";
    auto cancel = makeCancelButton();
    cancel->addTarget(this, [this](qvs::Control&) { cancelClick(); }, qvs::ControlEvent::TouchUpInside);
    rightView = cancel;
    QVSBasicViewController::viewDidLoad();
    // Does nothing if a grid above this screen has loaded first and already had the picks noted.
    rememberSelection();

    groupTable_ = std::make_shared<qvs::TableView>(view()->bounds());
    groupTable_->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    groupTable_->setDataSource(this);
    groupTable_->setDelegate(this);
    view()->addSubview(groupTable_);
    addNavigationBar();

    library_ = std::make_unique<qvs::AssetsLibrary>();
    // The callbacks capture this, so they first test whether alive_ has expired, which it does
    // once the controller is destroyed.
    std::weak_ptr<bool> alive = alive_;
    library_->enumerateGroups(
        qvs::kAssetsGroupAll,
        [this, alive](const qvs::AssetsGroupPtr& found, bool&) {
            if (alive.expired() || !found) return;
            // The filter is set before the album is stored, so the count shown in its row covers
            // photos only.
            found->setAssetsFilter(qvs::AssetsFilter::AllPhotos);
            groupData_.push_back(found);
        },
        [this, alive] {
            if (!alive.expired()) groupTable_->reloadData();
        },
        [](const qvs::AssetsLibraryError&) {});
}

void QVSAssetsGroupViewController::rememberSelection() {
    // The flag keeps a later call from replacing the original picks with ones changed since. A
    // null selection leaves it unset, and restoreSelection() then has nothing to do.
    if (remembered_ || !selectedImages) return;
    remembered_ = true;
    // The number is stored beside the bean because the grid rewrites selectedIndex in the shared
    // bean itself.
    for (const auto& bean : *selectedImages) noted_.push_back({bean, bean->selectedIndex});
}

void QVSAssetsGroupViewController::restoreSelection() {
    if (!remembered_ || !selectedImages) return;
    // Current picks are unmarked first, so those added since end at -1, and the noted ones then
    // get their numbers back. With A0, B1 noted and B0, C1 picked now, the result is A0, B1 and C
    // at -1. The vector is refilled in place because the caller holds the same one.
    for (const auto& bean : *selectedImages) bean->selectedIndex = -1;
    selectedImages->clear();
    for (const auto& noted : noted_) {
        noted.bean->selectedIndex = noted.selectedIndex;
        selectedImages->push_back(noted.bean);
    }
}

void QVSAssetsGroupViewController::cancelClick() {
    restoreSelection();
    dismissViewController(true);
}

long QVSAssetsGroupViewController::numberOfRowsInSection(qvs::TableView&, long) {
    return static_cast<long>(groupData_.size());
}

std::shared_ptr<qvs::TableViewCell> QVSAssetsGroupViewController::cellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(kReuseIdentifier);
    // Accessory and selection style are set only on creation; image and text are set on each call,
    // as a reused cell still shows another album.
    if (!cell) {
        cell = std::make_shared<qvs::TableViewCell>(qvs::TableViewCellStyle::Default, kReuseIdentifier);
        cell->setAccessoryType(qvs::TableViewCellAccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    const auto& album = groupData_.at(static_cast<std::size_t>(indexPath.row));
    // Posters are pixel thumbnails; shown at the screen's scale they fit the row as on the phone.
    qvs::ImagePtr poster = album->posterImage();
    cell->imageView().setImage(poster ? qvs::Image::make(poster->bitmapPtr(), 2, poster->orientation()) : nullptr);
    cell->textLabel().setText(album->name() + "(" + std::to_string(album->numberOfAssets()) + ")");
    return cell;
}

std::optional<double> QVSAssetsGroupViewController::heightForRowAtIndexPath(qvs::TableView&, const qvs::IndexPath&) {
    return kRowHeight;
}

void QVSAssetsGroupViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    auto row = static_cast<std::size_t>(indexPath.row);
    // A row outside the loaded albums is ignored.
    if (row >= groupData_.size()) return;
    auto grid = std::make_shared<QVSAssetsPickerViewController>();
    grid->group = groupData_[row];
    grid->selectedImages = selectedImages;
    grid->delegate = delegate;
    grid->selectMax = selectMax;
    // Style 2 is kept only for a single pick. The grid's settleStyle() decides finally: 0 survives
    // there only when selectMax is 0, and any other limit turns it into 1.
    if (selectMax == 1)
        grid->type = type == 2 ? 2 : 1;
    else
        grid->type = 0;
    if (auto* container = dynamic_cast<QVSNavigationController*>(parentViewController()))
        container->pushViewController(grid, true);
}

// The list must be the container's root, because the grid looks for it there to note and restore
// the picks. The grid gets no album here, so it picks one itself, and it is pushed without
// animation so that the picker appears with the grid on top.
void QVSAssetsGroupViewController::presentPicker(qvs::ViewController& host, const QVSPickerImages& selection,
                                                 QVSAssetsPickerViewControllerDelegate* delegate, long selectMax) {
    auto list = std::make_shared<QVSAssetsGroupViewController>();
    list->selectedImages = selection;
    list->delegate = delegate;
    list->selectMax = selectMax;
    auto container = std::make_shared<QVSNavigationController>(list);
    auto grid = std::make_shared<QVSAssetsPickerViewController>();
    grid->selectedImages = selection;
    grid->delegate = delegate;
    grid->selectMax = selectMax;
    container->pushViewController(grid, false);
    host.presentViewController(container, true);
}
