#pragma once
// The tab strip of the paged container: the caller's buttons in a horizontal scroller with a
// 2-point underline under the selected one. A tap only reports the button's index to the
// delegate; the container answers by showing that page and calling selectBottonWithIndex.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class ImageView;
class ScrollView;
}  // namespace qvs

class QVSTopBarSelectViewBtnClickDelegate {
public:
    virtual ~QVSTopBarSelectViewBtnClickDelegate() = default;
    virtual void btnClick(long index) = 0;
};

class QVSTopBarSelectView : public qvs::View {
public:
    static constexpr double kUnderlineHeight = 2;
    static constexpr double kUnderlineDuration = 0.2;
    static constexpr char kUnderlinePicture[] = "line_dot.png";

    static constexpr char kSelectedTitleColor[] = "#fb7c6b";

    // A button of the strip as the app's paged screens make them: the title in the system font
    // 16, black, and the app's red while selected; `x` and `width` place it in the strip.
    static std::shared_ptr<qvs::Button> makeStripButton(const std::string& title, double x, double width,
                                                        double height);

    // The buttons come sized and placed; button i gets tag i.
    QVSTopBarSelectView(const qvs::Rect& frame, std::vector<std::shared_ptr<qvs::Button>> buttons);
    ~QVSTopBarSelectView() override;

    // Selects the button with that tag, deselects the others, moves the underline to the slot.
    void selectBottonWithIndex(long index);
    // Underline's left edge to x (animated).
    void changeUnderlinePosition(double x);
    // Underline under the slot of that index (animated).
    void changeUnderlinePositionPrivate(double index);
    void btnClick(qvs::Button& button);

    QVSTopBarSelectViewBtnClickDelegate* delegate = nullptr;  // not owned
    const std::vector<std::shared_ptr<qvs::Button>>& buttons() const { return buttons_; }
    const std::shared_ptr<qvs::ScrollView>& scroller() const { return scroller_; }
    const std::shared_ptr<qvs::ImageView>& underLineView() const { return underLineView_; }

private:
    void moveUnderlineCenterTo(double x);

    std::vector<std::shared_ptr<qvs::Button>> buttons_;
    std::shared_ptr<qvs::ScrollView> scroller_;
    std::shared_ptr<qvs::ImageView> underLineView_;
};
