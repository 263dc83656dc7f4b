/*
 * Builds one table cell that lists an account's facts as a stack of rows, with the kind of account
 * choosing the rows. The constructor creates the row views once from a plan; measuring then writes
 * the introduction, rebuilds the item grids, sets row heights and restacks the rows. Refreshing
 * runs that measuring pass first and fills the remaining values afterwards. Row indices are
 * written out again in measuring and filling, so a changed plan has to be carried into both. The
 * button flips the expanded flag, which the next measuring reads.
 */
#include "UI/account/QVSPersonInfoView.h"

#include <cmath>
#include <cstdio>

#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/user/QVSPersonInfoBean.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

// Starting heights by row index, shared by the three kinds. Rows that measuring does not resize
// keep them: a user's 0 and 1, a doctor's 1 and 2, a hospital's 0, 1, 3 and 4.
constexpr double kRowHeights[5] = {55, 48, 48, 55, 48};
constexpr double kNameX = 16;
constexpr double kNameWidth = 75;
constexpr double kLabelHeight = 16;
constexpr double kTextWidth = 200;
constexpr double kSideInsets = 127;
constexpr double kLineInset = 16;
constexpr double kLineThickness = 0.5;
constexpr double kButtonWidth = 45;
constexpr double kButtonHeight = 14;
constexpr double kButtonGap = 10;
// Wider than the 31-point picture, so a name overhangs it by 5 points on both sides; the grid step
// of 49 leaves 8 points between names.
constexpr double kCaptionWidth = 41;
constexpr double kCaptionHeight = 11;
constexpr double kCaptionGap = 3;
// The user's introduction: the room under a collapsed text, the extra per line of an expanded
// one, and where a long text sits with the button beside it.
constexpr double kCollapsedExtra = 30;
constexpr double kExpandedLineExtra = 5;
constexpr double kLongUserTextY = 15;
constexpr double kLongUserTextWidth = 175;

qvs::Color infoColor(const char* hex) { return ColorExtension::colorWithHexString(hex).value_or(qvs::Color::blackColor()); }

std::string plain(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

// Any number other than Doctor or Hospital gets the user's plan. The LongText entry must stand at
// the index longTextRow() gives, because other methods dereference riches_ there. The doctor's
// null entry pads the array to five; rowCount() ends the building loop before it.
const std::array<QVSPersonInfoView::RowPlan, 5>& QVSPersonInfoView::plansOf(long type) {
    static const std::array<RowPlan, 5> user{{{"年龄", Fact::Text},
                                              {"居住地", Fact::Text},
                                              {"美过哪里", Fact::Items},
                                              {"想美哪里", Fact::Items},
                                              {"个人简介", Fact::LongText}}};
    static const std::array<RowPlan, 5> doctor{{{"擅长项目", Fact::Items},
                                                {"居住地", Fact::Text},
                                                {"从医时间", Fact::Rich},
                                                {"个人简介", Fact::LongText},
                                                {nullptr, Fact::Text}}};
    static const std::array<RowPlan, 5> hospital{{{"医院类型", Fact::Text},
                                                  {"成立时间", Fact::Text},
                                                  {"医院简介", Fact::LongText},
                                                  {"居住地", Fact::Rich},
                                                  {"营业时间", Fact::Rich}}};
    return type == Doctor ? doctor : type == Hospital ? hospital : user;
}

QVSPersonInfoView::QVSPersonInfoView(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)), type_(type) {
    const double width = frame().width();
    qvs::View& content = contentView();
    titleView_ = std::make_shared<qvs::View>(Rect{0, 0, width, kTitleHeight});
    if (qvs::ImagePtr pattern = qvs::Image::named("index_background.png"))
        titleView_->setBackgroundColor(qvs::Color::pattern(pattern));
    content.addSubview(titleView_);
    titleLabel_ = std::make_shared<qvs::Label>(Rect{16, 20, 75, 16});
    titleLabel_->setFont(qvs::Font::systemFont(16));
    titleLabel_->setBackgroundColor(qvs::Color::clearColor());
    titleLabel_->setText(type == Doctor ? "医生资料" : type == Hospital ? "医院资料" : "个人资料");
    titleView_->addSubview(titleLabel_);

    const auto& plans = plansOf(type);
    double y = kTitleHeight;
    for (int i = 0; i < rowCount(); ++i) {
        buildRow(i, y, kRowHeights[i], plans[i]);
        y += kRowHeights[i];
    }

    // The button comes after the rows, since the introduction's row is its parent, and before
    // setExpand(), which dereferences it.
    expandBtn_ = std::make_shared<qvs::Button>(Rect{kValueX, 0, kButtonWidth, kButtonHeight});
    expandBtn_->titleLabel()->setFont(qvs::Font::systemFont(14));
    expandBtn_->setTitleColor(infoColor(kExpandColor), qvs::ControlState::Normal);
    expandBtn_->setTitleEdgeInsets({0, -28, 0, 28});
    expandBtn_->setImageEdgeInsets({0, 30, 0, -30});
    expandBtn_->addTarget(this, [this](qvs::Control&) { expandBtnClick(); }, qvs::ControlEvent::TouchUpInside);
    rows_[longTextRow()]->addSubview(expandBtn_);
    setExpand(false);
    const Rect text = riches_[longTextRow()]->frame();
    expandBtn_->setFrame({kValueX, text.maxY() + kButtonGap, kButtonWidth, kButtonHeight});
}

QVSPersonInfoView::~QVSPersonInfoView() = default;

// Stores the row's parts under its index and leaves null where a part does not apply: Text fills
// texts_, Rich and LongText fill riches_, and Items fills neither, getting its views from
// calculateItems() at each measuring.
void QVSPersonInfoView::buildRow(int index, double y, double height, const RowPlan& plan) {
    const double width = frame().width();
    auto row = std::make_shared<qvs::View>(Rect{0, y, width, height});
    row->setBackgroundColor(qvs::Color::whiteColor());
    contentView().addSubview(row);
    rows_[index] = row;

    auto name = std::make_shared<qvs::Label>(Rect{kNameX, (height - kLabelHeight) / 2, kNameWidth, kLabelHeight});
    name->setFont(qvs::Font::systemFont(16));
    name->setTextColor(infoColor(kNameColor));
    name->setBackgroundColor(qvs::Color::clearColor());
    name->setText(plan.name ? plan.name : "");
    row->addSubview(name);
    names_[index] = name;

    const Rect valueFrame{kValueX, (height - kLabelHeight) / 2, kTextWidth, kLabelHeight};
    if (plan.fact == Fact::Text) {
        auto text = std::make_shared<qvs::Label>(valueFrame);
        text->setFont(qvs::Font::systemFont(16));
        text->setTextColor(qvs::Color::blackColor());
        text->setBackgroundColor(qvs::Color::clearColor());
        row->addSubview(text);
        texts_[index] = text;
    } else if (plan.fact == Fact::Rich || plan.fact == Fact::LongText) {
        const bool isLong = plan.fact == Fact::LongText;
        auto rich = std::make_shared<VexRichLabel>(isLong ? Rect{kValueX, kLongTextTop, width - kSideInsets, kLabelHeight}
                                                          : valueFrame);
        rich->setFont(qvs::Font::systemFont(16));
        rich->setTextColor(qvs::Color::blackColor());
        rich->setBackgroundColor(qvs::Color::clearColor());
        rich->setNumberOfLine(isLong ? kCollapsedLines : 1);
        rich->setLineBreakMode(4);
        row->addSubview(rich);
        riches_[index] = rich;
    }

    // The last row gets no separator, so a doctor's lines_[3] stays null; setRowHeight() tests for
    // that.
    if (index < rowCount() - 1) {
        auto line = std::make_shared<qvs::Layer>();
        line->setBackgroundColor(infoColor(kLineColor));
        line->setFrame({kLineInset, height - 1, width - 2 * kLineInset, kLineThickness});
        row->layer().addSublayer(line);
        lines_[index] = line;
    }
}

int QVSPersonInfoView::longTextRow() const { return type_ == Doctor ? 3 : type_ == Hospital ? 2 : 4; }

// Refreshing does not reset the flag, so a cell reused for another record stays expanded unless
// its owner passes false here.
void QVSPersonInfoView::setExpand(bool expand) {
    isExpand_ = expand;
    expandBtn_->setImage(qvs::Image::named(expand ? kCollapsePicture : kExpandPicture), qvs::ControlState::Normal);
    expandBtn_->setTitle(std::string(expand ? kCollapseText : kExpandText), qvs::ControlState::Normal);
}

void QVSPersonInfoView::expandBtnClick() {
    // The flag flips before the delegate is told, so a delegate that measures inside the call
    // already gets the new height.
    setExpand(!isExpand_);
    if (delgate) delgate->QVSPersonInfoViewExpandBtnClick(isExpand_);
}

// ---- Layout ----

void QVSPersonInfoView::setRowHeight(int index, double height) {
    // Centres the name again and returns the separator to the bottom edge: in a 66-point row the
    // 16-point name goes to y 25. Rows below do not move, so stackRows() must follow.
    qvs::View& row = *rows_[index];
    Rect frame = row.frame();
    frame.size.height = height;
    row.setFrame(frame);
    Rect name = names_[index]->frame();
    name.origin.y = (height - name.height()) / 2;
    names_[index]->setFrame(name);
    if (index < 4 && lines_[index]) {
        Rect line = lines_[index]->frame();
        line.origin.y = height - kLineThickness;
        lines_[index]->setFrame(line);
    }
}

void QVSPersonInfoView::stackRows(int from) {
    // Goes from top to bottom because a row's y comes from the finished bottom of the one above.
    // Only y changes, so heights must be set beforehand.
    for (int i = from; i < rowCount(); ++i) {
        Rect frame = rows_[i]->frame();
        frame.origin.y = i == 0 ? kTitleHeight : rows_[i - 1]->frame().maxY();
        rows_[i]->setFrame(frame);
    }
}

void QVSPersonInfoView::layoutLongText(const std::string& markup, double width) {
    VexRichLabel& text = *riches_[longTextRow()];
    text.setNumberOfLine(isExpand_ ? 0 : kCollapsedLines);
    text.setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
    const Rect before = text.frame();
    // The wrapping width must be in the frame before fitting. Fitting can narrow the label to a
    // short text, so the width is put back afterwards and only the fitted height is kept.
    text.setFrame({before.x(), before.y(), width, before.height()});
    text.sizeToFit();
    const Rect fitted = text.frame();
    text.setFrame({fitted.x(), fitted.y(), width, fitted.height()});
}

double QVSPersonInfoView::calculateCellHeight(const std::any& data, long row) {
    // The pointer form of any_cast gives null instead of throwing when the value is empty or of
    // another type; such data is measured like a null record.
    const auto* bean = std::any_cast<std::shared_ptr<QVSPersonInfoBean>>(&data);
    return calculateCellHeight(bean ? *bean : nullptr, row);
}

double QVSPersonInfoView::calculateCellHeight(const std::shared_ptr<QVSPersonInfoBean>& given, long) {
    static const QVSPersonInfoBean kNobody;
    const QVSPersonInfoBean& bean = given ? *given : kNobody;
    const double width = frame().width();
    const int last = rowCount() - 1;
    const int longRow = longTextRow();
    VexRichLabel& text = *riches_[longRow];

    if (type_ == Doctor) {
        // One line of items ends at 9 + 31 + 3 + 11 = 54, giving a 65-point row; five to eight
        // items end at 109, giving 120. Without items the row is 55 + 11 = 66.
        setRowHeight(0, calculateItems(bean.projectItems, *rows_[0], gridViews_[0]) + 11);
        layoutLongText(plain(bean.personIntro), width - kSideInsets);
        // The text's bottom places the button, and the button's bottom sets the row height: a text
        // 80 points high ends at 94, the button spans 104 to 118, and the row becomes 139.
        expandBtn_->setFrame({kValueX, text.frame().maxY() + kButtonGap, kButtonWidth, kButtonHeight});
        expandBtn_->setHidden(false);
        setRowHeight(longRow, expandBtn_->frame().maxY() + 21);
    } else if (type_ == Hospital) {
        layoutLongText(plain(bean.hosipitalIntro), width - kSideInsets);
        expandBtn_->setFrame({kValueX, text.frame().maxY() + kButtonGap, kButtonWidth, kButtonHeight});
        expandBtn_->setHidden(false);
        setRowHeight(longRow, expandBtn_->frame().maxY() + 14);
    } else {
        setRowHeight(2, calculateItems(bean.changedItem, *rows_[2], gridViews_[2]) + 11);
        setRowHeight(3, calculateItems(bean.wantChangeItem, *rows_[3], gridViews_[3]) + 18);
        // The previous pass left this label at y 15 or centred in the row. Its top goes back to 14
        // here because layoutLongText() keeps whatever y it finds.
        text.setFrame({kValueX, kLongTextTop, width - kSideInsets, text.frame().height()});
        layoutLongText(plain(bean.personIntro), width - kSideInsets);
        Rect fitted = text.frame();
        // The extra goes into the label's own height, so it also pushes down the button and the
        // row's bottom; eight expanded lines add 40 points.
        fitted.size.height += isExpand_ ? kExpandedLineExtra * text.totalLines() : kCollapsedExtra;
        text.setFrame(fitted);
        expandBtn_->setFrame({kValueX, fitted.maxY() + kButtonGap, kButtonWidth, kButtonHeight});
        setRowHeight(longRow, expandBtn_->frame().maxY() + 21);
        const double rowHeight = rows_[longRow]->frame().height();
        // Only a user's button is hidden for a short text. The row height still counts the
        // button's room in that case.
        if (text.totalLines() > kCollapsedLines) {
            text.setFrame({kValueX, kLongUserTextY, kLongUserTextWidth, fitted.height()});
            expandBtn_->setHidden(false);
        } else {
            // The row is the label's height plus 59 (14 + 10 + 14 + 21), so centring puts a short
            // text at y 29.5 whatever its height.
            text.setFrame({kValueX, (rowHeight - fitted.height()) / 2, fitted.width(), fitted.height()});
            expandBtn_->setHidden(true);
        }
    }
    stackRows(0);
    return rows_[last]->frame().maxY();
}

double QVSPersonInfoView::calculateItems(const QVSItemList& items, qvs::View& cell,
                                         std::vector<std::shared_ptr<qvs::View>>& kept) {
    // Old pictures and names leave the row even when no items follow; otherwise repeated measuring
    // would pile up grids in the same row.
    for (auto& view : kept) view->removeFromSuperview();
    kept.clear();
    if (!items || items->empty()) return kEmptyGridAnswer;
    double bottom = kEmptyGridAnswer;
    long index = 0;
    for (const auto& item : *items) {
        const long line = index / kGridColumns;
        const double x = kValueX + kGridStep * static_cast<double>(index % kGridColumns);
        const double y = kGridLineHeight * static_cast<double>(line) + kGridTop;
        ++index;
        char name[32];
        // A null item still takes its place in the grid, with id 0 for the picture and an empty
        // name.
        std::snprintf(name, sizeof name, "%d_person.png", QVSTypeConverter::getProjectItemByID(item ? item->itemId : 0));
        auto picture = std::make_shared<qvs::ImageView>(Rect{x, y, kItemSize, kItemSize});
        picture->setImage(qvs::Image::named(name));
        cell.addSubview(picture);
        kept.push_back(picture);

        auto caption = std::make_shared<qvs::Label>(
            Rect{x + (kItemSize - kCaptionWidth) / 2, y + kItemSize + kCaptionGap, kCaptionWidth, kCaptionHeight});
        caption->setText(item ? item->itemName : std::string());
        caption->setTextAlignment(qvs::TextAlignment::Center);
        caption->setTextColor(qvs::Color::blackColor());
        caption->setFont(qvs::Font::systemFont(11));
        caption->setBackgroundColor(qvs::Color::whiteColor());
        caption->setAdjustsFontSizeToFitWidth(true);
        caption->setMinimumScaleFactor(0.5);
        cell.addSubview(caption);
        kept.push_back(caption);
        // Items are placed line by line, so the last name is also the lowest.
        bottom = caption->frame().maxY();
    }
    return bottom;
}

// ---- Filling ----

void QVSPersonInfoView::fillRich(int index, const std::string& markup) {
    // Fits the value, then centres it by the row's current height: 16 points in a 48-point row go
    // to y 16.
    VexRichLabel& rich = *riches_[index];
    rich.setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
    const Rect before = rich.frame();
    rich.setFrame({kValueX, before.y(), kTextWidth, before.height()});
    rich.sizeToFit();
    const Rect fitted = rich.frame();
    const double rowHeight = rows_[index]->frame().height();
    rich.setFrame({kValueX, (rowHeight - fitted.height()) / 2, kTextWidth, fitted.height()});
}

void QVSPersonInfoView::refreshCell(const std::shared_ptr<QVSPersonInfoBean>& given, long row) {
    // Measuring must come first: besides the height it fills the grids and the introduction, so
    // only the other values are set below, in rows of settled height.
    const double height = calculateCellHeight(given, row);
    static const QVSPersonInfoBean kNobody;
    const QVSPersonInfoBean& bean = given ? *given : kNobody;
    if (type_ == Doctor) {
        // The indices follow the doctor's plan. A row holds either a plain or a rich label, so
        // changing its Fact means filling it through the other array.
        texts_[1]->setText(plain(bean.location));
        fillRich(2, plain(bean.doctortime));
    } else if (type_ == Hospital) {
        texts_[0]->setText(plain(bean.hosipitalType));
        texts_[1]->setText(plain(bean.hosipitalBuildTime));
        fillRich(3, plain(bean.location));
        fillRich(4, plain(bean.hosiptitaltime));
    } else {
        // The record keeps the birth date; the row shows the age in whole years.
        const int age = DateExtension::getAge(qvs::dateFromSeconds(static_cast<double>(bean.age.value_or(0))));
        texts_[0]->setText(std::to_string(age));
        texts_[1]->setText(plain(bean.location));
    }
    Rect frame = this->frame();
    frame.size.height = height;
    setFrame(frame);
}
