#pragma once
// The related-diary box as a list cell: up to three cards of other diaries of the same operation
// under the title "<series title> 其他变美记", and "查看全部". With no diary it is 0 high.

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/diary/QVSRelatedDiaryBox.h"

class QVSLiveSerieOtherView : public QVSAutoFitTableViewCell {
public:
    QVSLiveSerieOtherView(qvs::TableViewCellStyle style, std::string reuseIdentifier);
    ~QVSLiveSerieOtherView() override;

    // `data` holds a QVSLiveBeans; anything else does nothing. The row is not used.
    void refreshCell(const std::any& data, long row);
    // Fills the cards and answers the height: 0 for no diary (or no list).
    double calculateCellHeight(const std::any& data, long row) override;
    void refreshCell(const QVSLiveBeans* beans, long row);
    double calculateCellHeight(const QVSLiveBeans* beans, long row);

    void setHeaderTitle(const std::optional<std::string>& title) { box_.setHeaderTitle(title); }
    std::string getHeaderTitle() const { return box_.getHeaderTitle(); }
    // The "查看全部" button's action: the same as a title tap.
    void checkAllButtonOnClick() { box_.titleTapped(); }

    QVSLiveSerieOtherViewDelegate* delegate = nullptr;  // not owned
    const QVSRelatedDiaryBox& box() const { return box_; }

private:
    long fill(const QVSLiveBeans& beans);

    QVSRelatedDiaryBox box_;
};
