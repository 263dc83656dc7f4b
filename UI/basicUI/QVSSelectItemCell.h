#pragma once
// A row of the operation-item picker: type 0 is an item of a category (name, the chosen
// sub-items joined by "，", a tick), type 1 a sub-item on the card (name and tick). The tick
// shows "pic_pick3.png" when chosen, else "pic_pick3_null.png".

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"

namespace qvs {
class Label;
class Layer;
class TableView;
}  // namespace qvs

class QVSSelectItemBean;
class QVSSelectSubItemBean;

class QVSSelectItemCell : public QVSAutoFitTableViewCell {
public:
    enum Type : int { ItemRow = 0, SubItemRow = 1 };
    static constexpr double kItemRowHeight = 47;
    static constexpr double kFirstSubItemRowHeight = 55;
    static constexpr double kSubItemRowHeight = 47;
    static constexpr double kCardWidth = 290;
    static constexpr double kTickSize = 22;
    static constexpr char kTickOn[] = "pic_pick3.png";
    static constexpr char kTickOff[] = "pic_pick3_null.png";
    static constexpr char kReuseIdentifier[] = "selectitemcell";

    QVSSelectItemCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, int type, long maxCount);

    // A cell of the type for the row from the table's reuse pool (or new), with no selection
    // style, showing `data`.
    static std::shared_ptr<QVSSelectItemCell> dequeue(qvs::TableView& table, int type, long rows, const std::any& data,
                                                      long row);
    // The height of a sub-item row on the card.
    static double subItemRowHeight(long row) { return row == 0 ? kFirstSubItemRowHeight : kSubItemRowHeight; }

    // `data`: std::shared_ptr<QVSSelectItemBean> (type 0) or std::shared_ptr<QVSSelectSubItemBean>
    // (type 1).
    void refreshCell(const std::any& data, long row);
    // Type 0: the row's height for the item (it also fills the subtitle); 0 for type 1.
    double calculateCellHeight(const std::any& data, long row) override;
    // Flips the shown model and its tick; a sub-item also joins or leaves `selectArray`.
    void setselect(std::vector<std::shared_ptr<QVSSelectSubItemBean>>& selectArray);

    void layoutSubviews() override;

    int type;
    long maxCount;
    std::shared_ptr<QVSSelectItemBean> bean;
    std::shared_ptr<QVSSelectSubItemBean> sbean;
    std::shared_ptr<qvs::Label> titleLabel;
    std::shared_ptr<qvs::Label> subtitleLabel;
    std::shared_ptr<qvs::Layer> selectLayer;
    std::shared_ptr<qvs::Layer> underline;
    std::shared_ptr<qvs::Layer> headerline;

private:
    void showTick(bool chosen);
    void placeParts();

    long row_ = 0;
    double rowHeight_ = kItemRowHeight;
};
