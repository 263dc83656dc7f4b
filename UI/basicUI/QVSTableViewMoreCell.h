#pragma once
// The 44-point row that ends a paged list. Its look (setMoreCellStyle) says what lies beyond:
// 3 spinning frames (a next page exists or is loading), 1 the end text "已到达底部 :)" between two
// short lines, 2 the same text at the foot of a grey card column (lists whose rows sit in a
// card), 0 and anything else leave the row as it is. isLoading is the list's page-loading state.

#include <memory>

#include "platform/ui/lists/TableViewCell.h"

namespace qvs {
class ImageView;
class Label;
}  // namespace qvs

class QVSTableViewMoreCell : public qvs::TableViewCell {
public:
    static constexpr char kReuseIdentifier[] = "morecell";
    static constexpr double kHeight = 44;
    static constexpr char kEndText[] = "已到达底部 :)";
    static constexpr char kCardEdgePicture[] = "line_2.png";
    static constexpr char kLoadingPattern[] = "loading%d.png";  // 1..12
    static constexpr double kLoadingCycle = 0.48;
    static constexpr double kLoadingSize = 64;

    enum Style { Blank = 0, End = 1, CardEnd = 2, Loading = 3 };

    explicit QVSTableViewMoreCell(std::string reuseIdentifier = kReuseIdentifier);
    ~QVSTableViewMoreCell() override;

    bool isLoading = false;

    void setMoreCellStyle(long style);
    // Shows and plays the spinning frames, or stops and hides them.
    void setLoadingAnimation(bool on);
    // Kept for callers that report the pull past the end; the row does not react to it.
    void setFooterStateChange(double) {}

    // For tests and the tour.
    const qvs::View& endView() const { return *backgroundView; }
    const qvs::View& cardEndView() const { return *backgroundView2; }
    const qvs::ImageView& loadingImageView() const { return *loadingView; }
    const qvs::Label& endLabel() const { return *label; }

private:
    // A label with the end text at `x`, centred vertically on a row `h` high.
    static std::shared_ptr<qvs::Label> makeEndLabel(double x, double h);
    static void addHairline(qvs::View& onto, double x, double y, double length);
    void buildEndView(double w, double h);
    void buildCardEndView(double w, double h);

    std::shared_ptr<qvs::View> backgroundView;   // style 1
    std::shared_ptr<qvs::View> backgroundView2;  // style 2
    std::shared_ptr<qvs::Label> label;
    std::shared_ptr<qvs::ImageView> loadingView;  // style 3
};
