/*
 * Lays out one question-and-answer row whose height results from filling it. refreshCell writes
 * the texts, measures the answer and passes the total height to layoutRow, which resizes the cell
 * and moves the parts that depend on it. calculateCellHeight takes the same path and reads the
 * frame back, so measured and displayed heights agree for the same data. Prompt and answer share
 * one place, and a refresh leaves exactly one of them visible.
 */
#include "UI/account/QVSAddDoctorCell.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountForm.h"
#include "basicframework/ColorExtension.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {

constexpr double kJoinRowInset = 16;
constexpr double kJoinRowLine = 16;
constexpr double kJoinRowBottom = 15;
constexpr double kJoinContentRight = 32;
constexpr double kJoinArrowSize = 17;
constexpr double kJoinArrowRight = 9;
constexpr std::uint32_t kJoinLineColor = 0xc8c7cc;

std::string joinRowText(const nlohmann::json& row, const char* key) {
    // A row that is not an object, a missing key and a value that is not a string all give an
    // empty string instead of an exception.
    auto it = row.is_object() ? row.find(key) : row.end();
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::shared_ptr<qvs::Label> joinRowLabel(const Rect& frame) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(16));
    label->setBackgroundColor(qvs::Color::whiteColor());
    return label;
}

}  // namespace

QVSAddDoctorCell::QVSAddDoctorCell(qvs::TableViewCellStyle style, std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)) {
    const double w = qvs::Screen::width();
    setFrame({0, 0, w, kUnansweredHeight});
    setBackgroundColor(qvs::Color::whiteColor());
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    qvs::View& content = contentView();
    titleLabel_ = joinRowLabel({kJoinRowInset, kJoinRowInset, 74, kJoinRowLine});
    content.addSubview(titleLabel_);
    // On a screen 320 wide this column starts at 320 - 32 - 175 = 113 and ends at 288, which
    // clears the arrow at 320 - 9 - 17 = 294.
    const Rect answer{w - kJoinContentRight - kContentWidth, kJoinRowInset, kContentWidth, kJoinRowLine};
    tipLabel_ = joinRowLabel(answer);
    tipLabel_->setText(kTip);
    tipLabel_->setTextColor(ColorExtension::fromHexValue(0xc8c8c8));
    tipLabel_->setTextAlignment(qvs::TextAlignment::Right);
    content.addSubview(tipLabel_);
    contentLabel_ = joinRowLabel(answer);
    contentLabel_->setTextAlignment(qvs::TextAlignment::Right);
    // Zero lifts the line limit, so that a long answer can wrap and the row can grow.
    contentLabel_->setNumberOfLines(0);
    content.addSubview(contentLabel_);
    arrowButton_ = std::make_shared<qvs::Button>(
        Rect{w - kJoinArrowRight - kJoinArrowSize, (kUnansweredHeight - kJoinArrowSize) / 2, kJoinArrowSize, kJoinArrowSize});
    arrowButton_->setBackgroundImage(qvs::Image::named("arrows.png"), qvs::ControlState::Normal);
    arrowButton_->setUserInteractionEnabled(false);
    content.addSubview(arrowButton_);
    const double line = QVSAccountForm::hairline();
    // Lies just above the cell's own bounds, so it takes no room from the row, but it would vanish
    // if the cell clipped its subviews.
    topLine_ = std::make_shared<qvs::View>(Rect{0, -line, w, line});
    underLine_ = std::make_shared<qvs::View>(Rect{kJoinRowInset, kUnansweredHeight - line, w - kJoinRowInset, line});
    for (const auto& hairline : {topLine_, underLine_}) {
        hairline->setBackgroundColor(ColorExtension::fromHexValue(kJoinLineColor));
        addSubview(hairline);
    }
    topLine_->setHidden(true);
}

QVSAddDoctorCell::~QVSAddDoctorCell() = default;

double QVSAddDoctorCell::calculateCellHeight(const std::any& data, long row) {
    // The pointer form of any_cast gives null rather than throwing when `data` holds another type;
    // the cell is then left untouched and the unanswered height returned.
    const auto* dictionary = std::any_cast<nlohmann::json>(&data);
    return dictionary ? calculateCellHeight(*dictionary, row) : kUnansweredHeight;
}

double QVSAddDoctorCell::calculateCellHeight(const nlohmann::json& row, long index) {
    // Measuring overwrites the cell's texts and frame, so it should run on a cell kept for that
    // purpose, not on one being displayed.
    refreshCell(row, index);
    return frame().height();
}

void QVSAddDoctorCell::refreshCell(const nlohmann::json& row, long) {
    const std::string title = joinRowText(row, "title");
    if (!title.empty()) titleLabel_->setText(title);
    const std::string answer = joinRowText(row, "content");
    // Taken from the prompt, whose frame stays fixed, so a reused cell does not inherit the height
    // of its previous answer.
    const Rect place = tipLabel_->frame();
    double bottom = place.maxY();
    if (!answer.empty()) {
        contentLabel_->setText(answer);
        // 1e6 serves as unlimited height. The larger of the two heights is kept, so a short answer
        // still fills 16 points. An answer 60 high ends at 16 + 60 = 76 and makes the row 91;
        // without one it is 16 + 16 + 15 = 47, which equals kUnansweredHeight.
        const qvs::Size fitted = contentLabel_->sizeThatFits({kContentWidth, 1e6});
        contentLabel_->setFrame({place.x(), place.y(), kContentWidth, std::max(fitted.height, place.height())});
        bottom = contentLabel_->frame().maxY();
    } else {
        contentLabel_->setText("");
    }
    contentLabel_->setHidden(answer.empty());
    tipLabel_->setHidden(!answer.empty());
    layoutRow(bottom + kJoinRowBottom);
}

// The question and arrow are centred again in the new height, while the answer keeps its top. At
// height 91 the question moves to (91 - 16) / 2 = 37.5 and the arrow to (91 - 17) / 2 = 37.
void QVSAddDoctorCell::layoutRow(double height) {
    const Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), height});
    const double line = QVSAccountForm::hairline();
    const double left = fullUnderLine_ ? 0 : kJoinRowInset;
    underLine_->setFrame({left, height - line, f.width() - left, line});
    Rect arrow = arrowButton_->frame();
    arrowButton_->setFrame({arrow.x(), (height - arrow.height()) / 2, arrow.width(), arrow.height()});
    Rect title = titleLabel_->frame();
    titleLabel_->setFrame({title.x(), (height - title.height()) / 2, title.width(), title.height()});
}

void QVSAddDoctorCell::isShowTopLine(bool show) { topLine_->setHidden(!show); }

void QVSAddDoctorCell::isShowUnderLine(bool fullWidth) {
    // Kept in a field because each later layoutRow sets the line's frame again and needs to know
    // its left end.
    fullUnderLine_ = fullWidth;
    layoutRow(frame().height());
}

std::string QVSAddDoctorCell::getContent() const { return contentLabel_->isHidden() ? std::string() : contentLabel_->text(); }
