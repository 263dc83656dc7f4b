#pragma once
// The head of the floor page: one floor drawn whole (author line, text, its pictures one under
// the other, time, "删除" for its author, the like and comment counters). It never talks to the
// server: every touch goes to its delegate, but for the like, which it shows at once.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/basicUI/VexEmojiLabelDelegate.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace qvs
class QVSFloorHeaderView;
class QVSReplyBean;
class QVSUserInfoView;
class VexRichLabel;

class QVSFloorHeaderViewDelegate {
public:
    virtual ~QVSFloorHeaderViewDelegate() = default;
    virtual void picClick(const std::vector<std::shared_ptr<const qvs::Image>>& images, long index) = 0;
    virtual void commentClick() = 0;
    // type 5 a user link, 0 another link.
    virtual void cellLabelClick(QVSFloorHeaderView& view, long type, const std::string& link) = 0;
    virtual void userheaderClick() = 0;
    // true: now liked.
    virtual void likeComment(bool status) = 0;
    // The floor's "删除"; the host asks first.
    virtual void deleteReplyComment(QVSFloorHeaderView& view) = 0;
};

class QVSFloorHeaderView : public qvs::View, public VexEmojiLabelDelegate, public QVSBottomButtonViewDelegate {
public:
    explicit QVSFloorHeaderView(const qvs::Rect& frame);
    ~QVSFloorHeaderView() override;

    // Shows the floor and takes its height; the row is not used.
    void refreshCell(const std::shared_ptr<QVSReplyBean>& floor, long row);
    // Lays the floor out and answers the height.
    double calculateCellHeight(const std::shared_ptr<QVSReplyBean>& floor);

    QVSFloorHeaderViewDelegate* delegate = nullptr;  // not owned

    const std::shared_ptr<QVSReplyBean>& replyBean() const { return replyBean_; }
    const std::shared_ptr<QVSUserInfoView>& userInfoView() const { return userInfoView_; }
    const std::shared_ptr<VexRichLabel>& contentLabel() const { return contentLabel_; }
    const std::vector<std::shared_ptr<qvs::ImageView>>& pics() const { return pics_; }
    const std::shared_ptr<qvs::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<qvs::Button>& deleteBtn() const { return deleteBtn_; }
    const std::shared_ptr<QVSBottomButtonView>& bottomView() const { return bottomView_; }

    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel&) override {}
    void QVSBottomButtonViewOnClickFromButtonType(long type) override;

private:
    std::size_t pictureCount() const;
    void picClicked(std::size_t index);

    std::shared_ptr<QVSReplyBean> replyBean_;
    std::shared_ptr<QVSUserInfoView> userInfoView_;
    std::shared_ptr<VexRichLabel> contentLabel_;
    std::vector<std::shared_ptr<qvs::ImageView>> pics_;
    std::shared_ptr<qvs::Label> timeLabel_;
    std::shared_ptr<qvs::Button> deleteBtn_;
    std::shared_ptr<QVSBottomButtonView> bottomView_;
};
