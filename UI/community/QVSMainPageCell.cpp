#include "UI/community/QVSMainPageCell.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/StringExtension.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/home/QVSMainPageBean.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextFrame.h"
#include "platform/graphics/TextLine.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

qvs::Color mainPageCellCountColor() {
    return ColorExtension::colorWithHexString(QVSMainPageCell::kCountColor).value_or(qvs::Color());
}

std::string mainPageCellCount(long count) {
    return StringExtension::stringWithIntOverTenthousand(static_cast<int>(std::clamp<long>(count, INT_MIN, INT_MAX)));
}

void mainPageCellMoveY(qvs::View& view, double y) {
    const Rect f = view.frame();
    view.setFrame({f.x(), y, f.width(), f.height()});
}

std::shared_ptr<qvs::Label> mainPageCellCountLabel(const Rect& frame) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(12));
    label->setTextColor(mainPageCellCountColor());
    label->setTextAlignment(qvs::TextAlignment::Left);
    label->setBackgroundColor(qvs::Color::whiteColor());
    return label;
}

// The author of a post or a diary record card; nothing for the other kinds.
const QVSUserInfoBean* mainPageCellAuthor(const QVSMainPageBean& bean) {
    if (bean.type == QVSMainPageBean::Post)
        return bean.disscussInfo ? bean.disscussInfo->_userInfo.get() : nullptr;
    if (bean.type == QVSMainPageBean::DiaryRecord) return bean.liveInfo ? bean.liveInfo->userInfo.get() : nullptr;
    return nullptr;
}

bool mainPageCellHasAuthorBar(const QVSMainPageBean& bean) {
    return bean.type == QVSMainPageBean::Post || bean.type == QVSMainPageBean::DiaryRecord;
}

}  // namespace

QVSMainPageCell::QVSMainPageCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)), type_(type) {
    initSubviews();
}

QVSMainPageCell::~QVSMainPageCell() {
    title_->delegate = nullptr;
    userName_->delegate = nullptr;
}

std::shared_ptr<qvs::ImageView> QVSMainPageCell::makeTappableImage(const Rect& frame,
                                                                   void (QVSMainPageCell::*tapped)()) {
    auto image = std::make_shared<qvs::ImageView>(frame);
    image->setContentMode(qvs::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->setUserInteractionEnabled(true);
    image->addGestureRecognizer(
        std::make_shared<qvs::TapGestureRecognizer>([this, tapped](qvs::GestureRecognizer&) { (this->*tapped)(); }));
    return image;
}

void QVSMainPageCell::initSubviews() {
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    if (auto pattern = qvs::Image::named(kBackgroundPicture)) {
        setBackgroundColor(qvs::Color::pattern(pattern));
        contentView().setBackgroundColor(qvs::Color::pattern(pattern));
    }
    const double cardWidth = frame().width() - 2 * kCardX;

    cellBackgroundView_ = std::make_shared<qvs::View>(Rect{kCardX, 0, cardWidth, 240});
    cellBackgroundView_->setBackgroundColor(qvs::Color::whiteColor());
    cellBackgroundView_->layer().setCornerRadius(kCornerRadius);
    cellBackgroundView_->setClipsToBounds(true);
    contentView().addSubview(cellBackgroundView_);

    bigPoster_ = makeTappableImage({0, 0, cardWidth, kPosterHeight}, &QVSMainPageCell::posterClick);
    bigPoster_->setBackgroundColor(qvs::Color::whiteColor());
    cellBackgroundView_->addSubview(bigPoster_);

    title_ = std::make_shared<VexRichLabel>(Rect{4, kPosterHeight + kTitleGap, cardWidth - 8, 0});
    title_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    title_->setFont(qvs::Font::systemFont(16));
    title_->setTextColor(qvs::Color::blackColor());
    title_->setNumberOfLine(0);
    title_->setBackgroundColor(qvs::Color::whiteColor());
    title_->delegate = this;
    cellBackgroundView_->addSubview(title_);

    userInfoBackgroundView_ = std::make_shared<qvs::View>(Rect{0, title_->frame().maxY(), cardWidth, kBarHeight});
    userInfoBackgroundView_->setBackgroundColor(qvs::Color::whiteColor());
    userInfoBackgroundView_->addGestureRecognizer(
        std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) { userHeaderClick(); }));
    cellBackgroundView_->addSubview(userInfoBackgroundView_);

    const double centre = kBarHeight / 2;
    userHeader_ = makeTappableImage({5, centre - kAvatarSize / 2, kAvatarSize, kAvatarSize},
                                    &QVSMainPageCell::userHeaderClick);
    userHeader_->layer().setCornerRadius(12);
    userInfoBackgroundView_->addSubview(userHeader_);

    userName_ = std::make_shared<VexRichLabel>(Rect{userHeader_->frame().maxX() + 5, centre - 6, kNameWidth, 12});
    // One line: the rich label holds to its line limit only when it truncates, and a longer
    // nickname would grow out of the bar over the title.
    userName_->setNumberOfLine(1);
    userName_->setLineBreakMode(static_cast<int>(qvs::LineBreakMode::TruncateTail));
    userName_->setFont(qvs::Font::systemFont(12));
    userName_->setTextColor(mainPageCellCountColor());
    userName_->setBackgroundColor(qvs::Color::clearColor());
    userName_->delegate = this;
    userInfoBackgroundView_->addSubview(userName_);

    // The counters sit after the name as built (140 wide), whatever the name's width later.
    likeBtn_ = std::make_shared<qvs::Button>(
        Rect{userName_->frame().maxX(), centre - kAvatarSize / 2, kAvatarSize, kAvatarSize});
    QVSHeartAnimation::setUnLike(*likeBtn_);
    ClickFrameChange::setEnlargeEdgeWithTop(*likeBtn_, 0, 25, 0, 0);
    likeBtn_->addTarget(this, [this](qvs::Control&) { likeOrUnlike(); }, qvs::ControlEvent::TouchUpInside);
    userInfoBackgroundView_->addSubview(likeBtn_);

    likeNum_ = mainPageCellCountLabel({likeBtn_->frame().maxX(), centre - 6, 39, 12});
    userInfoBackgroundView_->addSubview(likeNum_);

    commentBtn_ = std::make_shared<qvs::Button>(
        Rect{likeNum_->frame().maxX(), centre - kAvatarSize / 2, kAvatarSize, kAvatarSize});
    commentBtn_->setImage(qvs::Image::named(kCommentPicture), qvs::ControlState::Normal);
    commentBtn_->setImage(qvs::Image::named(kCommentPressedPicture), qvs::ControlState::Highlighted);
    ClickFrameChange::setEnlargeEdgeWithTop(*commentBtn_, 0, 33, 0, 0);
    commentBtn_->addTarget(this, [this](qvs::Control&) { posterClick(); }, qvs::ControlEvent::TouchUpInside);
    userInfoBackgroundView_->addSubview(commentBtn_);

    commentNum_ = mainPageCellCountLabel({commentBtn_->frame().maxX(), centre - 6, 33, 12});
    userInfoBackgroundView_->addSubview(commentNum_);
    // Its touch area lies over the comment count: the button comes last to take those touches.
    userInfoBackgroundView_->bringSubviewToFront(commentBtn_.get());

    if (type_ == FirstCard) {
        adv1_ = makeTappableImage({kCardX, 0, kAdvWidth, kAdvHeight}, &QVSMainPageCell::adv1Click);
        adv2_ = makeTappableImage({kCardX + kAdvWidth + kCardGap, 0, kAdvWidth, kAdvHeight},
                                  &QVSMainPageCell::adv2Click);
        for (const auto& adv : {adv1_, adv2_}) {
            adv->layer().setCornerRadius(kCornerRadius);
            adv->setImage(qvs::Image::named(kAdvPlaceholder));
            contentView().addSubview(adv);
        }
    }
}

double QVSMainPageCell::calculateCellHeight(const std::any& data, long row) {
    const auto* bean = std::any_cast<std::shared_ptr<QVSMainPageBean>>(&data);
    return bean ? calculateCellHeight(*bean, row) : QVSAutoFitTableViewCell::calculateCellHeight(data, row);
}

double QVSMainPageCell::calculateCellHeight(const std::shared_ptr<QVSMainPageBean>& bean, long) {
    static const QVSMainPageBean kEmptyCard;
    const QVSMainPageBean& card = bean ? *bean : kEmptyCard;
    const double cardWidth = cellBackgroundView_->frame().width();

    title_->setFrame({4, kPosterHeight + kTitleGap, cardWidth - 8, 0});
    title_->setComponentsAndPlainText(VexRichLabel::extractTextStyle(card.title));
    title_->sizeToFit();
    const Rect title = title_->frame();
    title_->setFrame({4, kPosterHeight + kTitleGap, cardWidth - 8, title.height()});

    mainPageCellMoveY(*userInfoBackgroundView_, title_->frame().maxY());
    const Rect name = userName_->frame();
    userName_->setFrame({name.x(), name.y(), kNameWidth, name.height()});

    double cardBottom = title_->frame().maxY() + kTitleGap;
    // Every kind without an author (links, series and kinds unknown here) is a plain card.
    const bool hasBar = mainPageCellHasAuthorBar(card);
    userInfoBackgroundView_->setHidden(!hasBar);
    if (hasBar) {
        const QVSUserInfoBean* author = mainPageCellAuthor(card);
        userName_->setFrame({name.x(), name.y(), kNameWidth, 0});
        userName_->setComponentsAndPlainText(
            VexRichLabel::extractTextStyle(author ? author->nickname.value_or("") : std::string()));
        userName_->sizeToFit();
        const Rect fitted = userName_->frame();
        // The label measures every line of the name, though it draws only the first: the bar
        // holds that line, centred, and another user's long name does not rise over the title.
        double height = fitted.height();
        if (const auto& text = userName_->textFrame(); text && userName_->totalLines() > 1 && !text->lines().empty())
            height = std::min(height, std::ceil(text->lineOrigins()[0].y + text->lines()[0]->descent()) + 2);
        userName_->setFrame({fitted.x(), (kBarHeight - height) / 2, std::min(fitted.width(), kNameWidth), height});
        cardBottom = userInfoBackgroundView_->frame().maxY();
    }
    const Rect back = cellBackgroundView_->frame();
    cellBackgroundView_->setFrame({back.x(), back.y(), back.width(), cardBottom});

    if (type_ != FirstCard) return cardBottom + kCardGap;
    const double advY = cardBottom + kCardGap;
    mainPageCellMoveY(*adv1_, advY);
    mainPageCellMoveY(*adv2_, advY);
    return adv1_->frame().maxY() + kCardGap;
}

void QVSMainPageCell::refreshCell(const std::shared_ptr<QVSMainPageBean>& bean, long row) {
    const double height = calculateCellHeight(bean, row);
    const Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), height});
    mb_ = bean;
    if (!bean) return;

    qvs::setImageWithURL(*bigPoster_, bean->url, qvs::Image::named(kPosterPlaceholder));
    const QVSUserInfoBean* author = mainPageCellAuthor(*bean);
    if (bean->type == QVSMainPageBean::Post && bean->disscussInfo) {
        const QVSDiscussBean& post = *bean->disscussInfo;
        likeNum_->setText(mainPageCellCount(post.ding_num.value_or(0)));
        commentNum_->setText(mainPageCellCount(post.comment_num.value_or(0)));
        post._isLike ? QVSHeartAnimation::setLike(*likeBtn_) : QVSHeartAnimation::setUnLike(*likeBtn_);
    } else if (bean->type == QVSMainPageBean::DiaryRecord && bean->liveInfo) {
        const QVSLiveBean& live = *bean->liveInfo;
        likeNum_->setText(mainPageCellCount(live.sublike));
        commentNum_->setText(mainPageCellCount(live.subcomment));
        live.isLike ? QVSHeartAnimation::setLike(*likeBtn_) : QVSHeartAnimation::setUnLike(*likeBtn_);
    } else if (mainPageCellHasAuthorBar(*bean)) {
        likeNum_->setText(mainPageCellCount(0));
        commentNum_->setText(mainPageCellCount(0));
        QVSHeartAnimation::setUnLike(*likeBtn_);
    }
    if (mainPageCellHasAuthorBar(*bean))
        qvs::setImageWithURL(*userHeader_, author ? author->headUrl.value_or("") : std::string(),
                             qvs::Image::named(kAvatarPlaceholder));

    if (type_ != FirstCard) return;
    const auto& advs = bean->advArray;
    const std::shared_ptr<qvs::ImageView> views[] = {adv1_, adv2_};
    for (std::size_t i = 0; i < 2; ++i) {
        if (i < advs.size() && advs[i])
            qvs::setImageWithURL(*views[i], advs[i]->url, qvs::Image::named(kAdvPlaceholder));
        else {
            // A reused first card must not keep the previous list's advertisement.
            qvs::cancelCurrentImageLoad(*views[i]);
            views[i]->setImage(qvs::Image::named(kAdvPlaceholder));
        }
    }
}

void QVSMainPageCell::likeOrUnlike() {
    const auto& user = QVSUserDataCenter::shareInstance().currentUserInfo;
    if (!user || user->userid.value_or(0) == 0) {
        QVSNoLoginHandler::shareInstance().handleNoLogin(QVSNoLoginHandler::Like);
        return;
    }
    // The heart takes no touches while it beats: a second tap then is dropped.
    if (!likeBtn_->isUserInteractionEnabled() || !mb_) return;
    bool liked = false;
    long count = 0;
    if (mb_->type == QVSMainPageBean::Post && mb_->disscussInfo) {
        QVSDiscussBean& post = *mb_->disscussInfo;
        post._isLike = !post._isLike;
        liked = post._isLike;
        post.ding_num = post.ding_num.value_or(0) + (liked ? 1 : -1);
        count = *post.ding_num;
    } else if (mb_->type == QVSMainPageBean::DiaryRecord && mb_->liveInfo) {
        QVSLiveBean& live = *mb_->liveInfo;
        live.isLike = !live.isLike;
        liked = live.isLike;
        live.sublike += liked ? 1 : -1;
        count = live.sublike;
    } else {
        return;
    }
    likeNum_->setText(mainPageCellCount(count));
    liked ? QVSHeartAnimation::likeAnimation(*likeBtn_) : QVSHeartAnimation::unLikeAnimation(*likeBtn_);
    if (delegate) delegate->QVSMainPageCellLike(*this, liked ? 1 : 0);
}

void QVSMainPageCell::posterClick() {
    if (delegate) delegate->QVSMainPageCellPosterClick(*this);
}

void QVSMainPageCell::userHeaderClick() {
    if (delegate) delegate->QVSMainPageCellUserHeaderClick(*this);
}

void QVSMainPageCell::adv1Click() {
    if (delegate) delegate->QVSMainPageCellAdvClick(*this, 0);
}

void QVSMainPageCell::adv2Click() {
    if (delegate) delegate->QVSMainPageCellAdvClick(*this, 1);
}

void QVSMainPageCell::labelTapped(VexRichLabel& label) {
    if (&label == title_.get())
        posterClick();
    else if (&label == userName_.get())
        userHeaderClick();
}

// A link in a title or a name counts as a tap on that label.
void QVSMainPageCell::vexEmojiLabelDidSelectLink(VexRichLabel& label, const std::string&, unsigned long) {
    labelTapped(label);
}

void QVSMainPageCell::vexEmojiLabelDidClick(VexRichLabel& label) { labelTapped(label); }
