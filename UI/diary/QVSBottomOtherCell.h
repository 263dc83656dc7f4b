#pragma once
// A related-diary card as a stand-alone list cell with fixed sample content (a package picture
// and a sample text), 94 high. Its counters report to the delegate; a like toggles the shown
// count.

#include <any>
#include <memory>
#include <string>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/diary/QVSBottomButtonView.h"

namespace qvs {
class ImageView;
class Label;
class View;
}  // namespace qvs
class QVSBottomOtherCell;

class QVSBottomOtherCellDelegate {
public:
    virtual ~QVSBottomOtherCellDelegate() = default;
    virtual void QVSBottomOtherCellLikeOnClick(QVSBottomOtherCell& cell) = 0;
    virtual void QVSBottomOtherCellCommentOnClick(QVSBottomOtherCell& cell) = 0;
    virtual void QVSBottomOtherCellBrowseOnClick(QVSBottomOtherCell& cell) = 0;
};

class QVSBottomOtherCell : public QVSAutoFitTableViewCell, public QVSBottomButtonViewDelegate {
public:
    static constexpr double kHeight = 94;
    static constexpr long kSampleLikeCount = 9999;
    static constexpr char kSamplePicture[] = "pic_m.png";
    static constexpr char kSamplePlaceholder[] = "user_pic_s.png";
    static constexpr char kSampleText[] =
        "术后第5天：感觉比以前很好，虽然很辛苦，但是很值得，呵呵呵呵呵呵呵，美呆了，美呆了，美呆了! Thank you very "
        "much. Blablabla";

    QVSBottomOtherCell(qvs::TableViewCellStyle style, std::string reuseIdentifier);
    ~QVSBottomOtherCell() override;

    // Shows the sample content; the arguments are not used.
    void refreshCell(const std::any& data, long row);
    double calculateCellHeight(const std::any& data, long row) override;

    QVSBottomOtherCellDelegate* delegate = nullptr;  // not owned
    long num = kSampleLikeCount;

    const std::shared_ptr<qvs::View>& cardView() const { return cardView_; }
    const std::shared_ptr<qvs::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<qvs::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<QVSBottomButtonView>& bottomView() const { return bottomView_; }

    // QVSBottomButtonViewDelegate
    void QVSBottomButtonViewOnClickFromButtonType(long type) override;

private:
    std::shared_ptr<qvs::View> cardView_;
    std::shared_ptr<qvs::ImageView> imgView_;
    std::shared_ptr<qvs::Label> contentLabel_;
    std::shared_ptr<QVSBottomButtonView> bottomView_;
};
