/*
 * Wraps one doctor view in a table row and lets that view decide the row height. Both refreshCell
 * and calculateCellHeight fill the view first and then read its frame, so showing and measuring
 * take the same path; only refreshCell then fits the cell and the bottom line to the result. Item
 * taps in the view are forwarded to the cell's own delegate, if one is set.
 */
#include "UI/account/QVSMineDoctorsCell.h"

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSMineDoctorsCellDelegete.h"
#include "UI/account/QVSPersonPageDoctorView.h"
#include "basicframework/ColorExtension.h"
#include "business/reference/QVSDoctorBean.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

QVSMineDoctorsCell::QVSMineDoctorsCell(std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(qvs::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    const double width = qvs::Screen::width();
    setFrame({0, 0, width, kDefaultHeight});
    doctorView_ = std::make_shared<QVSPersonPageDoctorView>(Rect{0, 0, width, kDefaultHeight});
    doctorView_->removeUnderLine();
    contentView().addSubview(doctorView_);
    const double line = QVSAccountForm::hairline();
    topLine_ = std::make_shared<qvs::Layer>();
    topLine_->setFrame({0, 0, width, line});
    underLine_ = std::make_shared<qvs::Layer>();
    underLine_->setFrame({0, kDefaultHeight - line, width, line});
    for (const auto& layer : {topLine_, underLine_}) {
        layer->setBackgroundColor(ColorExtension::fromHexValue(kLineColor));
        contentView().layer().addSublayer(layer);
    }
}

QVSMineDoctorsCell::~QVSMineDoctorsCell() {
    if (doctorView_) doctorView_->delegate = nullptr;
}

void QVSMineDoctorsCell::fill(const std::any& data) {
    // The pointer form of any_cast gives null instead of throwing when the type differs, so a
    // mismatch reaches the view as a null doctor.
    const auto* doctor = std::any_cast<std::shared_ptr<QVSDoctorBean>>(&data);
    doctorView_->refreshData(doctor ? *doctor : nullptr, false);
}

void QVSMineDoctorsCell::refreshCell(const std::any& data, long) {
    doctorView_->delegate = this;
    fill(data);
    const double height = doctorView_->frame().height();
    Rect line = underLine_->frame();
    // Only y changes: with a height of 90 and a line of 0.5 it becomes 89.5. The x and width stay
    // as isShowUnderLine last left them, so a reused cell needs that call again.
    underLine_->setFrame({line.x(), height - line.height(), line.width(), line.height()});
    Rect box = frame();
    box.size.height = height;
    setFrame(box);
}

double QVSMineDoctorsCell::calculateCellHeight(const std::any& data, long) {
    fill(data);
    return doctorView_->frame().height();
}

void QVSMineDoctorsCell::isShowTopLine(bool show) { topLine_->setHidden(!show); }

void QVSMineDoctorsCell::isShowUnderLine(bool fullWidth) {
    const Rect line = underLine_->frame();
    const double x = fullWidth ? 0 : kUnderLineInset;
    underLine_->setFrame({x, line.y(), frame().width() - x, line.height()});
}

void QVSMineDoctorsCell::QVSPersonPageDoctorViewClickItem(long long itemId, const std::string& itemName) {
    if (delegate) delegate->QVSMineDoctorsItemClick(itemId, itemName);
}
