/*
 * Declares the screen's fixed texts, pictures and colours, its two button actions and read access
 * to the views it builds. The views are made in viewDidLoad, so the accessors return null pointers
 * before that.
 */
#pragma once
// The settings' "about" screen: logo, slogan, the version text, a link to the user agreement
// and an update button that asks the server's version check.

#include <memory>
#include <string>

#include "UI/basicUI/QVSBasicViewController.h"

namespace qvs {
// Forward declarations are enough here, because the class only holds shared pointers to these
// types.
class ImageView;
class Label;
}  // namespace qvs

class QVSAboutViewController : public QVSBasicViewController {
public:
    static constexpr char kTitle[] = "关于Quvessa";
    static constexpr char kAgreementText[] = "用户协议";
    static constexpr char kUpdateText[] = "检查更新";
    static constexpr char kLatestText[] = "已经更新到最新版本";
    // Both formats must keep exactly one %s, which is filled with a version string.
    static constexpr char kNewVersionFormat[] = "发现新版本%s";
    static constexpr char kCheckFailedText[] = "检查更新失败";
    static constexpr char kVersionFormat[] = "当前版本 %s";
    // Shown on the screen and also compared with the server's answer, so changing it affects both.
    static constexpr char kVersion[] = "1.0.0";
    static constexpr char kLogoPicture[] = "Quvessa_logo.png";
    static constexpr char kSloganPicture[] = "qvs_title0.png";
    static constexpr char kFunnyPicture[] = "funny_icon.png";
    static constexpr char kUpdateColor[] = "#f7a442";
    static constexpr char kVersionColor[] = "#787878";

    void viewDidLoad() override;
    // Opens the agreement screen; it is connected to the button on the bar's right side.
    void leftButtonOnClick(qvs::View& sender);
    void updateButtonOnClick();

    // Dotted numbers compared part by part ("1.0.10" > "1.0.9"); a missing part counts as 0.
    static bool isNewerVersion(const std::string& candidate, const std::string& current);

    const std::shared_ptr<qvs::ImageView>& iconImgView() const { return iconImgView_; }
    const std::shared_ptr<qvs::ImageView>& sloganImgView() const { return sloganImgView_; }
    const std::shared_ptr<qvs::ImageView>& tipImgView() const { return tipImgView_; }
    const std::shared_ptr<qvs::Button>& updateButton() const { return updateButton_; }
    const std::shared_ptr<qvs::Label>& versionLabel() const { return versionLabel_; }

private:
    // Shows the text in a window; does nothing when neither the application nor the screen has
    // one.
    void showAboutToast(const std::string& text);

    std::shared_ptr<qvs::ImageView> iconImgView_;
    std::shared_ptr<qvs::ImageView> sloganImgView_;
    std::shared_ptr<qvs::ImageView> tipImgView_;
    std::shared_ptr<qvs::Button> updateButton_;
    std::shared_ptr<qvs::Label> versionLabel_;
};
