#pragma once
// The base of the pages that show one piece of content above its floors of comments (a diary
// record, a community post): the auto-fit list with a fixed bottom bar (heart with its like
// count on the left half, comment button with its count on the right half), the login gate
// in front of commenting, and a thin progress strip under the navigation bar for sending.
//
// The base decides nothing about likes or comments: it reports the two taps through the two
// hooks below, which every page implements, and the page tells the bar what to show.

#include <memory>

#include "UI/basicUI/QVSAutoFitTableViewController.h"

class QVSProcessView;

namespace qvs {
class Button;
class Control;
class Label;
}  // namespace qvs

class QVSDetailTableViewController : public QVSAutoFitTableViewController {
public:
    static constexpr double kBottomBarHeight = 49;
    static constexpr char kBarColor[] = "#f0f0f0";
    static constexpr char kHairlineColor[] = "#c8c8c6";
    static constexpr char kCountColor[] = "#a0a0a0";
    static constexpr char kForbiddenCountColor[] = "#dcdcdc";
    static constexpr char kCommentPicture[] = "2comment.png";
    static constexpr char kCommentPressedPicture[] = "2comment_c.png";
    static constexpr char kCommentForbiddenPicture[] = "comment_forbid.png";

    void viewDidLoad() override;

    // The heart was tapped (no login test here: the page makes its own).
    virtual void QVSDetailTableViewBottomLikeOnClick() = 0;
    // The comment button was tapped by a signed-in user.
    virtual void QVSDetailTableViewBottomCommentOnClick() = 0;

    // "喜欢(%@)" / "评论(%@)" with the count text of n.
    void updateButtomLikeNum(int n);
    void updateButtomCommentNum(int n);
    void setLike(bool liked);
    // Switches the whole bar off (forbidden pictures, pale counts) or back on.
    void setBottomButtonForbidden(bool forbidden);
    // Brings the strip to the front and animates it between two fractions of its full width.
    // Virtual so that a page's sending steps can be followed.
    virtual void showProcessFrom(double from, double to, std::function<void()> completion);
    void hiddenProcessView();
    void buttomButtonClickHandler(qvs::Control& sender);

    std::shared_ptr<qvs::Button> likeButton;
    std::shared_ptr<qvs::Button> commentButton;
    std::shared_ptr<qvs::Label> likeLabel;
    std::shared_ptr<qvs::Label> commentLabel;
    int likeNum = 0;
    int commentNum = 0;
    std::shared_ptr<QVSProcessView> processView;

    const std::shared_ptr<qvs::View>& bottomView() const { return bottomView_; }

private:
    std::shared_ptr<qvs::Label> makeCountLabel(double x, double y);
    void setCommentPictures();

    std::shared_ptr<qvs::View> bottomView_;
};
