#pragma once
// The floating buttons over a list: type 1 one scroll-to-top button, type 2 that button and a
// home button 14 points below it (94 points high in all). Taps go to the delegate's
// buttonClick: 0 for the scroll-to-top button, 1 for the home button. Any other type stays an
// empty view.

#include <memory>

#include "platform/ui/view/View.h"

namespace qvs {
class Button;
}

// Spelled as the list screens know it.
class QVSTopButtonViewDeletegate {
public:
    virtual ~QVSTopButtonViewDeletegate() = default;
    virtual void buttonClick(long index) = 0;
};

class QVSTopButtonView : public qvs::View {
public:
    static constexpr double kButtonSize = 40;
    static constexpr double kGap = 14;
    static constexpr char kTopPicture[] = "top1_icon.png";
    static constexpr char kTopPressedPicture[] = "top1_icon_c.png";
    static constexpr char kHomePicture[] = "home_icon.png";
    static constexpr char kHomePressedPicture[] = "home_icon_c.png";

    QVSTopButtonView(const qvs::Rect& frame, long type, QVSTopButtonViewDeletegate* delegate);
    ~QVSTopButtonView() override;

    // Not owned; cleared by the owner before it goes.
    QVSTopButtonViewDeletegate* delegate = nullptr;

    void topButtonClick(const qvs::View& sender);

    qvs::Button* topButton() const { return topBtn.get(); }
    qvs::Button* homeButton() const { return homeBtn.get(); }

private:
    std::shared_ptr<qvs::Button> makeButton(double y, const char* picture, const char* pressed);

    std::shared_ptr<qvs::Button> topBtn;
    std::shared_ptr<qvs::Button> homeBtn;
};
