#pragma once
// The related-diary box as a table footer: up to three cards of other diaries of the same
// operation under the title "<series title> 其他变美记", and "查看全部". Unlike the list cell it
// keeps its title and button when there is no diary.

#include <memory>
#include <optional>
#include <string>

#include "UI/diary/QVSRelatedDiaryBox.h"
#include "platform/ui/view/View.h"

class QVSLiveReleateView : public qvs::View {
public:
    explicit QVSLiveReleateView(const qvs::Rect& frame);
    ~QVSLiveReleateView() override;

    // Fills the cards and takes the height; nothing for no list. The row is not used.
    void refreshCell(const QVSLiveBeans* beans, long row);
    // Fills the cards and answers the height (0 for no list).
    double calculateCellHeight(const QVSLiveBeans* beans, long row);

    void setHeaderTitle(const std::optional<std::string>& title) { box_.setHeaderTitle(title); }
    std::string getHeaderTitle() const { return box_.getHeaderTitle(); }

    QVSLiveSerieOtherViewDelegate* delegate = nullptr;  // not owned
    const QVSRelatedDiaryBox& box() const { return box_; }

private:
    QVSRelatedDiaryBox box_;
};
