#pragma once
// The pair of rounded buttons above the floors of a detail page: "全部楼层" / "只看楼主".
// A second style ("设为私密"/"设为公开" and "分享") reports every tap and keeps its colours.
// A tap on the floors button already selected reports nothing.

#include <memory>

#include "platform/ui/view/View.h"

namespace qvs {
class Label;
class GestureRecognizer;
}  // namespace qvs

class QVSSelectView;

class QVSSelectViewDelgate {
public:
    virtual ~QVSSelectViewDelgate() = default;
    // 0 all floors, 1 the owner's floors; 2 privacy, 3 share (share style).
    virtual void QVSSelectViewDidSelect(QVSSelectView& view, int value) = 0;
};

class QVSSelectView : public qvs::View {
public:
    static constexpr char kAllFloorsText[] = "全部楼层";
    static constexpr char kOwnerOnlyText[] = "只看楼主";
    static constexpr char kMakePrivateText[] = "设为私密";
    static constexpr char kMakePublicText[] = "设为公开";
    static constexpr char kShareText[] = "分享";
    static constexpr char kAllPicture[] = "all.png";
    static constexpr char kLockPicture[] = "lock_icon_white.png";
    static constexpr char kSharePicture[] = "lock_share_white.png";
    static constexpr char kSelectedColor[] = "#ff9d91";
    static constexpr char kUnselectedColor[] = "#ffac94";

    // The floors style.
    explicit QVSSelectView(const qvs::Rect& frame);
    // The share style.
    static std::shared_ptr<QVSSelectView> initWithShareSecretStyle(const qvs::Rect& frame);
    ~QVSSelectView() override;

    void setPrivateStatus(bool isPrivateNow);
    // Left (true) or right button selected.
    void setSelectColorWihtOption(bool left);
    void setSelectSameColor();
    void selectViewOnTap(qvs::View& tapped);

    QVSSelectViewDelgate* delegate = nullptr;  // not owned
    bool isPrivate = false;

    const std::shared_ptr<qvs::View>& allSelectView() const { return allSelectView_; }
    const std::shared_ptr<qvs::View>& onlySelectView() const { return onlySelectView_; }
    const std::shared_ptr<qvs::Label>& secretLabel() const { return secretLabel_; }
    const std::shared_ptr<qvs::Label>& rightLabel() const { return rightLabel_; }
    bool isSelectAll() const { return isSelectAll_; }
    bool isShareSecret() const { return isShareSecret_; }

private:
    QVSSelectView(const qvs::Rect& frame, bool shareStyle);
    void initUserInterface();

    std::shared_ptr<qvs::View> allSelectView_;
    std::shared_ptr<qvs::View> onlySelectView_;
    std::shared_ptr<qvs::Label> secretLabel_;
    std::shared_ptr<qvs::Label> rightLabel_;
    bool isSelectAll_ = true;
    bool isShareSecret_ = false;
};
