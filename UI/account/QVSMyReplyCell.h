#pragma once
// A row of the user's replies: a white card with the user's own text (five lines at most), a
// thin line, when and on what kind of thing the user replied, the replied-to text whole, and the
// avatar of its author. Each part reports its own touches; the row itself reacts to none.

#include <any>
#include <memory>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/VexEmojiLabelDelegate.h"

namespace qvs {
class ImageView;
class Label;
class Layer;
class View;
}  // namespace qvs
class VexRichLabel;
class QVSMyReplyBean;
class QVSMyReplyCell;

class QVSMyReplyCellDelegate {
public:
    virtual ~QVSMyReplyCellDelegate() = default;
    virtual void QVSMyReplyCellUserHeaderClick(QVSMyReplyCell& cell) = 0;
    virtual void QVSMyReplyCellContentClick(QVSMyReplyCell& cell) = 0;
    virtual void QVSMyReplyCellReplyClick(QVSMyReplyCell& cell) = 0;
    virtual void QVSMyReplyCellContentLongPress(QVSMyReplyCell& cell) = 0;
};

class QVSMyReplyCell : public QVSAutoFitTableViewCell, public VexEmojiLabelDelegate {
public:
    static constexpr int kContentLines = 5;
    static constexpr double kTitleWidth = 220;

    explicit QVSMyReplyCell(std::string reuseIdentifier);
    ~QVSMyReplyCell() override;

    // `data` is a std::shared_ptr<QVSMyReplyBean>.
    void refreshCell(const std::any& data, long row);
    double calculateCellHeight(const std::any& data, long row) override;
    // The time line of an entry: "<time ago>  回复了…:" by its kind, empty for other kinds.
    static std::string timeText(const QVSMyReplyBean& entry);

    void userHeaderClick();
    void replyClick();
    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel& label) override;
    void vexEmojiLabelDidClick(VexRichLabel& label) override;

    std::shared_ptr<QVSMyReplyBean> bean;
    QVSMyReplyCellDelegate* delegate = nullptr;

    const std::shared_ptr<qvs::View>& card() const { return card_; }
    const std::shared_ptr<VexRichLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<qvs::Layer>& underline() const { return underline_; }
    const std::shared_ptr<qvs::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<qvs::Label>& replyTitleLabel() const { return replyTitleLabel_; }
    const std::shared_ptr<qvs::ImageView>& userHeaderView() const { return userHeaderView_; }

private:
    std::shared_ptr<qvs::View> card_;
    std::shared_ptr<VexRichLabel> contentLabel_;
    std::shared_ptr<qvs::Layer> underline_;
    std::shared_ptr<qvs::Label> timeLabel_;
    std::shared_ptr<qvs::ImageView> userHeaderView_;
    std::shared_ptr<qvs::Label> replyTitleLabel_;
};
