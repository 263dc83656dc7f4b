/*
 * Builds one row from five icon slots, a title and an arrow, all created and placed once in the
 * constructor. refreshCell then changes only pictures, text and the title's width, so a reused
 * cell adds no subviews. Data that is missing or of another type leaves the matching part as it
 * was.
 */
#include "UI/composer/QVSPainSelectCell.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "UI/composer/QVSPainSelectViewController.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {
constexpr double kPainTitleLeft = 115;
constexpr double kPainTitleWidth = 67.5;
constexpr double kPainTitleHeight = 17;
constexpr double kPainArrowRight = 29;
constexpr char kPainArrowPicture[] = "arrows.png";
}  // namespace

QVSPainSelectCell::QVSPainSelectCell(qvs::TableViewCellStyle style, std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    for (int i = 0; i < kIconCount; ++i) {
        auto icon = std::make_shared<qvs::ImageView>(qvs::Image::named(kEmptyPicture));
        icon->setFrame({kIconLeft + kIconStep * i, kTop, kIconSize, kIconSize});
        contentView().addSubview(icon);
        painIcons_[static_cast<std::size_t>(i)] = icon;
    }
    painLabel_ = std::make_shared<qvs::Label>(Rect{kPainTitleLeft, kTop, kPainTitleWidth, kPainTitleHeight});
    painLabel_->setFont(qvs::Font::systemFont(16.5));
    contentView().addSubview(painLabel_);
    // The arrow's place is fixed here from the screen width: on a 320 point screen its left edge
    // is 320 - 29 - 17 = 274.
    const double width = qvs::Screen::width();
    arrow_ = std::make_shared<qvs::Button>(Rect{width - kPainArrowRight - kIconSize, kTop, kIconSize, kIconSize});
    arrow_->setImage(qvs::Image::named(kPainArrowPicture), qvs::ControlState::Normal);
    contentView().addSubview(arrow_);
}

QVSPainSelectCell::~QVSPainSelectCell() = default;

// Each icon whose index is below the level is filled: level 3 fills icons 0, 1 and 2. A level of 0
// or less empties all five, and one above five fills them all.
void QVSPainSelectCell::showLevel(const std::array<std::shared_ptr<qvs::ImageView>, kIconCount>& icons, long level) {
    for (long i = 0; i < kIconCount; ++i)
        icons[static_cast<std::size_t>(i)]->setImage(qvs::Image::named(i < level ? kFilledPicture : kEmptyPicture));
}

void QVSPainSelectCell::refreshCell(const std::any& data, long) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
    // exact, so a shared_ptr to non-const json is not accepted either.
    const auto* row = std::any_cast<std::shared_ptr<const nlohmann::json>>(&data);
    if (!row || !*row || !(*row)->is_object()) return;
    const nlohmann::json& dic = **row;
    if (auto title = dic.find(QVSPainSelectViewController::kTitleKey); title != dic.end() && title->is_string()) {
        painLabel_->setText(title->get<std::string>());
        // Never cut a level's title: the label grows to the text when the font runs wider.
        const double fitted = painLabel_->sizeThatFits({1e6, kPainTitleHeight}).width;
        // The width starts again from the 67.5 minimum on each refresh, so a reused cell shrinks
        // back after a long title.
        painLabel_->setFrame({kPainTitleLeft, kTop, std::max(kPainTitleWidth, fitted), kPainTitleHeight});
    }
    if (auto level = dic.find(QVSPainSelectViewController::kLevelKey); level != dic.end() && level->is_number())
        showLevel(painIcons_, level->get<long>());
}

double QVSPainSelectCell::calculateCellHeight(const std::any&, long) { return kHeight; }
