#pragma once
// A row of the user's messages: the sender's round avatar on a vertical time line, and a speech
// bubble pointing at it with the sender's name, what happened, when, and the message text
// (whole for system texts and shared records, three lines for comments and replies).

#include <any>
#include <memory>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/VexEmojiLabelDelegate.h"

namespace qvs {
class ImageView;
class Label;
class View;
}  // namespace qvs
class VexRichLabel;
class QVSMyMessageBean;
class QVSMyMessageCell;

class QVSMyMessageCellDelegate {
public:
    virtual ~QVSMyMessageCellDelegate() = default;
    virtual void QVSMyMessageCellUserHeaderClick(QVSMyMessageCell& cell) = 0;
    virtual void QVSMyMessageCellClick(QVSMyMessageCell& cell) = 0;
};

class QVSMyMessageCell : public QVSAutoFitTableViewCell, public VexEmojiLabelDelegate {
public:
    static constexpr char kSharedText[] = "分享了帖子给你";
    static constexpr char kRepliedText[] = "回复了你";
    static constexpr int kCommentLines = 3;

    explicit QVSMyMessageCell(std::string reuseIdentifier);
    ~QVSMyMessageCell() override;

    // `data` is a std::shared_ptr<QVSMyMessageBean>.
    void refreshCell(const std::any& data, long row);
    double calculateCellHeight(const std::any& data, long row) override;
    void userHeaderClick();

    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel& label) override;

    std::shared_ptr<QVSMyMessageBean> bean;
    QVSMyMessageCellDelegate* delegate = nullptr;

    const std::shared_ptr<qvs::ImageView>& userHeaderView() const { return userHeaderView_; }
    const std::shared_ptr<qvs::ImageView>& contentBackgroundView() const { return contentBackgroundView_; }
    const std::shared_ptr<VexRichLabel>& usernameLabel() const { return usernameLabel_; }
    const std::shared_ptr<qvs::Label>& replyLabel() const { return replyLabel_; }
    const std::shared_ptr<qvs::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<VexRichLabel>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<qvs::View>& line() const { return line_; }

private:
    std::shared_ptr<qvs::ImageView> userHeaderView_;
    std::shared_ptr<qvs::ImageView> contentBackgroundView_;
    std::shared_ptr<VexRichLabel> usernameLabel_;
    std::shared_ptr<qvs::Label> replyLabel_;
    std::shared_ptr<qvs::Label> timeLabel_;
    std::shared_ptr<VexRichLabel> contentLabel_;
    std::shared_ptr<qvs::View> line_;
};
