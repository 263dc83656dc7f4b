/*
 * Draws one row of a profile table, whose value is an avatar, a text, an expandable introduction
 * or a grid of item icons, depending on the type fixed at construction. The constructor creates
 * the views of that type, caculateCell lays them out and returns the row height, and refreshCell
 * calls it first and then places the title, arrow and hairlines from the result. Row data is a
 * JSON object with "key" as the title and "value" as the content. The expanded state lives in the
 * cell, not in the row, and the delegate is told when it flips.
 */
#include "UI/account/QVSMyProfileTableViewCell.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/reference/QVSItemBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

// Space above and below the value in text rows, and above the label and below the button in
// introduction rows.
constexpr double kProfileRowMargin = 15;
constexpr double kProfileHairline = 0.5;

// Yields an empty string for a row that is not an object, a missing key, or a value that is not a
// string, so a numeric "value" in a text row shows the placeholder.
std::string profileRowText(const nlohmann::json& row, const char* key) {
    auto it = row.is_object() ? row.find(key) : row.end();
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::shared_ptr<qvs::Layer> profileHairline() {
    auto layer = std::make_shared<qvs::Layer>();
    layer->setAnchorPoint({0, 0});
    layer->setBackgroundColor(ColorExtension::fromHexValue(0xc8c7cc));
    return layer;
}

}  // namespace

QVSMyProfileTableViewCell::QVSMyProfileTableViewCell(qvs::TableViewCellStyle style, std::string reuseIdentifier,
                                                     long type)
    : TableViewCell(style, std::move(reuseIdentifier)), type_(type) {
    const double w = frame().width();
    const double h = frame().height();
    qvs::View& content = contentView();

    titleLabel_ = std::make_shared<qvs::Label>(Rect{16, 0, 75, 14});
    titleLabel_->setBackgroundColor(qvs::Color::whiteColor());
    titleLabel_->setTextAlignment(qvs::TextAlignment::Left);
    titleLabel_->setTextColor(ColorExtension::fromHexValue(0x585858));
    titleLabel_->setFont(qvs::Font::systemFont(14));
    titleLabel_->setUserInteractionEnabled(true);
    content.addSubview(titleLabel_);

    indicator_ = std::make_shared<qvs::Layer>();
    indicator_->setAnchorPoint({0, 0});
    indicator_->setFrame({w - 27, 0, 17, 17});
    indicator_->setContents(qvs::Image::named("arrows.png"));
    content.layer().addSublayer(indicator_);

    headerline_ = profileHairline();
    headerline_->setFrame({0, 0, w, kProfileHairline});
    content.layer().addSublayer(headerline_);
    underline_ = profileHairline();
    underline_->setFrame({16, h - kProfileHairline, w - 16, kProfileHairline});
    content.layer().addSublayer(underline_);

    // Only the views of this type are created and the others stay null, so caculateCell may touch
    // just those belonging to type_. An Items row gets its views later, in calculateItems.
    if (type_ == Avatar) {
        userHeaderView_ = std::make_shared<qvs::ImageView>(Rect{w - 90, 0, kAvatarSize, kAvatarSize});
        userHeaderView_->setContentMode(qvs::ContentMode::ScaleAspectFill);
        userHeaderView_->setClipsToBounds(true);
        userHeaderView_->layer().setCornerRadius(28);
        userHeaderView_->setUserInteractionEnabled(true);
        content.addSubview(userHeaderView_);
    } else if (type_ == Text) {
        contentLabel_ = std::make_shared<qvs::Label>(Rect{w - 208, 0, kValueWidth, 0});
        // 0 lifts the line limit, so the row grows with its text.
        contentLabel_->setNumberOfLines(0);
        contentLabel_->setBackgroundColor(qvs::Color::whiteColor());
        contentLabel_->setTextAlignment(qvs::TextAlignment::Right);
        contentLabel_->setFont(qvs::Font::systemFont(14));
        contentLabel_->setUserInteractionEnabled(true);
        content.addSubview(contentLabel_);
    } else if (type_ == Introduction) {
        expandLabel_ = std::make_shared<VexRichLabel>(Rect{w - 208, 0, kValueWidth, 0});
        expandLabel_->setNumberOfLine(kCollapsedLines);
        expandLabel_->setLineBreakMode(static_cast<int>(qvs::LineBreakMode::TruncateTail));
        expandLabel_->setTextAlignment(1);  // the rich label's own order: 1 is right
        expandLabel_->setFont(qvs::Font::systemFont(14));
        expandLabel_->setBackgroundColor(qvs::Color::whiteColor());
        expandLabel_->setUserInteractionEnabled(false);
        content.addSubview(expandLabel_);
        expandBtn_ = std::make_shared<qvs::Button>(Rect{111, 10, 45, 14});
        expandBtn_->setImage(qvs::Image::named("select_profile.png"), qvs::ControlState::Normal);
        expandBtn_->setTitle("展开", qvs::ControlState::Normal);
        expandBtn_->setTitleColor(ColorExtension::fromHexValue(0xfb7c6b), qvs::ControlState::Normal);
        expandBtn_->titleLabel()->setFont(qvs::Font::systemFont(14));
        // The title moves 28 left and the image 30 right, which puts the image after the text.
        // Left and right insets cancel out, so the space for both is unchanged.
        expandBtn_->setTitleEdgeInsets({0, -28, 0, 28});
        expandBtn_->setImageEdgeInsets({0, 30, 0, -30});
        expandBtn_->addTarget(this, [this](qvs::Control&) { expandBtnClick(); }, qvs::ControlEvent::TouchUpInside);
        content.addSubview(expandBtn_);
    }
}

QVSMyProfileTableViewCell::~QVSMyProfileTableViewCell() = default;

// Changes the cell as well as measuring it: text, colours and frames of the value views are set
// here. The cell's own frame is left to refreshCell.
double QVSMyProfileTableViewCell::caculateCell(const nlohmann::json& row, long index, bool isLast) {
    (void)index;
    (void)isLast;
    switch (type_) {
    case Avatar: {
        Rect frame = userHeaderView_->frame();
        userHeaderView_->setFrame({frame.x(), 7, kAvatarSize, kAvatarSize});
        return kAvatarRowHeight;
    }
    case Text: {
        std::string value = profileRowText(row, "value");
        // Both branches set the colour, because a reused cell may still carry the other one. An
        // empty nickname (昵称) asks the user to fill it in, other empty values to choose one.
        if (value.empty()) {
            contentLabel_->setTextColor(ColorExtension::fromHexValue(0xc8c8c8));
            contentLabel_->setText(profileRowText(row, "key") == "昵称" ? "请填写" : "请选择");
        } else {
            contentLabel_->setTextColor(qvs::Color::blackColor());
            contentLabel_->setText(value);
        }
        // The large height lets the text wrap freely within kValueWidth. A fitted height of 34
        // gives a label from 15 to 49 and a row of 64.
        qvs::Size fitted = contentLabel_->sizeThatFits({kValueWidth, 1e6});
        contentLabel_->setFrame({contentLabel_->frame().x(), kProfileRowMargin, kValueWidth, fitted.height});
        return contentLabel_->frame().maxY() + kProfileRowMargin;
    }
    case Introduction: {
        // Position and width are reset before fitting, because the previous pass may have shrunk
        // or centred the label.
        expandLabel_->setFrame({expandLabel_->frame().x(), kProfileRowMargin, kValueWidth, 0});
        expandLabel_->setNumberOfLine(isExpand_ ? 0 : kCollapsedLines);
        expandLabel_->setComponentsAndPlainText(VexRichLabel::extractTextStyle(profileRowText(row, "value")));
        expandLabel_->sizeToFit();
        Rect label = expandLabel_->frame();
        Rect button = expandBtn_->frame();
        expandBtn_->setFrame({button.x(), label.maxY() + 10, button.width(), button.height()});
        // Counts the button even when it ends up hidden. A label 50 high ends at 65, the 14-high
        // button spans 75 to 89, and the row is 104.
        double height = expandBtn_->frame().maxY() + kProfileRowMargin;
        bool more = expandLabel_->totalLines() > kCollapsedLines;
        expandBtn_->setHidden(!more);
        // Without the button the label is centred in the unchanged height: in a row of 104, a
        // label 50 high moves to y 27.
        if (!more) expandLabel_->setFrame({label.x(), (height - label.height()) / 2, label.width(), label.height()});
        return height;
    }
    case Items: {
        // A missing "value" is passed on as JSON null, which calculateItems treats as no items;
        // its result 0 then selects the fixed empty height.
        double bottom = calculateItems(row.is_object() && row.contains("value") ? row["value"] : nlohmann::json(),
                                       *this, projectitems_);
        return bottom == 0 ? kEmptyItemsHeight : bottom + 10;
    }
    default: return kEmptyItemsHeight;
    }
}

// Lays the items out four to a line, aligned right, and returns the bottom of the last name, or 0
// without items. `placed` must be the same vector on each call for a cell, since it is the record
// of which views to take out.
double QVSMyProfileTableViewCell::calculateItems(const nlohmann::json& items, qvs::View& cell,
                                                 std::vector<PlacedItem>& placed) {
    // Runs before the empty check, so a row that lost its items also loses their old icons.
    for (auto& item : placed) {
        if (item.pic) item.pic->removeFromSuperview();
        if (item.name) item.name->removeFromSuperview();
    }
    placed.clear();
    if (!items.is_array() || items.empty()) return 0;
    const double w = cell.frame().width();
    const long count = static_cast<long>(items.size());
    double bottom = 0;
    for (long i = 0; i < count; ++i) {
        QVSItemBean bean(&items[static_cast<std::size_t>(i)]);
        const long line = i / 4;
        const long lineEnd = std::min(count, (line + 1) * 4) - 1;
        const double x = w - 64 - kItemStep * static_cast<double>(lineEnd - i);
        const double y = 9 + kItemLineStep * static_cast<double>(line);
        // Enough for a 32-bit number: at most 11 characters, 11 more for the suffix and the
        // terminator make 23.
        char picture[32];
        std::snprintf(picture, sizeof picture, "%d_person.png", QVSTypeConverter::getProjectItemByID(bean.itemId));
        auto icon = std::make_shared<qvs::ImageView>(Rect{x, y, kIconSize, kIconSize});
        icon->setImage(qvs::Image::named(picture));
        // As wide as the step between icons allows, so a four-character name fits at its own
        // size; a longer one shrinks rather than being cut.
        const double nameWidth = kItemStep - 2;
        // Wider than the icon's own column would suggest, the label is shifted by half the width
        // difference to stay centred under it.
        auto name = std::make_shared<qvs::Label>(Rect{x + (kIconSize - nameWidth) / 2, y + kIconSize + 3, nameWidth, 11});
        name->setTextAlignment(qvs::TextAlignment::Center);
        name->setAdjustsFontSizeToFitWidth(true);
        name->setMinimumScaleFactor(0.7);
        name->setFont(qvs::Font::systemFont(11));
        name->setTextColor(qvs::Color::blackColor());
        name->setBackgroundColor(qvs::Color::whiteColor());
        name->setText(bean.itemName);
        cell.addSubview(icon);
        cell.addSubview(name);
        placed.push_back({icon, name});
        // Items are placed line by line, so the last assignment belongs to the bottom line.
        bottom = name->frame().maxY();
    }
    return bottom;
}

void QVSMyProfileTableViewCell::refreshCell(const nlohmann::json& row, long index, bool isLast) {
    titleLabel_->setText(profileRowText(row, "key"));
    // Must come before the frames below, which derive from the height. At 56 the 17-high arrow
    // goes to y 19.5 and the 14-high title to 21.
    const double h = caculateCell(row, index, isLast);
    const double w = frame().width();
    Rect frame = this->frame();
    setFrame({frame.x(), frame.y(), w, h});
    indicator_->setFrame({w - 27, h / 2 - 8.5, 17, 17});
    Rect title = titleLabel_->frame();
    titleLabel_->setFrame({title.x(), (h - title.height()) / 2, title.width(), title.height()});
    // The top hairline belongs to the first row only; later rows rely on the underline of the row
    // above. The last underline runs the full width, the others start at 16, level with the title.
    headerline_->setHidden(index != 0);
    underline_->setFrame(isLast ? Rect{0, h - kProfileHairline, w, kProfileHairline}
                                : Rect{16, h - kProfileHairline, w - 16, kProfileHairline});
    // The picture is requested here and not in caculateCell, so measuring a row alone starts no
    // image load.
    if (type_ == Avatar) qvs::setImageWithURL(*userHeaderView_, profileRowText(row, "value"));
}

// Updates the state and the button but not the layout. The new line limit takes effect at the next
// caculateCell, so the delegate has to have the row measured and refreshed again.
void QVSMyProfileTableViewCell::expandBtnClick() {
    isExpand_ = !isExpand_;
    expandBtn_->setImage(qvs::Image::named(isExpand_ ? "select_profile_c.png" : "select_profile.png"),
                         qvs::ControlState::Normal);
    expandBtn_->setTitle(isExpand_ ? "收起" : "展开", qvs::ControlState::Normal);
    if (delegate) delegate->QVSMyProfileTableViewCellExpandBtnClick(isExpand_);
}

// refreshCell moves the arrow without touching its visibility, so this setting lasts across
// refreshes.
void QVSMyProfileTableViewCell::setIndicatorHidden(bool hidden) { indicator_->setHidden(hidden); }
