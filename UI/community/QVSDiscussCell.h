#pragma once
// One post of a list: its title with the marks of pinned and highlighted posts, up to five lines
// of summary, one large picture (special posts) or a strip of thumbnails, the author and the age
// of the post, the like, comment and view counters and a 10-point gap. calculateCellHeight()
// lays the row out for the bean and answers its height; refreshCell() uses the same layout and
// fills the rest. The like is toggled here, on the bean; every tap goes to the delegate.
//
// Types: 0 list row (author name tappable), 1 personal-page row with a section header on row 0.

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/QVSPhotoView.h"
#include "UI/basicUI/VexEmojiLabelDelegate.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "business/community/QVSPicBean.h"

namespace qvs {
class GestureRecognizer;
class ImageView;
class Label;
class Layer;
class View;
}  // namespace qvs
class QVSDiscussBean;
class QVSDiscussCell;
class QVSTableViewCellHeader;
class VexRichLabel;

class QVSDiscussCellDelegate {
public:
    virtual ~QVSDiscussCellDelegate() = default;
    // A thumbnail: the post's large and small addresses, the strip's views, the tapped index.
    virtual void QVSDiscussCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls,
                                        const QVSImageViews& imageViews, int index) = 0;
    // A counter: 0 like (after the like was toggled), 1 comment, 2 views.
    virtual void QVSDiscussCellButtonClick(QVSDiscussCell& cell, long button) = 0;
    // A link of the summary (its kind and address as written); kind -1: a tap on the summary
    // (no link) or on the large picture (an empty link).
    virtual void QVSDiscussCellClick(QVSDiscussCell& cell, long type, const std::optional<std::string>& link) = 0;
    virtual void QVSDiscussCellUserHeaderClick(QVSDiscussCell& cell) = 0;
    // The like was toggled: 1 now liked, 0 unliked.
    virtual void QVSDiscussCellLike(QVSDiscussCell& cell, long status) = 0;
};

class QVSDiscussCell : public QVSAutoFitTableViewCell,
                       public VexEmojiLabelDelegate,
                       public QVSBottomButtonViewDelegate,
                       public QVSPhotoViewDelegate {
public:
    enum CellType : long { ListRow = 0, PersonRow = 1 };

    static constexpr double kGap = 10;
    static constexpr double kMarkSize = 25;
    static constexpr double kPlainTitleY = 20;
    static constexpr double kHeaderTitleY = 74;
    static constexpr double kPlainMarkY = 15;
    static constexpr double kHeaderMarkY = 69;
    static constexpr double kStripHeight = 98;
    static constexpr int kSummaryLines = 5;
    static constexpr char kGapPicture[] = "index_background.png";
    static constexpr char kGoodPicture[] = "best_icon.png";
    static constexpr char kTopPicture[] = "top_icon.png";
    static constexpr char kPersonPicture[] = "share_user.png";
    static constexpr char kSummaryColor[] = "#585858";
    static constexpr char kInfoColor[] = "#a0a0a0";

    QVSDiscussCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type = ListRow);
    ~QVSDiscussCell() override;

    // Lays the row out for the bean (a std::shared_ptr<QVSDiscussBean>) and answers its height.
    double calculateCellHeight(const std::any& data, long row) override;
    double calculateCellHeight(const std::shared_ptr<QVSDiscussBean>& bean, long row);
    // Lays the row out and fills it.
    void refreshCell(const std::shared_ptr<QVSDiscussBean>& bean, long row);

    QVSDiscussCellDelegate* delegate = nullptr;  // not owned
    // Type 1 only: the "最新帖子" header of row 0.
    std::shared_ptr<QVSTableViewCellHeader> cellHeader;

    long type() const { return type_; }
    const std::shared_ptr<QVSDiscussBean>& db() const { return db_; }
    const std::shared_ptr<qvs::View>& backgroundLayer() const { return backgroundLayer_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Layer>& goodLayer() const { return goodLayer_; }
    const std::shared_ptr<qvs::Layer>& topLayer() const { return topLayer_; }
    const std::shared_ptr<VexRichLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<QVSPhotoView>& photoView() const { return photoView_; }
    const std::shared_ptr<qvs::ImageView>& bigImageView() const { return bigImageView_; }
    const std::shared_ptr<qvs::ImageView>& personLayer() const { return personLayer_; }
    const std::shared_ptr<qvs::Label>& userLabel() const { return userLabel_; }
    const std::shared_ptr<qvs::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<QVSBottomButtonView>& bottom() const { return bottom_; }

    // The large picture's height in a row `rowWidth` wide: its own height, scaled down with the
    // width when it is wider than the row; the strip's height without a usable size.
    static double bigPictureHeight(const QVSDiscussBean& bean, double rowWidth);
    // The counter bar's dictionary of a bean.
    static nlohmann::json counterDictionary(const QVSDiscussBean& bean);

    // VexEmojiLabelDelegate
    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel& label) override;
    // QVSBottomButtonViewDelegate
    void QVSBottomButtonViewOnClickFromButtonType(long type) override;
    // QVSPhotoViewDelegate
    void QVSPhotoViewOnTapFromImgViews(QVSPhotoView& photoView, const QVSImageViews& imgViews, int index) override;

private:
    void initSubviews();
    void bigImageTap(qvs::GestureRecognizer& recognizer);
    void userTap(qvs::GestureRecognizer& recognizer);

    long type_;
    std::shared_ptr<QVSDiscussBean> db_;
    std::shared_ptr<qvs::View> backgroundLayer_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Layer> goodLayer_;
    std::shared_ptr<qvs::Layer> topLayer_;
    std::shared_ptr<VexRichLabel> contentLabel_;
    std::shared_ptr<QVSPhotoView> photoView_;
    std::shared_ptr<qvs::ImageView> bigImageView_;
    std::shared_ptr<qvs::ImageView> personLayer_;
    std::shared_ptr<qvs::Label> userLabel_;
    std::shared_ptr<qvs::Label> timeLabel_;
    std::shared_ptr<QVSBottomButtonView> bottom_;
};
