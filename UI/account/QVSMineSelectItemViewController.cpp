/*
 * Shows the project item catalogue as a three-column grid of toggle buttons and writes the result
 * into a list shared with the caller. viewDidLoad makes the bar buttons, fetches the catalogue
 * into selectItems_ and lets initViewInterface build one button for each entry. Until a save, the
 * choice lives only in the buttons' selected state. Position i in selectItems_ and tag
 * kButtonTagBase + i name the same item, so the vector must not be reordered once the grid stands.
 * saveClick walks both together to rebuild the list.
 */
#include "UI/account/QVSMineSelectItemViewController.h"

#include <cmath>
#include <cstdio>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {
constexpr double kMineBarButtonWidth = 49;
constexpr double kMineFontSize = 16;
constexpr double kHeaderY = 23;
constexpr double kHeaderHeight = 13;
constexpr double kHeaderFontSize = 13;
constexpr char kHeaderColor[] = "#a0a0a0";
constexpr double kItemCorner = 24;
// The gap of 9 and the name's height of 14 make 23, so 24 extra points reach past the bottom of
// the name.
constexpr double kItemTouchBottom = 24;
// In button coordinates: the mark ends at 70 while the button ends at 65, so it hangs 5 points
// over the lower right corner and would be cut if the button clipped its subviews.
const Rect kCheckFrame{44, 44, 26, 26};
constexpr double kNameGap = 9;
constexpr double kNameExtraWidth = 10;
constexpr double kNameHeight = 14;
constexpr double kNameFontSize = 14;
constexpr char kNameColor[] = "#787878";

// A string that does not parse as a colour gives white.
qvs::Color mineItemColor(const char* hex) {
    return ColorExtension::colorWithHexString(hex).value_or(qvs::Color::whiteColor());
}

std::shared_ptr<qvs::Button> mineBarButton(const Rect& frame, const char* title, qvs::ContentHorizontalAlignment align) {
    auto button = std::make_shared<qvs::Button>(frame);
    button->titleLabel()->setFont(qvs::Font::systemFont(kMineFontSize));
    button->setTitle(title, qvs::ControlState::Normal);
    button->setContentHorizontalAlignment(align);
    return button;
}
}  // namespace

void QVSMineSelectItemViewController::viewDidLoad() {
    if (userType == 3) naviTitle = kDoctorTitle;
    double w = view()->bounds().width(), barHeight = navigationBarHeight();

    auto cancel = mineBarButton({kSideMargin, 0, kMineBarButtonWidth, barHeight}, kCancelText,
                                qvs::ContentHorizontalAlignment::Left);
    cancel->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = cancel;
    auto save = mineBarButton({w - kMineBarButtonWidth - kSideMargin, 0, kMineBarButtonWidth, barHeight}, kSaveText,
                              qvs::ContentHorizontalAlignment::Right);
    save->addTarget(this, [this](qvs::Control& sender) { saveClick(sender); }, qvs::ControlEvent::TouchUpInside);
    rightView = save;

    QVSBasicViewController::viewDidLoad();
    view()->setBackgroundColor(qvs::Color::whiteColor());
    addNavigationBar();

    // The grid is built from this list, so it has to be filled before initViewInterface runs. An
    // empty catalogue gives no buttons, and a save then keeps the earlier choices.
    selectItems_ = QVSProjectItemBiz::shareInstance().getProjectItems();
    initViewInterface();
}

void QVSMineSelectItemViewController::initViewInterface() {
    Rect bounds = view()->bounds();
    double w = bounds.width(), h = bounds.height(), barHeight = navigationBarHeight();
    scrollView_ = std::make_shared<qvs::ScrollView>(Rect{0, barHeight, w, h - barHeight});
    scrollView_->setBackgroundColor(qvs::Color::clearColor());
    // Below the bar: the screen's scroll views were inset before this one existed.
    view()->insertSubviewBelow(scrollView_, backgroundView.get());

    // The header ends at 23 + 13 = 36, above the first row at 60, so the grid sits at the same
    // height with or without it.
    if (userType == 1) {
        auto header = std::make_shared<qvs::Label>(Rect{0, kHeaderY, w, kHeaderHeight});
        header->setTextAlignment(qvs::TextAlignment::Center);
        header->setText(content);
        header->setTextColor(mineItemColor(kHeaderColor));
        header->setBackgroundColor(qvs::Color::clearColor());
        header->setFont(qvs::Font::systemFont(kHeaderFontSize));
        scrollView_->addSubview(header);
    }

    double lastBottom = 0;
    for (std::size_t i = 0; i < selectItems_.size(); ++i) {
        const QVSProjectItemBean& item = *selectItems_[i];
        // Index 4 is row 1, column 1: x = 28 + 99 = 127 and y = 60 + 105 = 165.
        long row = static_cast<long>(i / 3), column = static_cast<long>(i % 3);
        auto button = std::make_shared<qvs::Button>(Rect{kFirstColumnX + kColumnStep * static_cast<double>(column),
                                                         kFirstRowY + kRowStep * static_cast<double>(row), kButtonSize,
                                                         kButtonSize});
        char picture[32];
        std::snprintf(picture, sizeof picture, kItemPictureFormat, QVSTypeConverter::getProjectItemByID(item.itemId));
        button->setImage(qvs::Image::named(picture), qvs::ControlState::Normal);
        button->setBackgroundColor(mineItemColor(kNormalColor));
        button->layer().setCornerRadius(kItemCorner);
        // The name below the button answers too.
        ClickFrameChange::setEnlargeEdgeWithTop(*button, 0, 0, kItemTouchBottom, 0);
        // Item 0 gets tag 1000 and item 4 gets 1004, the sum itemButton looks up. The tags stay
        // clear of the check mark's 9999 while there are fewer than 9000 items.
        button->setTag(kButtonTagBase + static_cast<long>(i));
        button->addTarget(this, [this](qvs::Control& sender) { btnClick(static_cast<qvs::Button&>(sender)); },
                          qvs::ControlEvent::TouchUpInside);

        auto check = std::make_shared<qvs::ImageView>(kCheckFrame);
        check->setImage(qvs::Image::named(kCheckPicture));
        check->setTag(kCheckTag);
        button->addSubview(check);
        // Items are matched by id, since the caller's beans are other objects than the
        // catalogue's. A null list chooses nothing and null entries are passed over.
        bool chosen = false;
        if (selectItem)
            for (const auto& mine : *selectItem)
                if (mine && mine->itemId == item.itemId) chosen = true;
        // This comes after the check mark is added, because the mark is found by its tag inside
        // the button; earlier, it would stay visible on items that are not chosen.
        setItemButtonSelected(*button, chosen);
        scrollView_->addSubview(button);

        Rect f = button->frame();
        auto name = std::make_shared<qvs::Label>(Rect{f.x(), f.maxY() + kNameGap, f.width() + kNameExtraWidth, kNameHeight});
        // The label is 75 wide under a 65 wide button, so it is centred again to overhang 5 points
        // on each side. In the first column it runs from 23 to 98.
        name->setCenter({f.midX(), name->center().y});
        name->setTextAlignment(qvs::TextAlignment::Center);
        name->setTextColor(mineItemColor(kNameColor));
        name->setFont(qvs::Font::systemFont(kNameFontSize));
        name->setText(item.itemName);
        name->setAdjustsFontSizeToFitWidth(true);
        name->setBackgroundColor(qvs::Color::whiteColor());
        scrollView_->addSubview(name);
        lastBottom = name->frame().maxY();
    }
    // Ten items make four rows, so the last name ends at 60 + 315 + 65 + 9 + 14 = 463. A 400-point
    // view gets that as its content height; in a taller one that holds the grid the content size
    // is left alone.
    if (lastBottom > scrollView_->frame().height())
        scrollView_->setContentSize({scrollView_->frame().width(), lastBottom});
}

// Gives null before the grid is built, and for an index whose tag is absent or belongs to
// something other than a button.
qvs::Button* QVSMineSelectItemViewController::itemButton(long index) const {
    if (!scrollView_) return nullptr;
    return dynamic_cast<qvs::Button*>(scrollView_->viewWithTag(kButtonTagBase + index));
}

// Keeps the selected flag, the colour and the check mark in step. The flag is the part saveClick
// reads.
void QVSMineSelectItemViewController::setItemButtonSelected(qvs::Button& button, bool selected) {
    button.setSelected(selected);
    button.setBackgroundColor(mineItemColor(selected ? kSelectedColor : kNormalColor));
    if (qvs::View* check = button.viewWithTag(kCheckTag)) check->setHidden(!selected);
}

void QVSMineSelectItemViewController::btnClick(qvs::Button& button) {
    // Changes the button alone; the caller's list is untouched until a save, which is what lets a
    // cancel simply leave.
    setItemButtonSelected(button, !button.isSelected());
}

// Grid choices come first, then the ids outside the grid in their former order. With a catalogue
// of 1, 2, 3 and a list of 50, 3, choosing 1 as well gives 1, 3, 50.
void QVSMineSelectItemViewController::saveClick(qvs::View& sender) {
    sender.setAlpha(1);
    // A list created here is known only to this controller, so a caller that passed null has to
    // read selectItem afterwards.
    if (!selectItem) selectItem = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
    // What the grid cannot show stays chosen.
    std::vector<std::shared_ptr<QVSItemBean>> unseen;
    for (const auto& mine : *selectItem) {
        if (!mine) continue;
        bool inGrid = false;
        for (const auto& item : selectItems_)
            if (item->itemId == mine->itemId) inGrid = true;
        if (!inGrid) unseen.push_back(mine);
    }
    // The same vector is emptied and refilled, so other holders of the pointer see the new choice.
    // The outside entries must already be in unseen by now.
    selectItem->clear();
    for (std::size_t i = 0; i < selectItems_.size(); ++i) {
        qvs::Button* button = itemButton(static_cast<long>(i));
        if (!button || !button->isSelected()) continue;
        auto bean = std::make_shared<QVSItemBean>();
        bean->itemId = selectItems_[i]->itemId;
        bean->itemName = selectItems_[i]->itemName;
        selectItem->push_back(bean);
    }
    selectItem->insert(selectItem->end(), unseen.begin(), unseen.end());
    // Called once the list is complete and before the pop, even if the choice did not change.
    if (delegate) delegate->QVSMineSelectItemViewControllerSelectFinish();
    if (auto* container = dynamic_cast<QVSNavigationController*>(parentViewController()))
        container->popViewControllerAnimated(true);
}
