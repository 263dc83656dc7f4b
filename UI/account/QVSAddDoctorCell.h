#pragma once
// A row of the doctor-join form: the question on the left and, before an arrow, the answer in
// as many lines as it needs, or the grey prompt "请填写" while unanswered. A row is the
// dictionary {"title": question, "content": answer}; the row grows with a long answer.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"

namespace qvs {
class Button;
class Label;
class View;
}  // namespace qvs

class QVSAddDoctorCell : public QVSAutoFitTableViewCell {
public:
    static constexpr char kTip[] = "请填写";
    static constexpr double kContentWidth = 175;
    static constexpr double kUnansweredHeight = 47;

    QVSAddDoctorCell(qvs::TableViewCellStyle style, std::string reuseIdentifier);
    ~QVSAddDoctorCell() override;

    void refreshCell(const nlohmann::json& row, long index);
    // `data`: the row dictionary (nlohmann::json).
    double calculateCellHeight(const std::any& data, long row) override;
    double calculateCellHeight(const nlohmann::json& row, long index);
    void isShowTopLine(bool show);
    // The bottom hairline: across the whole width, or from 16 points.
    void isShowUnderLine(bool fullWidth);
    // The answer shown; empty while unanswered.
    std::string getContent() const;

    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Label>& tipLabel() const { return tipLabel_; }
    const std::shared_ptr<qvs::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<qvs::View>& underLine() const { return underLine_; }
    const std::shared_ptr<qvs::View>& topLine() const { return topLine_; }

private:
    void layoutRow(double height);

    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Label> tipLabel_;
    std::shared_ptr<qvs::Label> contentLabel_;
    std::shared_ptr<qvs::Button> arrowButton_;
    std::shared_ptr<qvs::View> topLine_;
    std::shared_ptr<qvs::View> underLine_;
    bool fullUnderLine_ = false;
};
