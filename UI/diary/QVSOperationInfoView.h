#pragma once
// The operation info card of a diary: up to four icon-and-text items (hospital, doctor, price,
// operation date) in two columns, each shown only when it has a value; the card takes the
// height of its rows (0 without items).

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/view/View.h"

namespace qvs {
class Label;
}

inline constexpr char QVSOperationInfoViewHospital[] = "QVSOperationInfoViewHospital";
inline constexpr char QVSOperationInfoViewDoctor[] = "QVSOperationInfoViewDoctor";
inline constexpr char QVSOperationInfoViewPrice[] = "QVSOperationInfoViewPrice";
inline constexpr char QVSOperationInfoViewTime[] = "QVSOperationInfoViewTime";

class QVSOperationInfoView : public qvs::View {
public:
    static constexpr double kIconSide = 17;
    static constexpr double kRowStep = 25;
    static constexpr double kColumnGap = 41;  // from one column's icon to the next column's icon, less a column
    static constexpr double kLabelInset = 29;
    static constexpr double kLabelHeight = 14;
    static constexpr char kTextColor[] = "#787878";
    static constexpr char kHospitalPicture[] = "hospital.png";
    static constexpr char kDoctorPicture[] = "doctor.png";
    static constexpr char kPricePicture[] = "money.png";
    static constexpr char kTimePicture[] = "time.png";

    // An empty card.
    explicit QVSOperationInfoView(const qvs::Rect& frame);
    // The card of the operation-info dictionary; it sets its own height.
    QVSOperationInfoView(const qvs::Rect& frame, const nlohmann::json& info);

    // The record head would make these tappable to open the hospital's or doctor's page; the
    // taps are not offered, so both answer null and the items stay plain text.
    std::shared_ptr<qvs::Label> getHospitalLabel() const { return nullptr; }
    std::shared_ptr<qvs::Label> getDoctorLabel() const { return nullptr; }

    // The labels showing the hospital and the doctor (null when not shown).
    const std::shared_ptr<qvs::Label>& hospitalLabel() const { return hospitalLabel_; }
    const std::shared_ptr<qvs::Label>& doctorLabel() const { return doctorLabel_; }

private:
    std::shared_ptr<qvs::Label> hospitalLabel_;
    std::shared_ptr<qvs::Label> doctorLabel_;
};
