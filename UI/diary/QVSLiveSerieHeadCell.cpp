/*
 * Stacks the head of a diary series from top to bottom: author, title, operation card and the
 * photos from before the operation. refreshCell fills these views, places each from the title's
 * measured height and finally sets the cell's own height. calculateCellHeight runs that same
 * method and reads the height back, so measured and shown layouts agree. Taps on the author, the
 * hospital, the doctor and the photos all end in the cell's delegate, which may be null.
 */
#include "UI/diary/QVSLiveSerieHeadCell.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSOperationInfoView.h"
#include "basicframework/ColorExtension.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

using qvs::Rect;

namespace {

void serieHeadSetY(qvs::View& view, double y) {
    const Rect f = view.frame();
    view.setFrame({f.x(), y, f.width(), f.height()});
}

// The price as the card shows it: whole numbers without decimals.
std::string serieHeadPriceText(double price) {
    // Whole prices go through an integer because %g keeps six significant digits and would show
    // 1234567 as 1.23457e+06. The 1e15 limit keeps the cast well in range. So 12800 gives "12800"
    // and 99.5 gives "99.5", while 12345.67 is rounded to "12345.7".
    if (std::floor(price) == price && std::fabs(price) < 1e15) return std::to_string(static_cast<long long>(price));
    char text[64];
    std::snprintf(text, sizeof text, "%g", price);
    return text;
}

}  // namespace

QVSLiveSerieHeadCell::QVSLiveSerieHeadCell(std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(qvs::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    initSubviews();
}

QVSLiveSerieHeadCell::~QVSLiveSerieHeadCell() = default;

// Called once, from the constructor. Each frame starts at the bottom of the view before it, so the
// order of these blocks matters; refreshCell later moves everything below the author.
void QVSLiveSerieHeadCell::initSubviews() {
    setClipsToBounds(true);
    setBackgroundColor(qvs::Color::whiteColor());
    const double w = frame().width();
    qvs::View& content = contentView();

    userInfoView_ = std::make_shared<QVSUserInfoView>(Rect{0, 0, w, 84}, QVSUserInfoView::DiaryAuthor);
    userInfoView_->delegate = this;
    // The recogniser covers the whole author view and, like the delegate line above, points back
    // to this cell without owning it.
    userInfoView_->addGestureRecognizer(
        std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer& r) { userInfoTapped(r); }));
    content.addSubview(userInfoView_);

    const double titleHeight = 17;
    titleLabel_ = std::make_shared<qvs::Label>(
        Rect{16.5, userInfoView_->frame().maxY() + kTitleGap, kTitleWidth, titleHeight});
    titleLabel_->setFont(qvs::Font::systemFont(titleHeight - 1));
    titleLabel_->setBackgroundColor(qvs::Color::clearColor());
    // Zero means no limit on lines, which lets a long title wrap and grow.
    titleLabel_->setNumberOfLines(0);
    content.addSubview(titleLabel_);

    beforeLabel_ = std::make_shared<qvs::Label>(Rect{15, titleLabel_->frame().maxY() + kBeforeGap, 15, 33});
    beforeLabel_->setFont(titleLabel_->font());
    beforeLabel_->setTextColor(ColorExtension::colorWithHexString(kBeforeColor).value_or(qvs::Color()));
    beforeLabel_->setNumberOfLines(2);
    beforeLabel_->setText(kBeforeText);
    beforeLabel_->sizeToFit();
    content.addSubview(beforeLabel_);

    photoView_ = QVSPhotoView::initWithFrameWithType({37, beforeLabel_->frame().y(), photoViewWidth_, photoViewHeight_},
                                                     QVSPhotoView::kStripType4);
    photoView_->delegate = this;
    content.addSubview(photoView_);
}

// Turns wide commas into plain ones and cuts the title before the first "第": "日记，第3天" becomes
// "日记,", with the comma kept. A title that begins with "第" becomes empty. Copying byte by byte is
// fine in UTF-8, since the comma's three bytes cannot match in the middle of another character.
std::string QVSLiveSerieHeadCell::titleText(const std::string& title) {
    static const std::string kWideComma = "，";
    std::string text;
    text.reserve(title.size());
    for (std::size_t i = 0; i < title.size();) {
        if (title.compare(i, kWideComma.size(), kWideComma) == 0) {
            text += ',';
            i += kWideComma.size();
        } else {
            text += title[i++];
        }
    }
    const std::size_t day = text.find("第");
    return day == std::string::npos ? text : text.substr(0, day);
}

// All keys are always present: without a user, the empty bean supplies empty strings and zeros,
// while the body position still comes from the head.
nlohmann::json QVSLiveSerieHeadCell::userInfoDictionary(const QVSLiveSerieHeadBean& head) {
    const QVSUserInfoBean empty;
    const QVSUserInfoBean& user = head.userInfo ? *head.userInfo : empty;
    return {{QVSUserInfoUserName, user.nickname.value_or("")},
            {QVSUserInfoAge, user.age.value_or(0)},
            {QVSUserInfoLocation, user.fromCity.value_or("")},
            {QVSUserInfoLevel, user.levelString.value_or("")},
            {QVSUserInfoHeader, user.headUrl.value_or("")},
            {QVSUserInfoPosition, head.bodypostion},
            {QVSUserInfoRenzhen, user.approve.value_or(0)}};
}

nlohmann::json QVSLiveSerieHeadCell::operationDictionary(const QVSLiveSerieHeadBean& head) {
    // Starts as an object so that a head without any details gives {} and not null. A missing
    // detail leaves its key out instead of adding an empty value.
    nlohmann::json info = nlohmann::json::object();
    if (head.hospitalName) info[QVSOperationInfoViewHospital] = *head.hospitalName;
    if (head.doctorName) info[QVSOperationInfoViewDoctor] = *head.doctorName;
    if (head.price) info[QVSOperationInfoViewPrice] = serieHeadPriceText(*head.price);
    if (head.operationTime) info[QVSOperationInfoViewTime] = DiaryListSupport::operationDayText(*head.operationTime);
    return info;
}

double QVSLiveSerieHeadCell::calculateCellHeight(const std::any& data, long row) {
    // The pointer form of any_cast gives null instead of throwing when the type differs. The type
    // must match exactly: a plain bean or a pointer to const goes to the base class. A matching
    // but null pointer reaches the overload below and measures 0.
    const auto* bean = std::any_cast<std::shared_ptr<QVSLiveSerieHeadBean>>(&data);
    return bean ? calculateCellHeight(*bean, row) : QVSAutoFitTableViewCell::calculateCellHeight(data, row);
}

double QVSLiveSerieHeadCell::calculateCellHeight(const std::shared_ptr<QVSLiveSerieHeadBean>& bean, long row) {
    if (!bean) return 0;
    // Measuring overwrites what this cell shows, so use a cell kept for sizing or refresh it again
    // afterwards.
    refreshCell(bean, row);
    return frame().height();
}

void QVSLiveSerieHeadCell::refreshCell(const std::shared_ptr<QVSLiveSerieHeadBean>& bean, long) {
    if (!bean) return;
    const QVSLiveSerieHeadBean& head = *bean;
    userInfoView_->refreshView(QVSUserInfoView::DiaryAuthor, userInfoDictionary(head));

    const double titleX = titleLabel_->frame().x();
    const double titleY = userInfoView_->frame().maxY() + kTitleGap;
    // The full width with height 0 is set before each measurement, so the text wraps at
    // kTitleWidth and not at a width left by the former title. sizeToFit may narrow the label,
    // hence only its height is kept below.
    titleLabel_->setFrame({titleX, titleY, kTitleWidth, 0});
    titleLabel_->setText(titleText(head.title.value_or("")));
    titleLabel_->sizeToFit();
    titleLabel_->setFrame({titleX, titleY, kTitleWidth, titleLabel_->frame().height()});
    const double titleBottom = titleLabel_->frame().maxY();

    // The card takes its data in the constructor, so it is replaced on each refresh. The old one
    // must leave the view first or cards would pile up; the new labels also need their taps
    // attached again.
    if (operationInfoView_) operationInfoView_->removeFromSuperview();
    operationInfoView_ = std::make_shared<QVSOperationInfoView>(Rect{titleX, titleBottom + kCardGap, kCardWidth, 0},
                                                                operationDictionary(head));
    attachOprTap(operationInfoView_->getHospitalLabel(), Hospital);
    attachOprTap(operationInfoView_->getDoctorLabel(), Doctor);
    contentView().addSubview(operationInfoView_);

    // The photos follow the title even when there are none, so a long title makes the head
    // taller instead of running into the row below.
    serieHeadSetY(*beforeLabel_, titleBottom + kBeforeGap);
    // The photos are placed from the title's bottom, not from the card's, so kBeforeGap has to
    // leave room for kCardGap and the whole card. A missing list and an empty one are treated
    // alike.
    const bool hasBefore = head.operationBeforeUrls && !head.operationBeforeUrls->empty();
    beforeLabel_->setHidden(!hasBefore);
    const Rect strip = photoView_->frame();
    if (hasBefore) {
        photoView_->setUpImages(std::vector<QVSPhotoEntry>(head.operationBeforeUrls->begin(), head.operationBeforeUrls->end()));
        photoView_->setFrame({strip.x(), beforeLabel_->frame().y(), photoViewWidth_, photoViewHeight_});
    } else {
        // The strip collapses to height 0 but keeps its place, so the height below can be computed
        // the same way in both cases.
        photoView_->setFrame({strip.x(), beforeLabel_->frame().y(), strip.width(), 0});
    }

    const Rect f = frame();
    // Must come last, as it rests on the strip's final frame. Without photos the height is the
    // title's bottom plus kBeforeGap plus kBottomMargin.
    setFrame({f.x(), f.y(), f.width(), photoView_->frame().maxY() + kBottomMargin});
}

// Labels do not take touches by default, so interaction is switched on first. The delegate is read
// at the moment of the tap and may therefore be set after the refresh; kind is copied into the
// closure.
void QVSLiveSerieHeadCell::attachOprTap(const std::shared_ptr<qvs::Label>& label, long kind) {
    if (!label) return;
    label->setUserInteractionEnabled(true);
    label->addGestureRecognizer(std::make_shared<qvs::TapGestureRecognizer>([this, kind](qvs::GestureRecognizer&) {
        if (delegate) delegate->QVSLiveSerieHeadCellOprTitleOnTap(kind);
    }));
}

void QVSLiveSerieHeadCell::userInfoTapped(qvs::GestureRecognizer&) {
    if (delegate) delegate->QVSLiveSerieHeadCellUserInfoOnTap();
}

// Passes the image views and the index on unchanged, so the receiver can open the tapped photo
// among its neighbours.
void QVSLiveSerieHeadCell::QVSPhotoViewOnTapFromImgViews(QVSPhotoView&, const QVSImageViews& imgViews, int index) {
    if (delegate) delegate->QVSLiveSerieHeadCellOnTapImgVies(imgViews, index);
}

void QVSLiveSerieHeadCell::topItemClick() {
    if (delegate) delegate->QVSLiveSerieHeadCellTopItemClick();
}
