#pragma once
// The facts row of a personal page: a titled block of the profile fields of one account kind,
// one white row per fact. Users show age, place, the items they have had and want, and their
// introduction; doctors the items they are good at, place, years in practice and introduction;
// hospitals their type, founding date, introduction, place and opening hours. Item lists are
// grids of item pictures with names; the introduction is cut to five lines with "展开" under it.
// The row's height follows its content; expanding is reported to the delegate, which measures
// and reloads the row.

#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "business/reference/QVSItemBean.h"

namespace qvs {
class Button;
class Label;
class Layer;
class View;
}  // namespace qvs
class QVSPersonInfoBean;
class VexRichLabel;

class QVSPersonInfoViewDelegate {
public:
    virtual ~QVSPersonInfoViewDelegate() = default;
    // true: the introduction has just been expanded.
    virtual void QVSPersonInfoViewExpandBtnClick(bool expanded) = 0;
};

class QVSPersonInfoView : public QVSAutoFitTableViewCell {
public:
    enum Kind : long { User = 1, Hospital = 2, Doctor = 3 };

    static constexpr double kTitleHeight = 48;
    static constexpr double kValueX = 111;
    static constexpr double kLongTextTop = 14;
    static constexpr int kCollapsedLines = 5;
    static constexpr double kGridLineHeight = 55;
    static constexpr double kGridTop = 9;
    static constexpr double kGridStep = 49;
    static constexpr int kGridColumns = 4;
    static constexpr double kItemSize = 31;
    static constexpr double kEmptyGridAnswer = 55;
    static constexpr char kNameColor[] = "#585858";
    static constexpr char kLineColor[] = "#e6e6e6";
    static constexpr char kExpandColor[] = "#fb7c6b";
    static constexpr char kExpandText[] = "展开";
    static constexpr char kCollapseText[] = "收起";
    static constexpr char kExpandPicture[] = "select_profile.png";
    static constexpr char kCollapsePicture[] = "select_profile_c.png";

    QVSPersonInfoView(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type);
    ~QVSPersonInfoView() override;

    // Lays the cell out for the record, fills the text values and takes the measured height.
    // The row index is not used.
    void refreshCell(const std::shared_ptr<QVSPersonInfoBean>& bean, long row);
    // Lays out the grids, the introduction and the rows; the bottom of the last row.
    double calculateCellHeight(const std::any& data, long row) override;
    double calculateCellHeight(const std::shared_ptr<QVSPersonInfoBean>& bean, long row);

    // Takes effect at the next layout.
    void setExpand(bool expand);
    bool isExpand() const { return isExpand_; }
    void expandBtnClick();

    // Draws the item grid into the row view, replacing what `kept` holds from its last layout;
    // the bottom of the last name placed, or 55 without items.
    double calculateItems(const QVSItemList& items, qvs::View& cell, std::vector<std::shared_ptr<qvs::View>>& kept);

    QVSPersonInfoViewDelegate* delgate = nullptr;  // not owned

    long type() const { return type_; }
    // Rows 1 to 5 (index 0 to 4); a doctor has four.
    long rowCount() const { return type_ == Doctor ? 4 : 5; }
    const std::shared_ptr<qvs::View>& titleView() const { return titleView_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::View>& row(int index) const { return rows_[index]; }
    const std::shared_ptr<qvs::Label>& nameLabel(int index) const { return names_[index]; }
    // The plain value of a row, where it has one.
    const std::shared_ptr<qvs::Label>& textValue(int index) const { return texts_[index]; }
    // The rich value of a row (the introduction included), where it has one.
    const std::shared_ptr<VexRichLabel>& richValue(int index) const { return riches_[index]; }
    // Separators under rows 1 to 4 (index 0 to 3), none under the last.
    const std::shared_ptr<qvs::Layer>& line(int index) const { return lines_[index]; }
    const std::shared_ptr<qvs::Button>& expandBtn() const { return expandBtn_; }
    // The item pictures and names a grid row holds now.
    const std::vector<std::shared_ptr<qvs::View>>& gridViews(int index) const { return gridViews_[index]; }

private:
    enum class Fact { Text, Rich, Items, LongText };
    struct RowPlan {
        const char* name;
        Fact fact;
    };
    static const std::array<RowPlan, 5>& plansOf(long type);
    void buildRow(int index, double y, double height, const RowPlan& plan);
    int longTextRow() const;
    // Moves each row below the one above it, keeping heights; re-centres names and lines.
    void stackRows(int from);
    void setRowHeight(int index, double height);
    void layoutLongText(const std::string& markup, double width);
    void fillRich(int index, const std::string& markup);

    long type_;
    bool isExpand_ = false;
    std::shared_ptr<qvs::View> titleView_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::array<std::shared_ptr<qvs::View>, 5> rows_;
    std::array<std::shared_ptr<qvs::Label>, 5> names_;
    std::array<std::shared_ptr<qvs::Label>, 5> texts_;
    std::array<std::shared_ptr<VexRichLabel>, 5> riches_;
    std::array<std::shared_ptr<qvs::Layer>, 4> lines_;
    std::array<std::vector<std::shared_ptr<qvs::View>>, 5> gridViews_;
    std::shared_ptr<qvs::Button> expandBtn_;
};
