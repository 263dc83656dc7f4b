#pragma once
// A sheet that slides up from the bottom of a profile screen: a clear panel of the screen's size
// holding a 216-point wheel at its bottom and a "取消"/"确定" bar right above it. The owner adds
// it to its view (it starts parked just below) and gives it the shared dimming view. "确定"
// hands the value back through the subclass's callback and hides the sheet unless the value was
// refused; "取消" and a tap on the clear part hide it and hand nothing back.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/composer/QVSPickerTopView.h"
#include "platform/ui/view/View.h"

class QVSProfilePickerSheet : public qvs::View, public QVSPickerTopViewDelegate {
public:
    static constexpr double kWheelHeight = 216;
    static constexpr double kSlideDuration = 0.3;
    static constexpr double kDimAlpha = 0.4;

    ~QVSProfilePickerSheet() override;

    // The dimming view all sheets of a screen share; not owned.
    void setDimmingView(const std::shared_ptr<qvs::View>& dimming) { dimming_ = dimming; }
    void show();
    void hide();
    bool isUp() const { return up_; }

    const std::shared_ptr<QVSPickerTopView>& topView() const { return topView_; }
    const std::shared_ptr<qvs::View>& wheelView() const { return wheel_; }

    // Called after "取消" or a tap beside the wheel.
    std::function<void()> onCancel;

    void QVSPickerTopViewCancel(QVSPickerTopView& bar) override;
    void QVSPickerTopViewOk(QVSPickerTopView& bar) override;

protected:
    // `bounds`: the screen view's bounds; the sheet starts just below them.
    QVSProfilePickerSheet(const qvs::Rect& bounds, std::optional<std::string> tips);
    // Places the wheel at the bottom and the bar above it.
    void installWheel(const std::shared_ptr<qvs::View>& wheel);
    // Hands the value back; false keeps the sheet up (the value was refused).
    virtual bool confirm() = 0;
    // A short message over the window, for a refused value.
    void warn(const std::string& text);

private:
    void slide(double y, double alpha);

    std::shared_ptr<QVSPickerTopView> topView_;
    std::shared_ptr<qvs::View> wheel_;
    std::weak_ptr<qvs::View> dimming_;
    double parkedY_ = 0;
    bool up_ = false;
};
