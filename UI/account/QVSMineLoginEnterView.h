#pragma once
// The mine tab's header while nobody is signed in: the tab's title over a picture, "您还未登录",
// a line of encouragement and the "立即登录" button, whose action the tab adds.

#include <memory>

#include "platform/ui/view/View.h"

namespace qvs {
class Button;
}

class QVSMineLoginEnterView : public qvs::View {
public:
    static constexpr double kHeight = 250;
    static constexpr char kBackgroundPicture[] = "login_background.png";
    static constexpr char kFunnyPicture[] = "funny_icon_white.png";
    static constexpr char kTitle[] = "我的";
    static constexpr char kNotSignedIn[] = "您还未登录";
    static constexpr char kInvitation[] = "登录后，开启变美之旅";
    static constexpr char kLoginText[] = "立即登录";

    explicit QVSMineLoginEnterView(const qvs::Rect& frame);
    ~QVSMineLoginEnterView() override;

    std::shared_ptr<qvs::Button> loginButton;
};
