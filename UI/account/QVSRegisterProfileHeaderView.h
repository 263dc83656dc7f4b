#pragma once
// The head of profile completion: the title "完善资料", the "完成" button and the round avatar with
// its hint ("添加头像" until there is an avatar, then "更换头像"), over the login background.

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class ImageView;
class Label;
}  // namespace qvs

class QVSRegisterProfileHeaderViewDelegate {
public:
    virtual ~QVSRegisterProfileHeaderViewDelegate() = default;
    virtual void QVSRegisterProfileHeaderViewOKClick() = 0;
    virtual void QVSRegisterProfileHeaderViewHeaderViewClick() = 0;
};

class QVSRegisterProfileHeaderView : public qvs::View {
public:
    static constexpr double kHeight = 260;
    static constexpr double kAvatarSize = 91;
    static constexpr char kPlaceholder[] = "profile_photo.png";

    QVSRegisterProfileHeaderView(const qvs::Rect& frame, QVSRegisterProfileHeaderViewDelegate* delegate,
                                 std::optional<std::string> url);

    void setHeaderImage(const qvs::ImagePtr& image);
    void setHeaderImageUrl(const std::string& url);

    QVSRegisterProfileHeaderViewDelegate* delegate = nullptr;

    const std::shared_ptr<qvs::Button>& okBtn() const { return okBtn_; }
    const std::shared_ptr<qvs::ImageView>& headerView() const { return headerView_; }
    const std::shared_ptr<qvs::Label>& tipsLabel() const { return tipsLabel_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }

private:
    std::shared_ptr<qvs::ImageView> backgroundView_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Button> okBtn_;
    std::shared_ptr<qvs::ImageView> headerView_;
    std::shared_ptr<qvs::Label> tipsLabel_;
};
