#pragma once
// One card of the related-diary boxes: the diary's first photo, its text (two lines) and a
// counter bar. A tap on the card reports 0; the bar's reports go on shifted by one (1 like,
// 2 comment, 3 browse). The box decides what a like does.

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "UI/diary/QVSBottomButtonView.h"
#include "platform/ui/view/View.h"

namespace qvs {
class GestureRecognizer;
class ImageView;
class Label;
}  // namespace qvs
class QVSBottomOtherView;

// Keys of the card dictionary, beside the counter bar's keys; each optional.
inline constexpr char kQVSBottomOtherImgURL[] = "kQVSBottomOtherImgURL";
inline constexpr char kQVSBottomOtherContent[] = "kQVSBottomOtherContent";

class QVSBottomOtherViewDelegate {
public:
    virtual ~QVSBottomOtherViewDelegate() = default;
    // 0 the card, 1 the like button, 2 the comment button, 3 the browse button.
    virtual void QVSBottomOtherViewButtonOnClick(QVSBottomOtherView& card, long type) = 0;
};

class QVSBottomOtherView : public qvs::View, public QVSBottomButtonViewDelegate {
public:
    enum ReportType : long { Card = 0, Like = 1, Comment = 2, Browse = 3 };
    static constexpr char kPlaceholder[] = "pic_s.png";
    static constexpr char kTextColor[] = "#585858";

    explicit QVSBottomOtherView(const qvs::Rect& frame);
    ~QVSBottomOtherView() override;

    // Fills the card from the keys present; a value that is no dictionary does nothing.
    void refreshDataWithDic(const nlohmann::json& dic);

    const std::shared_ptr<QVSBottomButtonView>& bottomView() const { return bottomView_; }
    long bottomLikeNum = 0;
    QVSBottomOtherViewDelegate* delegate = nullptr;  // not owned

    const std::shared_ptr<qvs::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<qvs::Label>& contentLabel() const { return contentLabel_; }

    // QVSBottomButtonViewDelegate
    void QVSBottomButtonViewOnClickFromButtonType(long type) override;

    // The parts a card is made of, shared with the stand-alone card cell: the photo, the text and
    // the counter bar (its like count showing `likeCount`), put on `onto`.
    struct Parts {
        std::shared_ptr<qvs::ImageView> imgView;
        std::shared_ptr<qvs::Label> contentLabel;
        std::shared_ptr<QVSBottomButtonView> bottomView;
    };
    static Parts addCardParts(qvs::View& onto, long likeCount, QVSBottomButtonViewDelegate* barDelegate);

private:
    void cardTapped(qvs::GestureRecognizer& recognizer);

    long num_ = 0;
    std::shared_ptr<qvs::ImageView> imgView_;
    std::shared_ptr<qvs::Label> contentLabel_;
    std::shared_ptr<QVSBottomButtonView> bottomView_;
};
