#pragma once
// The head of a detail page: the diary record (or, in post mode, the community post) above its
// floors of comments. Record mode: author line; title block with title, pain and item icon;
// the text; the pictures; date and "举报"; the section "手术信息" with the operation info card
// and the photos before the operation; the days grid and the doctor's comment box (never
// filled here); "回帖" when there are comments. Post mode: author line; title block with the
// pinned and recommended marks; text; pictures (also local ones of a post being sent); date
// with "删除" for the author's own post or "举报"; "回帖".
//
// It lays itself out from the record-info dictionary its conversions make from a bean, and
// then has the height of the header. Every tap goes to its delegate, the page.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSPhotoView.h"
#include "UI/diary/QVSLiveDetailInfo.h"
#include "UI/diary/QVSOperationDaysView.h"
#include "UI/diary/QVSOprCommentView.h"
#include "UI/diary/QVSUserInfoView.h"
#include "platform/ui/controls/HtmlLabel.h"
#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class Label;
}  // namespace qvs

class QVSDiscussBean;
class QVSLiveDetailBean;
class QVSLiveDetailMainCell;
class QVSLivePostBean;
class QVSOperationInfoView;
class QVSTagView;

// What the head reports; a delegate overrides what it answers.
class QVSLiveDetailMainCellDelegate : public QVSOperationDaysViewDelegate {
public:
    void QVSOperationDaysViewSelectIndex(long) override {}
    void QVSOperationDaysViewTitleOnClick() override {}
    virtual void QVSLiveDetailMainCellUserInfoOnTap() {}
    // 2 hospital, 3 doctor.
    virtual void QVSLiveDetailMainCellOprInfoOnTap(long) {}
    virtual void QVSiveDetailMainCellTopItemClick() {}
    virtual void QVSLiveDetailMainCellContentImgOnTap(QVSLiveDetailMainCell&, const QVSImageViews&, long) {}
    // Type 0 for a link of the text; a picture description's link keeps its own type.
    virtual void QVSLiveDetailMainCellDidSelectLink(QVSLiveDetailMainCell&, const std::string&, long) {}
    virtual void QVSLiveDetailMainCellReportButtonOnClick() {}
    virtual void QVSLiveDetailMainCellOprImgOnTap(QVSLiveDetailMainCell&, const QVSImageViews&, long) {}
    virtual void QVSLiveDetailMainCellExpandOnClick(QVSLiveDetailMainCell&) {}
    virtual void QVSLiveDetailMainCellDoctorInfoOnClick() {}
    virtual void QVSLiveDetailMainCellDeleteButtonOnClick() {}
};

class QVSLiveDetailMainCell : public qvs::View,
                              public QVSUserInfoViewDelegate,
                              public QVSPhotoViewDelegate,
                              public qvs::HtmlLabelDelegate,
                              public QVSOprCommentViewReceiver {
public:
    static constexpr char kOperationTitle[] = "手术信息";
    static constexpr char kBeforeTitle[] = "术前";
    static constexpr char kReplyTitle[] = "回帖";
    static constexpr char kDeleteTitle[] = "删除";
    static constexpr char kReportTitle[] = "举报";
    static constexpr char kExpandSelector[] = "QVSOprCommentViewExpandButtonOnClick:";
    static constexpr char kDoctorSelector[] = "QVSOprCommentViewDoctorViewOnTap:";
    static constexpr char kLinkColor[] = "#fb7c6b";

    // Record mode and post mode.
    static std::shared_ptr<QVSLiveDetailMainCell> initWithFrame(const qvs::Rect& frame);
    static std::shared_ptr<QVSLiveDetailMainCell> initDiscussWithFrame(const qvs::Rect& frame);
    ~QVSLiveDetailMainCell() override;

    // Converts the bean and lays the head out from it; null does nothing. A composed record
    // being sent may get its creation time.
    void refreshData(const std::shared_ptr<QVSLiveDetailBean>& bean);
    void refreshData(const std::shared_ptr<QVSDiscussBean>& bean);
    void refreshData(const std::shared_ptr<QVSLivePostBean>& bean);
    // Lays the head out and takes the height.
    void refreshCell(const QVSLiveDetailInfo& info, long row);
    double calculateCellHeight(const QVSLiveDetailInfo& info, long row);
    // Shows or hides "回帖" and resizes the head without a new layout.
    void setHasRelpyStatus(bool hasReply);
    void setSendingPics(std::vector<qvs::ImagePtr> pictures) { sendingPics = std::move(pictures); }

    std::vector<qvs::ImagePtr> sendingPics;
    bool isExpand = false;
    QVSLiveDetailMainCellDelegate* delegate = nullptr;  // not owned

    bool isDiscuss() const { return isDiscuss_; }
    bool hasComment() const { return bHasComment_; }
    const std::shared_ptr<QVSOprCommentView>& oprCommentView() const { return oprCommentView_; }
    const std::shared_ptr<QVSOperationDaysView>& daysView() const { return daysView_; }
    const std::shared_ptr<QVSUserInfoView>& hostUserInfoView() const { return hostUserInfoView_; }
    const std::shared_ptr<QVSUserInfoView>& userInfoView() const { return userInfoView_; }
    const std::shared_ptr<qvs::View>& hostPostView() const { return hostPostView_; }
    const std::shared_ptr<qvs::HtmlLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<QVSPhotoView>& photoView() const { return photoView_; }
    const std::shared_ptr<qvs::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<qvs::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<qvs::Button>& reportButton() const { return reportButton_; }
    const std::shared_ptr<qvs::View>& opeartionView() const { return opeartionView_; }
    const std::shared_ptr<QVSOperationInfoView>& oprInfoView() const { return oprInfoView_; }
    const std::shared_ptr<qvs::Label>& beforeLabel() const { return beforeLabel_; }
    const std::shared_ptr<QVSPhotoView>& oprPhotoView() const { return oprPhotoView_; }
    const std::shared_ptr<qvs::Label>& replyLabel() const { return replyLabel_; }

    // ---- Delegates ----
    void topItemClick() override;
    void QVSPhotoViewOnTapFromImgViews(QVSPhotoView& photoView, const QVSImageViews& imgViews, int index) override;
    void QVSPhotoViewRichTextClick(const std::string& link, int type) override;
    std::shared_ptr<qvs::View> viewForLink(qvs::HtmlLabel& label, const qvs::HtmlLink& link, const qvs::Rect& frame) override;
    bool respondsToSelector(std::string_view selector) const override;
    void performSelector(std::string_view selector, qvs::Button* sender) override;

private:
    QVSLiveDetailMainCell(const qvs::Rect& frame, bool discuss);
    void build();
    double layoutPost(const QVSLiveDetailInfo& info);
    void applyConversion(const QVSLiveDetailInfo& info);
    void setOwnHeight(double height);
    void replacePhotoView(std::shared_ptr<QVSPhotoView> photoView);

    bool isDiscuss_;
    bool bHasComment_ = false;
    double width_;
    std::shared_ptr<qvs::View> backgroundLayer_;
    std::shared_ptr<QVSUserInfoView> hostUserInfoView_;
    std::shared_ptr<qvs::View> hostPostView_;
    std::shared_ptr<QVSUserInfoView> userInfoView_;
    std::shared_ptr<qvs::Layer> userInfoUnderLine_;
    std::shared_ptr<qvs::HtmlLabel> contentLabel_;
    std::shared_ptr<QVSPhotoView> photoView_;
    std::shared_ptr<QVSTagView> tagView_;
    std::shared_ptr<qvs::Label> dateLabel_;
    std::shared_ptr<qvs::Button> deleteButton_;
    std::shared_ptr<qvs::Button> reportButton_;
    std::shared_ptr<qvs::View> opeartionView_;
    std::shared_ptr<QVSOperationInfoView> oprInfoView_;
    std::shared_ptr<qvs::Label> beforeLabel_;
    std::shared_ptr<QVSPhotoView> oprPhotoView_;
    double oprPhotoViewHeight_ = 0;
    std::shared_ptr<QVSOprCommentView> oprCommentView_;
    std::shared_ptr<QVSOperationDaysView> daysView_;
    std::shared_ptr<qvs::Label> replyLabel_;
};
