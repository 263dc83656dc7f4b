#pragma once
// The head of a personal page, 317 points high: the avatar over a background picture, a badge
// under it, the name and sex (users and doctors), the level icons with "Lv." and the points
// (users), the introduction (hospitals and doctors) and a row of tappable counters. Its look is
// fixed by the account kind it is made with; refreshData() sets everything that kind shows from
// one dictionary of the QVSUserInfoHeader* keys. It never talks to the server.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/graphics/Image.h"
#include "platform/ui/view/View.h"

namespace qvs {
class ImageView;
class Label;
class Layer;
}  // namespace qvs
class VexRichLabel;

// Keys of the dictionary refreshData() reads; each value is its own name.
inline constexpr char QVSUserInfoHeaderUrl[] = "QVSUserInfoHeaderUrl";
inline constexpr char QVSUserInfoHeaderUsername[] = "QVSUserInfoHeaderUsername";
inline constexpr char QVSUserInfoHeaderSex[] = "QVSUserInfoHeaderSex";
inline constexpr char QVSUserInfoHeaderIsSuperman[] = "QVSUserInfoHeaderIsSuperman";
inline constexpr char QVSUserInfoHeaderLevel[] = "QVSUserInfoHeaderLevel";
inline constexpr char QVSUserInfoHeaderGold[] = "QVSUserInfoHeaderGold";
inline constexpr char QVSUserInfoHeaderLive[] = "QVSUserInfoHeaderLive";
inline constexpr char QVSUserInfoHeaderDiscuss[] = "QVSUserInfoHeaderDiscuss";
inline constexpr char QVSUserInfoHeaderDoctor[] = "QVSUserInfoHeaderDoctor";
inline constexpr char QVSUserInfoHeaderInfo[] = "QVSUserInfoHeaderInfo";
inline constexpr char QVSUserInfoHeaderLevelDic[] = "QVSUserInfoHeaderLevelDic";

class QVSUserInfoHeaderViewDelegate {
public:
    virtual ~QVSUserInfoHeaderViewDelegate() = default;
    // A single tap on the avatar, with the picture it shows.
    virtual void QVSUserInfoHeaderViewUserHeaderClick(const qvs::ImagePtr& image) = 0;
    // A counter: 0 diaries or cases, 1 posts, 2 doctors.
    virtual void QVSUserInfoHeaderViewLabelClick(long index) = 0;
};

class QVSUserInfoHeaderView : public qvs::View {
public:
    enum Kind : long { User = 1, Hospital = 2, Doctor = 3 };

    static constexpr double kHeight = 317;
    static constexpr double kAvatarSize = 89;
    static constexpr double kAvatarY = 84;
    static constexpr double kBackgroundRise = 60;
    static constexpr double kBlurRadius = 18;
    static constexpr double kVeilOpacity = 0.1;
    static constexpr double kLevelIconSize = 15;
    static constexpr double kLevelCentreX = 57;
    static constexpr double kCounterY = 260;
    static constexpr char kDoctorBackground[] = "doctor_profile_backgourd.png";
    static constexpr char kHospitalBackground[] = "hospital_profile_backgourd.png";
    static constexpr char kUserBackground[] = "profile_use.png";
    static constexpr char kAvatarPicture[] = "profile_use.png";
    static constexpr char kAvatarPlaceholder[] = "user_pic_l.png";
    static constexpr char kGoldPicture[] = "gold_meifen.png";
    static constexpr char kFemalePicture[] = "female.png";
    static constexpr char kMalePicture[] = "male.png";
    static constexpr char kMadeBadgeText[] = "Quvessa达人";
    static constexpr char kMadeBadgeColor[] = "#ff9b8e";
    static constexpr char kHospitalBadgeText[] = "认证医院";
    static constexpr char kHospitalBadgeColor[] = "#84c355";
    static constexpr char kDoctorBadgeText[] = "认证医生";
    static constexpr char kDoctorBadgeColor[] = "#76b3f6";

    QVSUserInfoHeaderView(const qvs::Rect& frame, long type, QVSUserInfoHeaderViewDelegate* delegate);
    ~QVSUserInfoHeaderView() override;

    void refreshData(const nlohmann::json& dic);
    // The strip under the counters, as high as the page's bar, drawn opaque at scale 1 and cut
    // to the view: what the page shows behind its back button once the header is under it.
    qvs::ImagePtr getBackgroundClipImage() const;

    // The picture, text and colour of a user's badge kind 1 to 3; false for any other kind.
    struct Badge {
        const char* icon;
        const char* text;
        const char* color;
    };
    static bool badgeOfKind(long kind, Badge& badge);

    QVSUserInfoHeaderViewDelegate* delegate = nullptr;  // not owned

    long userType() const { return userType_; }
    const std::shared_ptr<qvs::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<qvs::ImageView>& blurView() const { return blurView_; }
    const std::shared_ptr<qvs::View>& maskView() const { return maskView_; }
    const std::shared_ptr<qvs::ImageView>& userHeaderView() const { return userHeaderView_; }
    const std::shared_ptr<qvs::Label>& supermanTips() const { return supermanTips_; }
    const std::shared_ptr<qvs::ImageView>& renzhenView() const { return renzhenView_; }
    const std::shared_ptr<qvs::Label>& usernameLabel() const { return usernameLabel_; }
    const std::shared_ptr<qvs::Layer>& sexLayer() const { return sexLayer_; }
    const std::shared_ptr<qvs::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<VexRichLabel>& levelString() const { return levelString_; }
    const std::shared_ptr<qvs::Label>& levelLabel() const { return levelLabel_; }
    const std::shared_ptr<qvs::Layer>& goldLayer() const { return goldLayer_; }
    const std::shared_ptr<qvs::Label>& goldLabel() const { return goldLabel_; }
    const std::shared_ptr<qvs::Label>& liveLabel() const { return liveLabel_; }
    const std::shared_ptr<qvs::Label>& discussLabel() const { return discussLabel_; }
    const std::shared_ptr<qvs::Label>& doctorLabel() const { return doctorLabel_; }
    const std::shared_ptr<qvs::Layer>& line1() const { return line1_; }
    const std::shared_ptr<qvs::Layer>& line2() const { return line2_; }

private:
    void buildAvatar(double width);
    void buildBadge(double width);
    void buildUserParts(double width);
    void buildNameParts(double width);
    void buildCounters(double width);
    std::shared_ptr<qvs::Label> counter(const qvs::Rect& frame, long index);
    std::shared_ptr<qvs::Layer> whiteLine(double x);
    // The loaded avatar, blurred and veiled, as the background of a user's header.
    void showAvatarBackground(const qvs::ImagePtr& image);
    void fillBadge(long kind);
    void fillLevel(const nlohmann::json& dic);
    void fillName(const nlohmann::json& dic);

    long userType_;
    std::shared_ptr<qvs::ImageView> backgroundView_;
    std::shared_ptr<qvs::ImageView> blurView_;
    std::shared_ptr<qvs::View> maskView_;
    std::shared_ptr<qvs::ImageView> userHeaderView_;
    std::shared_ptr<qvs::Label> supermanTips_;
    std::shared_ptr<qvs::ImageView> renzhenView_;
    std::shared_ptr<qvs::Label> usernameLabel_;
    std::shared_ptr<qvs::Layer> sexLayer_;
    std::shared_ptr<qvs::Label> infoLabel_;
    std::shared_ptr<VexRichLabel> levelString_;
    std::shared_ptr<qvs::Label> levelLabel_;
    std::shared_ptr<qvs::Layer> goldLayer_;
    std::shared_ptr<qvs::Label> goldLabel_;
    std::shared_ptr<qvs::Label> liveLabel_;
    std::shared_ptr<qvs::Label> discussLabel_;
    std::shared_ptr<qvs::Label> doctorLabel_;
    std::shared_ptr<qvs::Layer> line1_;
    std::shared_ptr<qvs::Layer> line2_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
