#pragma once
// One diary of a list as a card: the author line (diary tab), the series title with the number
// of records, a strip of the latest record's photos, its summary (rich text, five lines at most),
// the photos from before the operation, the like, comment and view counters, and an 8-point gap.
// Sizing and display share one layout: calculateCellHeight() lays the card out for the bean and
// answers its height; refreshCell() uses it and fills the rest. Taps go to the delegate.
//
// Types: 0 with the author line (the diary tab), 1 with a section header on row 0 (personal
// pages), 2 plain (the other lists).

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/QVSPhotoView.h"
#include "UI/basicUI/VexEmojiLabelDelegate.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "UI/diary/QVSUserInfoView.h"
#include "business/community/QVSPicBean.h"

namespace qvs {
class Label;
class View;
class GestureRecognizer;
}  // namespace qvs
class QVSLiveBean;
class QVSTableViewCellHeader;
class VexRichLabel;
class QVSLiveCell;

class QVSLiveCellDelegate {
public:
    virtual ~QVSLiveCellDelegate() = default;
    // A photo of either strip: its big and small addresses, the strip's views, the tapped index.
    virtual void QVSLiveCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls,
                                     const QVSImageViews& imageViews, int index) = 0;
    // A counter: 0 like (after the like handling), 1 comment, 2 browse.
    virtual void QVSLiveCellButtonOnClick(QVSLiveCell& cell, long button) = 0;
    virtual void QVSLiveCellUserHeaderClick(QVSLiveCell& cell) = 0;
    // A link of the summary with its type and address as written, or a tap elsewhere on the
    // summary (type -1, no link).
    virtual void QVSLiveCellClick(QVSLiveCell& cell, long type, const std::optional<std::string>& link) = 0;
    // The like counter changed the like state: true now liked.
    virtual void QVSLiveCellLike(QVSLiveCell& cell, bool status) = 0;
    virtual void QVSLiveCellTopItemClick(QVSLiveCell& cell) = 0;
};

class QVSLiveCell : public QVSAutoFitTableViewCell,
                    public VexEmojiLabelDelegate,
                    public QVSBottomButtonViewDelegate,
                    public QVSPhotoViewDelegate,
                    public QVSUserInfoViewDelegate {
public:
    enum CardType : long { TabCard = 0, PersonCard = 1, PlainCard = 2 };

    static constexpr double kGap = 8;
    static constexpr char kGapPicture[] = "index_background.png";
    static constexpr char kBeforeText[] = "术前";
    static constexpr char kSummaryColor[] = "#585858";
    static constexpr char kCountColor[] = "#a0a0a0";
    static constexpr int kSummaryLines = 5;
    static constexpr double kPlainTitleY = 23;
    static constexpr double kHeaderTitleY = 77;

    QVSLiveCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type = TabCard);
    ~QVSLiveCell() override;

    // Lays the card out for the bean (a std::shared_ptr<QVSLiveBean>) and answers its height.
    double calculateCellHeight(const std::any& data, long row) override;
    double calculateCellHeight(const std::shared_ptr<QVSLiveBean>& bean, long row);
    // Lays the card out and fills it.
    void refreshCell(const std::shared_ptr<QVSLiveBean>& bean, long row);
    // "共%d篇"
    static std::string pageCountText(long count);

    QVSLiveCellDelegate* delegate = nullptr;  // not owned
    // Type 1 only: the section header of row 0.
    std::shared_ptr<QVSTableViewCellHeader> cellHeader;

    long type() const { return type_; }
    const std::shared_ptr<QVSLiveBean>& livebean() const { return livebean_; }
    const std::shared_ptr<QVSUserInfoView>& userInfoView() const { return userInfoView_; }
    const std::shared_ptr<qvs::View>& cellLayer() const { return cellLayer_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Label>& pageLable() const { return pageLable_; }
    const std::shared_ptr<QVSPhotoView>& operationAfterView() const { return operationAfterView_; }
    const std::shared_ptr<VexRichLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<qvs::Label>& operationBeforeLabel() const { return operationBeforeLabel_; }
    const std::shared_ptr<QVSPhotoView>& operationBeforeView() const { return operationBeforeView_; }
    const std::shared_ptr<QVSBottomButtonView>& bottomView() const { return bottomView_; }

    // The author line's dictionary of a bean (the QVSUserInfo* keys).
    static nlohmann::json userInfoDictionary(const QVSLiveBean& bean);
    // The counter bar's dictionary of a bean.
    static nlohmann::json counterDictionary(const QVSLiveBean& bean);

    // VexEmojiLabelDelegate
    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel& label) override;
    // QVSBottomButtonViewDelegate
    void QVSBottomButtonViewOnClickFromButtonType(long type) override;
    // QVSPhotoViewDelegate
    void QVSPhotoViewOnTapFromImgViews(QVSPhotoView& photoView, const QVSImageViews& imgViews, int index) override;
    // QVSUserInfoViewDelegate
    void topItemClick() override;

private:
    void initSubviews();
    void headerClick(qvs::GestureRecognizer& recognizer);
    void placeTitle(double y);
    // Toggles the bean's like; false when the tap is to be dropped.
    bool toggleLike();

    long type_;
    std::shared_ptr<QVSLiveBean> livebean_;
    std::shared_ptr<QVSUserInfoView> userInfoView_;
    std::shared_ptr<qvs::View> cellLayer_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Label> pageLable_;
    std::shared_ptr<QVSPhotoView> operationAfterView_;
    std::shared_ptr<VexRichLabel> contentLabel_;
    std::shared_ptr<qvs::Label> operationBeforeLabel_;
    std::shared_ptr<QVSPhotoView> operationBeforeView_;
    std::shared_ptr<QVSBottomButtonView> bottomView_;
};
