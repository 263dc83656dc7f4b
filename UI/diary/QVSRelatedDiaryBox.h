#pragma once
// What the two related-diary boxes (the list cell and the table footer) share: a hairline, the
// title "<series title> 其他变美记", three diary cards and the "查看全部" button, built on the
// box's view; filling the cards from diaries; the like on a card; and the reports to the box's
// delegate. A tap anywhere on the box (title, gaps, button) reports the title tap.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/diary/QVSBottomOtherView.h"

namespace qvs {
class Button;
class Label;
class Layer;
class View;
class GestureRecognizer;
}  // namespace qvs
class QVSLiveBean;

using QVSLiveBeans = std::vector<std::shared_ptr<QVSLiveBean>>;

class QVSLiveSerieOtherViewDelegate {
public:
    virtual ~QVSLiveSerieOtherViewDelegate() = default;
    // The title, the box or "查看全部" was tapped.
    virtual void QVSLiveSerieOtherViewTitleOnTap() = 0;
    // The card at `index` reported `type` (0 card, 1 like, 2 comment, 3 browse).
    virtual void QVSLiveSerieOtherViewButtonOnTap(long type, long index) = 0;
};

class QVSRelatedDiaryBox : public QVSBottomOtherViewDelegate {
public:
    static constexpr int kCardCount = 3;
    static constexpr double kCardPitch = 95;
    static constexpr double kButtonHeight = 40;
    static constexpr char kTitleSuffix[] = " 其他变美记";
    static constexpr char kCheckAllText[] = "查看全部";

    // Builds the box's parts on `host`, `width` wide; `delegate` is the box's own delegate slot.
    QVSRelatedDiaryBox(qvs::View& host, double width, QVSLiveSerieOtherViewDelegate* const& delegate);
    ~QVSRelatedDiaryBox() override;
    QVSRelatedDiaryBox(const QVSRelatedDiaryBox&) = delete;
    QVSRelatedDiaryBox& operator=(const QVSRelatedDiaryBox&) = delete;

    // Fills the first cards with the diaries, hides the rest, moves the button under the shown
    // ones; answers how many show.
    long fillCards(const QVSLiveBeans& beans);
    // The box's height with `shown` cards.
    double heightFor(long shown) const;
    // The title cut before its first "第", with the suffix; nothing clears the title.
    void setHeaderTitle(const std::optional<std::string>& title);
    std::string getHeaderTitle() const;
    // Reports the title tap to the delegate.
    void titleTapped();
    // The card dictionary of a diary.
    static nlohmann::json cardDictionary(const QVSLiveBean& bean);

    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::array<std::shared_ptr<QVSBottomOtherView>, kCardCount>& othersubViews() const { return cards_; }
    const std::shared_ptr<qvs::Button>& otherButton() const { return otherButton_; }

    // QVSBottomOtherViewDelegate
    void QVSBottomOtherViewButtonOnClick(QVSBottomOtherView& card, long type) override;

private:
    double cardsTop() const;

    QVSLiveSerieOtherViewDelegate* const& delegate_;
    double width_;
    std::shared_ptr<qvs::Layer> hairline_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::array<std::shared_ptr<QVSBottomOtherView>, kCardCount> cards_;
    std::shared_ptr<qvs::Button> otherButton_;
};
