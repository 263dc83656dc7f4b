#pragma once
// One doctor of a hospital, white: round avatar, name, position at the right, and "擅长" with the
// doctor's operation items as links beside it. Its height follows the links; a tapped link goes
// to the delegate as an item id and name.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "UI/basicUI/VexEmojiLabelDelegate.h"
#include "platform/ui/view/View.h"

namespace qvs {
class ImageView;
class Label;
class Layer;
}  // namespace qvs

class QVSDoctorBean;
class QVSPersonPageDoctorViewDelegate;
class VexRichLabel;

class QVSPersonPageDoctorView : public qvs::View, public VexEmojiLabelDelegate {
public:
    static constexpr double kAvatarSize = 57;
    static constexpr double kBottomSpace = 18;
    static constexpr std::uint32_t kTitleColor = 0xa0a0a0;
    static constexpr std::uint32_t kGoodAtColor = 0x585858;
    static constexpr std::uint32_t kItemColor = 0xff9728;
    static constexpr std::uint32_t kLineColor = 0xe6e6e6;
    static constexpr char kGoodAtText[] = "擅长";
    static constexpr char kAvatarPlaceholder[] = "profile_use.png";

    explicit QVSPersonPageDoctorView(const qvs::Rect& frame);
    ~QVSPersonPageDoctorView() override;

    // Fills the view from the record and sets its height: the links' bottom plus 18 points.
    void refreshData(const std::shared_ptr<QVSDoctorBean>& doctor, bool isLastRow);
    void removeUnderLine();

    // The item of a link as the label delivers it ("'itembean:12,眼部'"); {0, ""} for another shape.
    static std::pair<long long, std::string> itemOfLink(const std::string& link);

    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel&) override {}

    QVSPersonPageDoctorViewDelegate* delegate = nullptr;

    const std::shared_ptr<qvs::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<qvs::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Label>& goodAtLabel() const { return goodAtLabel_; }
    const std::shared_ptr<VexRichLabel>& itemsLabel() const { return itemsLabel_; }
    // Null once removed.
    const std::shared_ptr<qvs::Layer>& underLine() const { return underLine_; }

private:
    std::shared_ptr<qvs::ImageView> headImageView_;
    std::shared_ptr<qvs::Label> nameLabel_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Label> goodAtLabel_;
    std::shared_ptr<VexRichLabel> itemsLabel_;
    std::shared_ptr<qvs::Layer> underLine_;
};
