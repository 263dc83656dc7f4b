#pragma once
// Row 0 of a series page: the author's line, the operation title, the operation info card and
// the photos from before the operation. The cell measures itself: refreshCell() lays it out for
// the head and sets its own height, which calculateCellHeight() answers.

#include <any>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/QVSPhotoView.h"
#include "UI/diary/QVSUserInfoView.h"

namespace qvs {
class Label;
class GestureRecognizer;
}  // namespace qvs
class QVSLiveSerieHeadBean;
class QVSOperationInfoView;

class QVSLiveSerieHeadCellDelegate {
public:
    virtual ~QVSLiveSerieHeadCellDelegate() = default;
    // A photo from before the operation: the strip's views and the tapped index.
    virtual void QVSLiveSerieHeadCellOnTapImgVies(const QVSImageViews& imgViews, int index) = 0;
    virtual void QVSLiveSerieHeadCellUserInfoOnTap() = 0;
    // 0 the doctor, 1 the hospital, 2 the operation title.
    virtual void QVSLiveSerieHeadCellOprTitleOnTap(long kind) = 0;
    virtual void QVSLiveSerieHeadCellTopItemClick() = 0;
};

class QVSLiveSerieHeadCell : public QVSAutoFitTableViewCell,
                             public QVSPhotoViewDelegate,
                             public QVSUserInfoViewDelegate {
public:
    enum OprTitleKind : long { Doctor = 0, Hospital = 1, OperationTitle = 2 };

    static constexpr double kTitleWidth = 289.5;
    static constexpr double kTitleGap = 10.5;      // user line to title
    static constexpr double kCardGap = 13;         // title to the operation card
    static constexpr double kCardWidth = 264.5;
    static constexpr double kBeforeGap = 72.5;     // title to the before-photos
    static constexpr double kBottomMargin = 21;
    static constexpr char kBeforeText[] = "术前";
    static constexpr char kBeforeColor[] = "#797979";

    explicit QVSLiveSerieHeadCell(std::string reuseIdentifier = {});
    ~QVSLiveSerieHeadCell() override;

    // Lays the cell out for the head (a std::shared_ptr<QVSLiveSerieHeadBean>) and answers its
    // height; 0 for no head.
    double calculateCellHeight(const std::any& data, long row) override;
    double calculateCellHeight(const std::shared_ptr<QVSLiveSerieHeadBean>& bean, long row);
    // Fills and lays the cell out, setting its own height. The row is not used.
    void refreshCell(const std::shared_ptr<QVSLiveSerieHeadBean>& bean, long row);

    // The title as shown: full-width commas made plain, cut before the first "第".
    static std::string titleText(const std::string& title);
    // The author line's dictionary of a head.
    static nlohmann::json userInfoDictionary(const QVSLiveSerieHeadBean& head);
    // The operation card's dictionary of a head.
    static nlohmann::json operationDictionary(const QVSLiveSerieHeadBean& head);

    QVSLiveSerieHeadCellDelegate* delegate = nullptr;  // not owned

    const std::shared_ptr<QVSUserInfoView>& userInfoView() const { return userInfoView_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Label>& beforeLabel() const { return beforeLabel_; }
    const std::shared_ptr<QVSPhotoView>& photoView() const { return photoView_; }
    const std::shared_ptr<QVSOperationInfoView>& operationInfoView() const { return operationInfoView_; }

    // QVSPhotoViewDelegate
    void QVSPhotoViewOnTapFromImgViews(QVSPhotoView& photoView, const QVSImageViews& imgViews, int index) override;
    // QVSUserInfoViewDelegate
    void topItemClick() override;

private:
    void initSubviews();
    void userInfoTapped(qvs::GestureRecognizer& recognizer);
    void attachOprTap(const std::shared_ptr<qvs::Label>& label, long kind);

    double photoViewWidth_ = 274;
    double photoViewHeight_ = 65;
    std::shared_ptr<QVSUserInfoView> userInfoView_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Label> beforeLabel_;
    std::shared_ptr<QVSPhotoView> photoView_;
    std::shared_ptr<QVSOperationInfoView> operationInfoView_;
};
