#pragma once
// The doctor's comment box "术后意见": the doctor's avatar, name, title badge and description,
// and the comment, cut to five lines unless expanded, with "展开"/"收起" and an arrow. The box
// has no height while it has neither a comment nor a name. Taps on the arrow and on the doctor
// row go to the receiver through the call names it is given.

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/VexEmojiLabelDelegate.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace qvs

inline constexpr char _kQVSOpriCommentInfoName_[] = "_kQVSOpriCommentInfoName_";
inline constexpr char _kQVSOpriCommentInfoType_[] = "_kQVSOpriCommentInfoType_";
inline constexpr char _kQVSOpriCommentInfoDescpription_[] = "_kQVSOpriCommentInfoDescpription_";
inline constexpr char _kQVSOpriCommentInfoImgUrl_[] = "_kQVSOpriCommentInfoImgUrl_";
inline constexpr char _kQVSOpriCommentInfoComment_[] = "_kQVSOpriCommentInfoComment_";

// The owner of a comment box: offers calls by name; the arrow's call gets the arrow button.
class QVSOprCommentViewReceiver {
public:
    virtual ~QVSOprCommentViewReceiver() = default;
    virtual bool respondsToSelector(std::string_view selector) const = 0;
    virtual void performSelector(std::string_view selector, qvs::Button* sender) = 0;
};

class QVSOprCommentView : public qvs::View, public qvs::GestureRecognizerDelegate, public VexEmojiLabelDelegate {
public:
    static constexpr char kTitle[] = "术后意见";
    static constexpr char kExpandedText[] = "收起";
    static constexpr char kCollapsedText[] = "展开";
    static constexpr char kExpandedPicture[] = "packup.png";
    static constexpr char kCollapsedPicture[] = "unfold.png";
    static constexpr int kCollapsedLines = 5;

    explicit QVSOprCommentView(const qvs::Rect& frame);
    ~QVSOprCommentView() override;

    // Comment keys; the receiver is expected to flip isExpand and refresh again.
    void refreshData(const nlohmann::json& info);

    bool isExpand = false;
    const std::shared_ptr<qvs::Button>& expandButton() const { return expandButton_; }
    // Not owned; cleared by its owner before it goes.
    QVSOprCommentViewReceiver* receiver = nullptr;
    std::string expandButtonDidClick;
    std::string doctorViewDidTap;

    bool gestureRecognizerShouldBegin(qvs::GestureRecognizer& recognizer) override;
    // The comment reacts to no link.
    void vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string&, unsigned long) override {}
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel&) override {}

    const std::shared_ptr<qvs::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<qvs::Label>& typeLabel() const { return typeLabel_; }
    const std::shared_ptr<qvs::Label>& descrptionLabel() const { return descrptionLabel_; }
    const std::shared_ptr<VexRichLabel>& commentLabel() const { return commentLabel_; }
    const std::shared_ptr<qvs::Label>& expandLabel() const { return expandLabel_; }
    const std::shared_ptr<qvs::ImageView>& headerImgView() const { return headerImgView_; }

private:
    void send(const std::string& selector, qvs::Button* sender);

    std::shared_ptr<qvs::Layer> lineLayer_;
    std::shared_ptr<qvs::ImageView> headerImgView_;
    std::shared_ptr<qvs::Label> nameLabel_;
    std::shared_ptr<qvs::Label> typeLabel_;
    std::shared_ptr<qvs::Label> descrptionLabel_;
    std::shared_ptr<VexRichLabel> commentLabel_;
    std::shared_ptr<qvs::Label> expandLabel_;
    std::shared_ptr<qvs::Button> expandButton_;
    std::shared_ptr<qvs::TapGestureRecognizer> tap_;
};
