#pragma once
// One card of the home feed: a rounded white card with the big picture, the title and, for posts
// and diary records, the author bar with the heart and the comment counter. The first card of
// the feed (type 0) also carries two advertisement pictures under the card. Sizing and filling
// share one layout: calculateCellHeight() lays the card out for the bean and answers its height,
// refreshCell() uses it and fills the pictures and counts. A card of a kind this version does not
// know is laid out as a link card: picture and title only. The heart toggles the bean in place;
// every tap goes to the delegate.

#include <any>
#include <memory>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/VexEmojiLabelDelegate.h"

namespace qvs {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class View;
}  // namespace qvs

class QVSMainPageBean;
class QVSMainPageCell;
class VexRichLabel;

class QVSMainPageCellDelegate {
public:
    virtual ~QVSMainPageCellDelegate() = default;
    // The author bar, the avatar or the name.
    virtual void QVSMainPageCellUserHeaderClick(QVSMainPageCell& cell) = 0;
    // The picture, the title or the comment button.
    virtual void QVSMainPageCellPosterClick(QVSMainPageCell& cell) = 0;
    // The heart changed the card's like state: 1 now liked, 0 not.
    virtual void QVSMainPageCellLike(QVSMainPageCell& cell, long status) = 0;
    // An advertisement picture of the first card: 0 the left one, 1 the right one.
    virtual void QVSMainPageCellAdvClick(QVSMainPageCell& cell, long index) = 0;
};

class QVSMainPageCell : public QVSAutoFitTableViewCell, public VexEmojiLabelDelegate {
public:
    enum CardType : long { FirstCard = 0, OtherCard = 1 };
    static constexpr double kCardX = 10;
    static constexpr double kPosterHeight = 180;
    static constexpr double kTitleGap = 12;
    static constexpr double kBarHeight = 38;
    static constexpr double kAvatarSize = 25;
    static constexpr double kNameWidth = 140;
    static constexpr double kCardGap = 10;
    static constexpr double kAdvWidth = 145;
    static constexpr double kAdvHeight = 87;
    static constexpr double kCornerRadius = 4;
    static constexpr char kPosterPlaceholder[] = "pic_max.png";
    static constexpr char kAdvPlaceholder[] = "pic_max_s.png";
    static constexpr char kAvatarPlaceholder[] = "user_pic_s.png";
    static constexpr char kCommentPicture[] = "2comment.png";
    static constexpr char kCommentPressedPicture[] = "2comment_c.png";
    static constexpr char kBackgroundPicture[] = "index_background.png";
    static constexpr char kCountColor[] = "#a0a0a0";

    QVSMainPageCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type);
    ~QVSMainPageCell() override;

    // Lays the card out for the bean (a std::shared_ptr<QVSMainPageBean>) and answers its height.
    double calculateCellHeight(const std::any& data, long row) override;
    double calculateCellHeight(const std::shared_ptr<QVSMainPageBean>& bean, long row);
    // Lays the card out, takes its height and fills pictures, counts and the heart.
    void refreshCell(const std::shared_ptr<QVSMainPageBean>& bean, long row);
    // The heart: signed out the login prompt for liking; during the heart's beat nothing; a post
    // or a diary record flips its like state and count and tells the delegate.
    void likeOrUnlike();

    QVSMainPageCellDelegate* delegate = nullptr;  // not owned

    long type() const { return type_; }
    const std::shared_ptr<QVSMainPageBean>& mb() const { return mb_; }
    const std::shared_ptr<qvs::View>& cellBackgroundView() const { return cellBackgroundView_; }
    const std::shared_ptr<qvs::ImageView>& bigPoster() const { return bigPoster_; }
    const std::shared_ptr<VexRichLabel>& title() const { return title_; }
    const std::shared_ptr<qvs::View>& userInfoBackgroundView() const { return userInfoBackgroundView_; }
    const std::shared_ptr<qvs::ImageView>& userHeader() const { return userHeader_; }
    const std::shared_ptr<VexRichLabel>& userName() const { return userName_; }
    const std::shared_ptr<qvs::Button>& likeBtn() const { return likeBtn_; }
    const std::shared_ptr<qvs::Label>& likeNum() const { return likeNum_; }
    const std::shared_ptr<qvs::Button>& commentBtn() const { return commentBtn_; }
    const std::shared_ptr<qvs::Label>& commentNum() const { return commentNum_; }
    const std::shared_ptr<qvs::ImageView>& adv1() const { return adv1_; }
    const std::shared_ptr<qvs::ImageView>& adv2() const { return adv2_; }

    // ---- Rich-text labels ----
    void vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string& link, unsigned long type) override;
    void vexEmojiLabelLongPress(VexRichLabel&) override {}
    void vexEmojiLabelDidClick(VexRichLabel& label) override;

private:
    void initSubviews();
    std::shared_ptr<qvs::ImageView> makeTappableImage(const qvs::Rect& frame, void (QVSMainPageCell::*tapped)());
    void posterClick();
    void userHeaderClick();
    void adv1Click();
    void adv2Click();
    void labelTapped(VexRichLabel& label);

    long type_;
    std::shared_ptr<QVSMainPageBean> mb_;
    std::shared_ptr<qvs::View> cellBackgroundView_;
    std::shared_ptr<qvs::ImageView> bigPoster_;
    std::shared_ptr<VexRichLabel> title_;
    std::shared_ptr<qvs::View> userInfoBackgroundView_;
    std::shared_ptr<qvs::ImageView> userHeader_;
    std::shared_ptr<VexRichLabel> userName_;
    std::shared_ptr<qvs::Button> likeBtn_;
    std::shared_ptr<qvs::Label> likeNum_;
    std::shared_ptr<qvs::Button> commentBtn_;
    std::shared_ptr<qvs::Label> commentNum_;
    std::shared_ptr<qvs::ImageView> adv1_;
    std::shared_ptr<qvs::ImageView> adv2_;
};
