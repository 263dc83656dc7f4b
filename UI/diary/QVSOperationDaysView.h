#pragma once
// The days grid of a diary: the title "手术记录" with the number of day records, and one button
// per day ("术后" over "第%d天", "当天" for day 0), four to a row. A tap on a day or near the
// title is reported to the delegate. Without days the grid has no height.

#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class Label;
class TapGestureRecognizer;
}  // namespace qvs

class QVSOperationDaysViewDelegate {
public:
    virtual ~QVSOperationDaysViewDelegate() = default;
    virtual void QVSOperationDaysViewSelectIndex(long index) = 0;
    virtual void QVSOperationDaysViewTitleOnClick() = 0;
};

class QVSOperationDaysView : public qvs::View, public qvs::GestureRecognizerDelegate {
public:
    static constexpr char kTitle[] = "手术记录";
    static constexpr char kBackgroundPicture[] = "index_background.png";
    static constexpr double kTitleTapMargin = 20;

    explicit QVSOperationDaysView(const qvs::Rect& frame);
    ~QVSOperationDaysView() override;

    // Day numbers after the operation, as numbers or numeric texts; null or empty gives height 0.
    void setUpData(const nlohmann::json& days);
    void showUnderLine();
    void cancelUnderLine();

    QVSOperationDaysViewDelegate* delegate() const { return delegate_; }
    void setDelegate(QVSOperationDaysViewDelegate* delegate) { delegate_ = delegate; }

    bool gestureRecognizerShouldBegin(qvs::GestureRecognizer& recognizer) override;

    const std::vector<std::shared_ptr<qvs::Button>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<qvs::Label>>& labels() const { return labels_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Label>& valueLabel() const { return valueLabel_; }
    const std::shared_ptr<qvs::Layer>& underLineLayer() const { return underLineLayer_; }

private:
    void dayButtonOnClick(const qvs::Button& button);
    void clearGrid();

    std::shared_ptr<qvs::Layer> underLineLayer_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Label> valueLabel_;
    std::shared_ptr<qvs::TapGestureRecognizer> tapGesture_;
    std::vector<std::shared_ptr<qvs::Button>> buttons_;
    std::vector<std::shared_ptr<qvs::Label>> labels_;
    // What each day adds besides its button and day label: its border layer and its "术后".
    std::vector<std::shared_ptr<qvs::Layer>> borders_;
    std::vector<std::shared_ptr<qvs::Label>> afterLabels_;
    QVSOperationDaysViewDelegate* delegate_ = nullptr;
};
