#pragma once
// A row of a hospital's doctors: one doctor view at the cell's width between a top hairline
// (shown on the first row) and a bottom hairline; the row is as high as the view. Item taps
// go on to the list.

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "UI/account/QVSPersonPageDoctorViewDelegate.h"
#include "UI/basicUI/QVSAutoFitTableViewCell.h"

namespace qvs {
class Layer;
}

class QVSMineDoctorsCellDelegete;
class QVSPersonPageDoctorView;

class QVSMineDoctorsCell : public QVSAutoFitTableViewCell, public QVSPersonPageDoctorViewDelegate {
public:
    static constexpr std::uint32_t kLineColor = 0xc8c7cc;
    static constexpr double kUnderLineInset = 10;

    explicit QVSMineDoctorsCell(std::string reuseIdentifier);
    ~QVSMineDoctorsCell() override;

    // `data`: std::shared_ptr<QVSDoctorBean>; anything else shows an empty doctor.
    void refreshCell(const std::any& data, long row);
    double calculateCellHeight(const std::any& data, long row) override;
    void isShowTopLine(bool show);
    // true: the bottom hairline spans the width; false: it starts 10 points from the left.
    void isShowUnderLine(bool fullWidth);

    void QVSPersonPageDoctorViewClickItem(long long itemId, const std::string& itemName) override;

    QVSMineDoctorsCellDelegete* delegate = nullptr;

    const std::shared_ptr<QVSPersonPageDoctorView>& doctorView() const { return doctorView_; }
    const std::shared_ptr<qvs::Layer>& topLine() const { return topLine_; }
    const std::shared_ptr<qvs::Layer>& underLine() const { return underLine_; }

private:
    void fill(const std::any& data);

    std::shared_ptr<QVSPersonPageDoctorView> doctorView_;
    std::shared_ptr<qvs::Layer> topLine_;
    std::shared_ptr<qvs::Layer> underLine_;
};
