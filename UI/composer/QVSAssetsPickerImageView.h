#pragma once
// A tile of the album grid: the photo's thumbnail with, when it is picked, a light veil and a
// badge (numbered, or a plain check mark).

#include <memory>

#include "platform/ui/controls/ImageView.h"

namespace qvs {
class Button;
}

class QVSAssetsPickerImageView : public qvs::ImageView {
public:
    static constexpr double kSide = 99;
    static constexpr char kNumberBadge[] = "pic_pick2.png";
    static constexpr char kCheckBadge[] = "pic_pick.png";

    explicit QVSAssetsPickerImageView(const qvs::Rect& frame);

    // Hides (or shows) the veil and the badge together.
    void selectBtnHidden(bool hidden);
    // Shows both; style 0 writes the number on the badge, the others show a check mark.
    void setSelectedIndex(long number, long type);

    const std::shared_ptr<qvs::View>& bgView() const { return bgView_; }
    const std::shared_ptr<qvs::Button>& selectBtn() const { return selectBtn_; }

private:
    std::shared_ptr<qvs::View> bgView_;
    std::shared_ptr<qvs::Button> selectBtn_;
};
