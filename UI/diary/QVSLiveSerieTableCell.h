#pragma once
// One day record of a series page on the red timeline: the date bubble with the day after the
// operation, a lock for a private record, the gold coin, and a white card with the record's
// photos, a five-line summary and the counter bar. The row that ends the list carries the tip
// "已到达第一篇 :)" between two grey lines, 24 points below the height it reports (over the start
// of the list's load-more row, which its background covers).

#include <any>
#include <memory>
#include <string>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/QVSPhotoView.h"
#include "UI/basicUI/VexEmojiLabelDelegate.h"
#include "UI/diary/QVSBottomButtonView.h"

namespace qvs {
class Label;
class Layer;
}  // namespace qvs
class QVSLiveSerieBean;
class QVSLiveSerieTableCell;
class VexRichLabel;

class QVSLiveSerieTableCellDelegate {
public:
    virtual ~QVSLiveSerieTableCellDelegate() = default;
    // A photo of the record: the strip's views and the tapped index.
    virtual void QVSLiveSeriTableCellOnTap(QVSLiveSerieTableCell& cell, const QVSImageViews& imgViews, int index) = 0;
    // A counter: 0 like, 1 comment, 2 browse.
    virtual void QVSLiveSeritableCellButtonOnClick(QVSLiveSerieTableCell& cell, long type) = 0;
    // A link of the summary with the rich label's type.
    virtual void QVSLiveSeritableCellDidSelectLink(QVSLiveSerieTableCell& cell, const std::string& link,
                                                   long type) = 0;
    // The like state was toggled: true now liked.
    virtual void QVSLiveSeriTableCellLike(QVSLiveSerieTableCell& cell, bool status) = 0;
};

class QVSLiveSerieTableCell : public QVSAutoFitTableViewCell,
                              public QVSPhotoViewDelegate,
                              public VexEmojiLabelDelegate,
                              public QVSBottomButtonViewDelegate {
public:
    static constexpr double kFirstShift = -3.5;  // the first record sits a little higher
    static constexpr double kTopBarHeight = 25;
    static constexpr double kCardY = 51;
    static constexpr double kTipGap = 24;
    static constexpr char kRedColor[] = "#ff5959";
    static constexpr char kGoldColor[] = "#ff9728";
    static constexpr char kSummaryColor[] = "#585858";
    static constexpr char kTipColor[] = "#a0a0a0";
    static constexpr char kLineColor[] = "#a1a1a1";
    static constexpr char kTipText[] = "已到达第一篇 :)";
    static constexpr char kLockPicture[] = "lock_icon.png";
    static constexpr char kGoldPicture[] = "gold.png";
    static constexpr char kBackgroundPicture[] = "index_background.png";

    enum class Place { Middle, First, Last };

    explicit QVSLiveSerieTableCell(std::string reuseIdentifier = {}, Place place = Place::Middle);
    ~QVSLiveSerieTableCell() override;

    // The first record is also the only one: the cell ends the list too.
    void setIsFirst8Last(bool value) { isFirst8Last_ = value; }
    bool isFirst8Last() const { return isFirst8Last_; }
    bool isFristCell() const { return isFristCell_; }
    bool isLastCell() const { return isLastCell_; }

    // Lays the summary and the end tip out for the record (a std::shared_ptr<QVSLiveSerieBean>)
    // and answers the row height; 0 and no change for no record.
    double calculateCellHeight(const std::any& data, long row) override;
    double calculateCellHeight(const std::shared_ptr<QVSLiveSerieBean>& bean, long row);
    // Fills the cell; nothing for no record.
    void refreshCell(const std::shared_ptr<QVSLiveSerieBean>& bean, long row);

    // "术后第%d天", or "术后当天" without a day.
    static std::string dayText(const QVSLiveSerieBean& bean);

    QVSLiveSerieTableCellDelegate* delegate = nullptr;  // not owned

    const std::shared_ptr<QVSLiveSerieBean>& bean() const { return bean_; }
    long likeNum() const { return likeNum_; }
    const std::shared_ptr<qvs::View>& backgroundLayer() const { return backgroundLayer_; }
    const std::shared_ptr<qvs::Layer>& topRedBar() const { return topRedBar_; }
    const std::shared_ptr<qvs::Layer>& bottomRedBar() const { return bottomRedBar_; }
    const std::shared_ptr<qvs::Layer>& dateBgLayer() const { return dateBgLayer_; }
    const std::shared_ptr<qvs::Layer>& secretLayer() const { return secretLayer_; }
    const std::shared_ptr<qvs::Layer>& goldLayer() const { return goldLayer_; }
    const std::shared_ptr<qvs::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<qvs::Label>& goldLabel() const { return goldLabel_; }
    const std::shared_ptr<qvs::View>& serieContentView() const { return serieContentView_; }
    const std::shared_ptr<QVSPhotoView>& photoView() const { return photoView_; }
    const std::shared_ptr<VexRichLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<QVSBottomButtonView>& bottomButtonView() const { return bottomButtonView_; }
    // Null until the cell first ends the list.
    const std::shared_ptr<qvs::Label>& lastTipLabel() const { return lastTipLabel_; }
    const std::shared_ptr<qvs::Layer>& lineLayer() const { return lineLayer_; }
    const std::shared_ptr<qvs::Layer>& lineLayer2() const { return lineLayer2_; }

    // QVSPhotoViewDelegate
    void QVSPhotoViewOnTapFromImgViews(QVSPhotoView& photoView, const QVSImageViews& imgViews, int index) override;
    // VexEmojiLabelDelegate
    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel& label) override;
    // QVSBottomButtonViewDelegate
    void QVSBottomButtonViewOnClickFromButtonType(long type) override;

private:
    void initUserInterfaces();
    bool endsList() const { return isLastCell_ || isFirst8Last_; }
    void placeEndTip(double cardBottom);
    void removeEndTip();
    void selectOwnRow();

    bool isFristCell_ = false;
    bool isLastCell_ = false;
    bool isFirst8Last_ = false;
    std::shared_ptr<QVSLiveSerieBean> bean_;
    long likeNum_ = 0;
    double contentWidth_ = 0;
    std::shared_ptr<qvs::View> backgroundLayer_;
    std::shared_ptr<qvs::Layer> topRedBar_;
    std::shared_ptr<qvs::Layer> bottomRedBar_;
    std::shared_ptr<qvs::Layer> dateBgLayer_;
    std::shared_ptr<qvs::Layer> secretLayer_;
    std::shared_ptr<qvs::Layer> goldLayer_;
    std::shared_ptr<qvs::Label> dateLabel_;
    std::shared_ptr<qvs::Label> goldLabel_;
    std::shared_ptr<qvs::View> serieContentView_;
    std::shared_ptr<QVSPhotoView> photoView_;
    std::shared_ptr<VexRichLabel> contentLabel_;
    std::shared_ptr<QVSBottomButtonView> bottomButtonView_;
    std::shared_ptr<qvs::Label> lastTipLabel_;
    std::shared_ptr<qvs::Layer> lineLayer_;
    std::shared_ptr<qvs::Layer> lineLayer2_;
};
