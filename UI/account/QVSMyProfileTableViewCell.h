#pragma once
// A row of the profile screens: the label on the left and, before a disclosure arrow, the value
// in one of four forms: the round avatar (kind 0), a wrapping text or a grey prompt when empty
// (kind 1), the icons and names of operation items, four a line (kind 2), or an introduction
// of five lines that expands (kind 3). The same cell measures a row for its owner.
// A row is the dictionary {"key": label, "value": value}.

#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ui/lists/TableViewCell.h"

namespace qvs {
class Button;
class ImageView;
class Label;
class Layer;
}  // namespace qvs
class VexRichLabel;

class QVSMyProfileTableViewCellDelegate {
public:
    virtual ~QVSMyProfileTableViewCellDelegate() = default;
    virtual void QVSMyProfileTableViewCellExpandBtnClick(bool isExpand) = 0;
};

class QVSMyProfileTableViewCell : public qvs::TableViewCell {
public:
    enum Kind : long { Avatar = 0, Text = 1, Items = 2, Introduction = 3 };
    static constexpr double kValueWidth = 175;
    static constexpr double kAvatarSize = 57;
    static constexpr double kAvatarRowHeight = 71;
    static constexpr double kEmptyItemsHeight = 48;
    static constexpr int kCollapsedLines = 5;
    static constexpr double kIconSize = 31;
    static constexpr double kItemLineStep = 55;
    static constexpr double kItemStep = 49;

    QVSMyProfileTableViewCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type);
    ~QVSMyProfileTableViewCell() override;

    void refreshCell(const nlohmann::json& row, long index, bool isLast);
    double caculateCell(const nlohmann::json& row, long index, bool isLast);
    // One placed item: its icon and its name.
    struct PlacedItem {
        std::shared_ptr<qvs::ImageView> pic;
        std::shared_ptr<qvs::Label> name;
    };
    // Places the items' icons and names into `cell`, after taking away those listed in
    // `placed`; answers the bottom of the last name, 0 without items.
    double calculateItems(const nlohmann::json& items, qvs::View& cell, std::vector<PlacedItem>& placed);
    void expandBtnClick();
    void setIndicatorHidden(bool hidden);
    const std::shared_ptr<qvs::Label>& getTitleLabel() const { return titleLabel_; }

    QVSMyProfileTableViewCellDelegate* delegate = nullptr;

    long type() const { return type_; }
    bool isExpand() const { return isExpand_; }
    const std::shared_ptr<qvs::Layer>& indicator() const { return indicator_; }
    const std::shared_ptr<qvs::Layer>& headerline() const { return headerline_; }
    const std::shared_ptr<qvs::Layer>& underline() const { return underline_; }
    const std::shared_ptr<qvs::ImageView>& userHeaderView() const { return userHeaderView_; }
    const std::shared_ptr<qvs::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<VexRichLabel>& expandLabel() const { return expandLabel_; }
    const std::shared_ptr<qvs::Button>& expandBtn() const { return expandBtn_; }
    const std::vector<PlacedItem>& projectitems() const { return projectitems_; }

private:
    long type_;
    bool isExpand_ = false;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Layer> indicator_;
    std::shared_ptr<qvs::Layer> headerline_;
    std::shared_ptr<qvs::Layer> underline_;
    std::shared_ptr<qvs::ImageView> userHeaderView_;
    std::shared_ptr<qvs::Label> contentLabel_;
    std::shared_ptr<VexRichLabel> expandLabel_;
    std::shared_ptr<qvs::Button> expandBtn_;
    std::vector<PlacedItem> projectitems_;
};
