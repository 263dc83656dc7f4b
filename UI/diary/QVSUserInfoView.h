#pragma once
// The small header block on top of diary and community cells, in four layouts chosen at
// creation: 0 the author line of a diary card (avatar, name with badges, level line, item
// icon), 2 the author line of a record, post or floor (a floor text instead of the icon),
// 1 the title block of a diary record (title, today's pain with five pain icons, item icon),
// 3 the title block of a post (title with pinned and recommended marks).
//
// Cells fill it from a dictionary of the QVSUserInfo* keys, so that one view shows records,
// posts, comments and records still being sent; after a refresh the view's own height is what
// the cell must reserve for it.

#include <array>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/view/View.h"

namespace qvs {
class ImageView;
class Label;
class Layer;
class GestureRecognizer;
}  // namespace qvs
class VexRichLabel;

// Keys of the dictionary given to refreshView(); every one optional.
inline constexpr char QVSUserInfoHeader[] = "QVSUserInfoHeader";        // avatar address
inline constexpr char QVSUserInfoUserName[] = "QVSUserInfoUserName";    // nickname
inline constexpr char QVSUserInfoRenzhen[] = "QVSUserInfoRenzhen";      // approval badge 1, 2, 3
inline constexpr char QVSUserInfoOneFloor[] = "QVSUserInfoOneFloor";    // author owns the diary or post
inline constexpr char QVSUserInfoAge[] = "QVSUserInfoAge";              // birth date, seconds since 1970
inline constexpr char QVSUserInfoLocation[] = "QVSUserInfoLocation";    // place text
inline constexpr char QVSUserInfoLevel[] = "QVSUserInfoLevel";          // level markup with icons
inline constexpr char QVSUserInfoFloor[] = "QVSUserInfoFloor";          // floor text ("1楼")
inline constexpr char QVSUserInfoPosition[] = "QVSUserInfoPosition";    // operation-item id
inline constexpr char QVSUserInfoTitle[] = "QVSUserInfoTitle";          // title text
inline constexpr char QVSUserInfoDeepCount[] = "QVSUserInfoDeepCount";  // pain level 1 to 5
inline constexpr char QVSUserInfoIsTop[] = "QVSUserInfoIsTop";          // post pinned
inline constexpr char QVSUserInfoIsGood[] = "QVSUserInfoIsGood";        // post recommended

class QVSUserInfoViewDelegate {
public:
    virtual ~QVSUserInfoViewDelegate() = default;
    // The operation-item icon was tapped.
    virtual void topItemClick() = 0;
};

class QVSUserInfoView : public qvs::View {
public:
    enum Type : long { DiaryAuthor = 0, RecordTitle = 1, FloorAuthor = 2, PostTitle = 3 };

    static constexpr int kPainCount = 5;
    static constexpr char kPainPicture[] = "pain.png";
    static constexpr char kPainLitPicture[] = "pain_c.png";
    static constexpr char kAvatarPlaceholder[] = "user_pic_l.png";
    static constexpr char kGoodPicture[] = "best_icon.png";
    static constexpr char kTopPicture[] = "top_icon.png";
    // "icon_%d" with the item's position 0 to 10.
    static constexpr char kItemIconPrefix[] = "icon_";
    // "今日%@"
    static constexpr char kTodayPrefix[] = "今日";
    static const std::array<std::string, kPainCount>& painTexts();

    // A plain view: no subviews, no background, no pain texts.
    explicit QVSUserInfoView(const qvs::Rect& frame);
    // The subviews of the type; any other type gives a white view with only the pain texts.
    QVSUserInfoView(const qvs::Rect& frame, long type);
    ~QVSUserInfoView() override;

    // Fills and lays out the subviews of the type from the keys and sets the view's height.
    // A type other than the one of creation finds its subviews missing and leaves them alone.
    void refreshView(long type, const nlohmann::json& info);
    // The item icon "icon_%d" of the operation item's position (0 for an unknown id).
    void setBodyPosition(long itemId);
    // The subview holding the key's value (avatar, name, age, place, level); null otherwise.
    std::shared_ptr<qvs::View> getSubView(const std::string& key) const;
    // Moves the subview of the key (avatar, name, age, place, level or item icon).
    void setViewFrame(const std::string& key, const qvs::Rect& frame);
    void setHeaderRadius(double radius);

    QVSUserInfoViewDelegate* delegate = nullptr;  // not owned

    // Parts, for the owning cells and for tests; null when the type has none.
    const std::shared_ptr<qvs::View>& headerBackgroundView() const { return headerBackgroundView_; }
    const std::shared_ptr<qvs::ImageView>& userHeaderView() const { return userHeaderView_; }
    const std::shared_ptr<VexRichLabel>& userNameLabel() const { return userNameLabel_; }
    const std::shared_ptr<qvs::Label>& ageLabel() const { return ageLabel_; }
    const std::shared_ptr<qvs::Label>& locationLabel() const { return locationLabel_; }
    const std::shared_ptr<VexRichLabel>& levelLabel() const { return levelLabel_; }
    const std::shared_ptr<qvs::Label>& floorLabel() const { return floorLabel_; }
    const std::shared_ptr<qvs::ImageView>& positionView() const { return positionView_; }
    const std::shared_ptr<qvs::Layer>& underline() const { return underline_; }
    const std::shared_ptr<qvs::View>& titleBackgroundView() const { return titleBackgroundView_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::array<std::shared_ptr<qvs::Layer>, kPainCount>& descriptionViews() const { return descriptionViews_; }
    const std::shared_ptr<qvs::Layer>& topLayer() const { return topLayer_; }
    const std::shared_ptr<qvs::Layer>& goodLayer() const { return goodLayer_; }
    bool hasPainTexts() const { return hasPainTexts_; }
    long type() const { return type_; }

    // The name markup of a dictionary: the nickname (escaped) with the badge and owner icons.
    static std::string nameMarkup(const nlohmann::json& info);
    // Index of the lit pain icons' last one for a level: -1 for 0 (none lit), level - 1 for 1 to
    // 5, 0 for anything else.
    static int painIndex(long level);

private:
    void buildAuthorLine(long type);
    void buildRecordTitle();
    void buildPostTitle();
    std::shared_ptr<qvs::ImageView> makePositionView(const qvs::Rect& frame);
    void refreshAuthorLine(long type, const nlohmann::json& info);
    void refreshRecordTitle(const nlohmann::json& info);
    void refreshPostTitle(const nlohmann::json& info);
    void iconTapped(qvs::GestureRecognizer& recognizer);

    long type_ = -1;
    bool hasPainTexts_ = false;
    double createdWidth_ = 0;
    std::shared_ptr<qvs::View> headerBackgroundView_;
    std::shared_ptr<qvs::ImageView> userHeaderView_;
    std::shared_ptr<VexRichLabel> userNameLabel_;
    std::shared_ptr<qvs::Label> ageLabel_;
    std::shared_ptr<qvs::Label> locationLabel_;
    std::shared_ptr<VexRichLabel> levelLabel_;
    std::shared_ptr<qvs::Label> floorLabel_;
    std::shared_ptr<qvs::ImageView> positionView_;
    std::shared_ptr<qvs::Layer> underline_;
    std::shared_ptr<qvs::View> titleBackgroundView_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Label> descriptionLabel_;
    std::array<std::shared_ptr<qvs::Layer>, kPainCount> descriptionViews_;
    std::shared_ptr<qvs::Layer> topLayer_;
    std::shared_ptr<qvs::Layer> goodLayer_;
};
