#pragma once
// One row of the user's own diaries: a white card with the diary's cover photo, title (swiped
// sideways when long), operation date and record counts above two reward buttons, the left one
// for a new record and the right one for the operation information. The cell only shows and
// reports taps; the list decides what they do. Every row is 163 points high.

#include <memory>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"

namespace qvs {
class ImageView;
class Label;
class ScrollView;
class TableView;
}  // namespace qvs

class QVSLiveSendBean;
class QVSLiveSendButton;
class QVSLiveSendEnterCell;

class QVSLiveSendEnterCellDelegate {
public:
    virtual ~QVSLiveSendEnterCellDelegate() = default;
    // Whether each call is answered; a delegate that does not answer hears nothing.
    virtual bool respondsToLeftButtonOnClick() const { return true; }
    virtual bool respondsToRightButtonOnClick() const { return true; }
    virtual void QVSLiveSendEnterCellLeftButtonOnClick(QVSLiveSendEnterCell& cell) = 0;
    virtual void QVSLiveSendEnterCellRightButtonOnClick(QVSLiveSendEnterCell& cell) = 0;
};

class QVSLiveSendEnterCell : public QVSAutoFitTableViewCell {
public:
    static constexpr double kCellHeight = 163;
    static constexpr double kCardX = 5;
    static constexpr double kCardY = 10;
    static constexpr double kCardHeight = 143;
    static constexpr double kPhotoInset = 11;
    static constexpr double kPhotoSize = 75;
    static constexpr double kButtonWidth = 142;
    static constexpr double kButtonHeight = 46;
    static constexpr char kPlaceholder[] = "pic_s.png";
    static constexpr double kCountMinimumScale = 0.5;

    explicit QVSLiveSendEnterCell(qvs::TableViewCellStyle style = qvs::TableViewCellStyle::Default,
                                  std::string reuseIdentifier = {});
    ~QVSLiveSendEnterCell() override;

    // A cell of `table` to reuse, or a new one without a selection look, reporting to `delegate`.
    static std::shared_ptr<QVSLiveSendEnterCell> dequeue(qvs::TableView& table, const std::string& reuseIdentifier,
                                                         QVSLiveSendEnterCellDelegate* delegate);

    // Shows the entry; nothing happens without one.
    void refreshCell(const std::shared_ptr<QVSLiveSendBean>& bean, long row);
    double calculateCellHeight(const std::any& data, long row) override;

    // The buttons' tap: the right button reports a right tap, any other sender a left tap.
    void buttonOnClick(QVSLiveSendButton& sender);

    // Not retained.
    QVSLiveSendEnterCellDelegate* delegate = nullptr;

    const std::shared_ptr<qvs::View>& card() const { return card_; }
    const std::shared_ptr<qvs::ScrollView>& titleScrollView() const { return titleScrollView_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<qvs::Label>& liveNumLabel() const { return liveNumLabel_; }
    const std::shared_ptr<qvs::Label>& secretNumLabel() const { return secretNumLabel_; }
    const std::shared_ptr<qvs::ImageView>& coverView() const { return imageView_; }
    const std::shared_ptr<QVSLiveSendButton>& leftButton() const { return leftButton_; }
    const std::shared_ptr<QVSLiveSendButton>& rightButton() const { return rightButton_; }

private:
    std::shared_ptr<qvs::View> card_;
    std::shared_ptr<qvs::ScrollView> titleScrollView_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Label> dateLabel_;
    std::shared_ptr<qvs::Label> liveNumLabel_;
    std::shared_ptr<qvs::Label> secretNumLabel_;
    std::shared_ptr<qvs::ImageView> imageView_;
    std::shared_ptr<QVSLiveSendButton> leftButton_;
    std::shared_ptr<QVSLiveSendButton> rightButton_;
};
