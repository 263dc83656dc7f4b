#pragma once
// A row of the mine tab's menu and of the settings list. A normal row shows an icon, a title,
// an arrow and optionally an unread badge, a "有新版" tag and a right-aligned value; it is drawn
// from a QVSMineMainViewCellBean. A user row shows the signed-in account (round avatar, name
// with sex and account-kind icons, level line) from a QVSUserInfoBean; its height follows
// its content.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"

namespace qvs {
class Button;
class ImageView;
class Label;
class Layer;
class View;
}  // namespace qvs

class VexRichLabel;
class QVSMineMainViewCellBean;
class QVSUserInfoBean;

class QVSMineMainViewCell : public QVSAutoFitTableViewCell {
public:
    static constexpr double kNormalHeight = 48;
    static constexpr double kUserHeight = 86;
    static constexpr std::uint32_t kLineColor = 0xc8c7cc;
    static constexpr std::uint32_t kBadgeColor = 0xff5a5a;
    static constexpr std::uint32_t kZeroSizeColor = 0xc8c8c8;
    static constexpr std::uint32_t kLevelColor = 0xa0a0a0;
    static constexpr char kArrowPicture[] = "arrows.png";
    static constexpr char kAvatarPlaceholder[] = "user_pic_s.png";
    static constexpr char kUpdateText[] = "有新版";
    static constexpr char kZeroSize[] = "0KB";
    static constexpr long kMaxShownCount = 99;
    static constexpr double kTitleX = 50;
    static constexpr double kSettingTitleX = 16;

    static std::shared_ptr<QVSMineMainViewCell> initNormalTypeWithReuseIdentifier(const std::string& reuseIdentifier);
    static std::shared_ptr<QVSMineMainViewCell> initUserTypeWithReuseIdentifier(const std::string& reuseIdentifier);

    QVSMineMainViewCell(bool normalType, std::string reuseIdentifier);
    ~QVSMineMainViewCell() override;

    // `data`: std::shared_ptr<QVSMineMainViewCellBean> or std::shared_ptr<QVSUserInfoBean>; any
    // other value changes nothing.
    void refreshCell(const std::any& data, long row);
    // 48 for a normal row; a user row draws the model and answers its height.
    double calculateCellHeight(const std::any& data, long row) override;

    void isShowTopLine(bool show);
    // true: the bottom line spans the width; false: it starts at the title (a user row keeps
    // the full width). It is never hidden.
    void isShowUnderLine(bool fullWidth);
    void setMessageCount(bool hidden, const std::string& message);
    // The settings list has no icons: the title moves to x 16.
    void setSettingStyle();

    // A doctor's row shows where the doctor works and the doctor's title, which the signed-in
    // user's record lacks; the mine tab hands them over from the profile it fetched. Blank or
    // missing parts are left out.
    void setDoctorPlace(std::optional<std::string> hospitalName, std::optional<std::string> title);
    // "<hospital>，<title>" from what was handed over.
    std::string doctorLine() const;

    bool isNormalType = false;
    std::shared_ptr<qvs::Layer> topLineLayer;
    std::shared_ptr<qvs::Layer> underLineLayer;
    std::shared_ptr<qvs::Button> enterButton;
    std::shared_ptr<qvs::ImageView> iconImgView;
    std::shared_ptr<qvs::Label> titleLabel;
    std::shared_ptr<qvs::View> messageBgLayer;
    std::shared_ptr<qvs::Label> messageNumLabel;
    std::shared_ptr<qvs::View> updateBgLayer;
    std::shared_ptr<qvs::Label> updateLabel;
    std::shared_ptr<qvs::Label> capacityLabel;
    std::shared_ptr<qvs::ImageView> userHeadImgView;
    std::shared_ptr<VexRichLabel> userNameLabel;
    std::shared_ptr<qvs::Label> userDetailLabel;

    // The height the last drawn user row needs.
    double cellHeight() const { return cellHeight_; }

private:
    void buildNormalRow(double width);
    void buildUserRow(double width);
    void refreshNormal(QVSMineMainViewCellBean& model);
    void refreshUser(const QVSUserInfoBean& user);
    double hairline() const;

    double cellHeight_ = kNormalHeight;
    std::optional<std::string> doctorHospital_;
    std::optional<std::string> doctorTitle_;
};
