#pragma once
// The row of counters under a diary card, a day record, a comment floor or a post: a heart with
// the like count, a speech bubble with the comment count and, in the three-button style, an eye
// with the view count. Each tap goes to the host cell, which decides what happens: the bar
// never changes a count or a like state itself. A like tap while signed out shows the login
// prompt instead.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class Control;
class Label;
class Layer;
}  // namespace qvs

// Keys of the dictionary given to refreshDataFromDic(); each optional.
inline constexpr char kQVSBottomButtonBOOL_LikeStatus[] = "kQVSBottomButtonBOOL_LikeStatus";
inline constexpr char kQVSBottomButtonInt_LikeNum[] = "kQVSBottomButtonInt_LikeNum";
inline constexpr char kQVSBottomButtonCommentNum[] = "kQVSBottomButtonCommentNum";
inline constexpr char kQVSBottomButtonBrowseNum[] = "kQVSBottomButtonBrowseNum";

class QVSBottomButtonViewDelegate {
public:
    virtual ~QVSBottomButtonViewDelegate() = default;
    // 0 the like button, 1 the comment button, 2 the browse button.
    virtual void QVSBottomButtonViewOnClickFromButtonType(long type) = 0;
};

class QVSBottomButtonView : public qvs::View {
public:
    enum ButtonType : long { Like = 0, Comment = 1, Browse = 2 };

    static constexpr char kCommentPicture[] = "2comment.png";
    static constexpr char kCommentPressedPicture[] = "2comment_c.png";
    static constexpr char kCommentForbiddenPicture[] = "comment_forbid.png";
    static constexpr char kBrowsePicture[] = "preview.png";
    static constexpr char kBrowsePressedPicture[] = "preview_c.png";
    static constexpr char kCountColor[] = "#a0a0a0";
    static constexpr char kForbiddenCountColor[] = "#dcdcdc";
    static constexpr double kButtonSize = 25;
    // From this width on the bar spreads its buttons further apart.
    static constexpr double kWideWidth = 250;

    // The three-button bar (like, comment, browse), laid out once for the frame given.
    explicit QVSBottomButtonView(const qvs::Rect& frame);
    // The two-button bar (like, comment).
    static std::shared_ptr<QVSBottomButtonView> initTwoButtonStyleWithFrame(const qvs::Rect& frame);
    ~QVSBottomButtonView() override;

    // Sets the like state and the counts present in the dictionary; a missing key (or a
    // dictionary that is no dictionary) leaves its part as it was.
    void refreshDataFromDic(const nlohmann::json& dic);
    // Greys the bar out and blocks its touches, or brings it back.
    void setForbidden(bool forbidden);

    const std::shared_ptr<qvs::Button>& likeButton() const { return likeButton_; }
    const std::shared_ptr<qvs::Label>& likeLabel() const { return likeLabel_; }
    const std::shared_ptr<qvs::Button>& commentButton() const { return commentButton_; }
    const std::shared_ptr<qvs::Label>& commentLabel() const { return commentLabel_; }
    // Null in the two-button style.
    const std::shared_ptr<qvs::Button>& browseButton() const { return browseButton_; }
    const std::shared_ptr<qvs::Label>& browseLabel() const { return browseLabel_; }
    bool isTwoButton() const { return isTwoButton_; }

    QVSBottomButtonViewDelegate* delegate = nullptr;  // not owned

    // The host cells' count text ("%d" up to 9999, then "万").
    static std::string countText(long count);
    // Whether someone is signed in (a current user with a non-zero id): liking needs it.
    static bool hasCurrentUser();
    // What a host cell does with a like tap on its own record: flips the state, moves the count
    // by one, shows it and beats the heart. False (nothing changed) while the heart still beats.
    bool toggleLike(bool& isLike, long& count);

private:
    QVSBottomButtonView(const qvs::Rect& frame, bool twoButtons);
    void initSubviews();
    void buttonOnClick(qvs::Control& sender);
    void setCommentPictures();

    bool isTwoButton_ = false;
    std::shared_ptr<qvs::Layer> topLine_;
    std::shared_ptr<qvs::Button> likeButton_;
    std::shared_ptr<qvs::Label> likeLabel_;
    std::shared_ptr<qvs::Button> commentButton_;
    std::shared_ptr<qvs::Label> commentLabel_;
    std::shared_ptr<qvs::Button> browseButton_;
    std::shared_ptr<qvs::Label> browseLabel_;
};
