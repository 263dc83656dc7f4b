/*
 * Shows one doctor in a view that sets its own height, and turns taps on the doctor's items into
 * an id and a name. The constructor places the fixed parts and leaves the item label without
 * height; refreshing fills the parts from a record, fits that label and derives the underline's
 * place and the view's height from its bottom. The view is the label's delegate, so a tapped link
 * comes back here, is parsed, and goes on to the view's own delegate.
 */
#include "UI/account/QVSPersonPageDoctorView.h"

#include <cstdlib>

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSPersonPageDoctorViewDelegate.h"
#include "UI/basicUI/VexRichLabel.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "basicframework/StringExtension.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSItemBean.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

constexpr double kDoctorViewAvatarX = 10;
constexpr double kDoctorViewAvatarY = 12;
constexpr double kDoctorViewNameGap = 13;
constexpr double kDoctorViewNameY = 17;
constexpr double kDoctorViewTitleWidth = 100;
constexpr double kDoctorViewTitleRight = 16;
constexpr double kDoctorViewTitleY = 21;
constexpr double kDoctorViewItemsGap = 10;
constexpr double kDoctorViewItemsRaise = 8;
constexpr double kDoctorViewItemsRight = 32;
constexpr double kDoctorViewLineInset = 16;
constexpr char kDoctorViewNameSample[] = "医生医生";

std::shared_ptr<qvs::Label> doctorViewLabel(const Rect& frame, double fontSize) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(fontSize));
    return label;
}

// The link address escapes the characters markup gives a meaning to; the name comes back as typed.
std::string doctorViewUnescape(std::string text) {
    // Each code shrinks to one character, so "%3C眼部%3E" becomes "<眼部>". The search restarts from
    // the beginning after every replacement; it ends because the text gets shorter and none of the
    // four results can form part of a new code.
    static constexpr std::pair<const char*, char> escapes[] = {{"%27", '\''}, {"%22", '"'}, {"%3C", '<'}, {"%3E", '>'}};
    for (const auto& [code, c] : escapes)
        for (std::size_t at; (at = text.find(code)) != std::string::npos;) text.replace(at, 3, 1, c);
    return text;
}

}  // namespace

QVSPersonPageDoctorView::QVSPersonPageDoctorView(const Rect& frame) : qvs::View(frame) {
    setBackgroundColor(qvs::Color::whiteColor());
    const double width = frame.width();

    headImageView_ = std::make_shared<qvs::ImageView>(Rect{kDoctorViewAvatarX, kDoctorViewAvatarY, kAvatarSize, kAvatarSize});
    headImageView_->layer().setCornerRadius(kAvatarSize / 2);
    headImageView_->setClipsToBounds(true);
    addSubview(headImageView_);

    // Room for a four-character name at the name's font.
    const qvs::Font nameFont = qvs::Font::systemFont(15);
    const double nameWidth = StringExtension::sizeWithFontByHeight(kDoctorViewNameSample, nameFont, 15).width;
    nameLabel_ = doctorViewLabel({headImageView_->frame().maxX() + kDoctorViewNameGap, kDoctorViewNameY, nameWidth, 15}, 15);
    nameLabel_->setBackgroundColor(qvs::Color::clearColor());
    addSubview(nameLabel_);

    titleLabel_ = doctorViewLabel(
        {width - kDoctorViewTitleRight - kDoctorViewTitleWidth, kDoctorViewTitleY, kDoctorViewTitleWidth, 14}, 14);
    titleLabel_->setTextColor(ColorExtension::fromHexValue(kTitleColor));
    titleLabel_->setTextAlignment(qvs::TextAlignment::Right);
    titleLabel_->setBackgroundColor(qvs::Color::whiteColor());
    addSubview(titleLabel_);

    const qvs::Font itemFont = qvs::Font::systemFont(14);
    const double goodAtWidth = StringExtension::sizeWithFontByHeight(kGoodAtText, itemFont, 14).width;
    // Takes its x and y from the name label: 10 + 57 + 13 = 80 across and 17 + 15 + 5 = 37 down.
    goodAtLabel_ = doctorViewLabel({nameLabel_->frame().x(), nameLabel_->frame().maxY() + 5, goodAtWidth, 14}, 14);
    goodAtLabel_->setTextColor(ColorExtension::fromHexValue(kGoodAtColor));
    goodAtLabel_->setText(kGoodAtText);
    addSubview(goodAtLabel_);

    const double itemsX = goodAtLabel_->frame().maxX() + kDoctorViewItemsGap;
    // The label starts 8 points above "擅长", at y 29, and reaches to 32 points from the right edge.
    // Its height is 0 until refreshData() fits it to the links.
    itemsLabel_ = std::make_shared<VexRichLabel>(Rect{itemsX, goodAtLabel_->frame().y() - kDoctorViewItemsRaise,
                                                      width - kDoctorViewItemsRight - itemsX, 0});
    itemsLabel_->setFont(itemFont);
    itemsLabel_->setTextColor(ColorExtension::fromHexValue(kItemColor));
    itemsLabel_->setNumberOfLine(0);
    itemsLabel_->delegate = this;
    addSubview(itemsLabel_);

    underLine_ = std::make_shared<qvs::Layer>();
    underLine_->setBackgroundColor(ColorExtension::fromHexValue(kLineColor));
    // A first position only, at the frame's lower edge; refreshData() moves the line once the
    // height is known.
    underLine_->setFrame({kDoctorViewLineInset, frame.height(), width - 2 * kDoctorViewLineInset, QVSAccountForm::hairline()});
    layer().addSublayer(underLine_);
}

QVSPersonPageDoctorView::~QVSPersonPageDoctorView() {
    // The label keeps a plain pointer to this view, and itemsLabel() hands out shared ownership,
    // so the label can outlive the view. Clearing the pointer keeps it from calling a destroyed
    // delegate.
    if (itemsLabel_) itemsLabel_->delegate = nullptr;
}

void QVSPersonPageDoctorView::refreshData(const std::shared_ptr<QVSDoctorBean>& doctor, bool isLastRow) {
    // A null record is shown as a default-constructed one, so a reused view does not keep the
    // previous doctor's name and title.
    static const QVSDoctorBean kNoDoctor;
    const QVSDoctorBean& d = doctor ? *doctor : kNoDoctor;
    qvs::setImageWithURL(*headImageView_, d._headurl.value_or(""), qvs::Image::named(kAvatarPlaceholder));
    nameLabel_->setText(d.doctorName.value_or(""));
    titleLabel_->setText(d._title.value_or(""));

    itemsLabel_->setComponentsAndPlainText(
        VexRichLabel::extractTextStyle(QVSTypeConverter::getDoctorItemsString(d._projects)));
    // Fitting narrows the label to its text; every record is laid out at the full width.
    const Rect links = itemsLabel_->frame();
    itemsLabel_->setFrame({links.x(), links.y(), frame().width() - kDoctorViewItemsRight - links.x(), links.height()});
    itemsLabel_->sizeToFit();
    const double linksBottom = itemsLabel_->frame().maxY();

    if (underLine_) {
        underLine_->setHidden(isLastRow);
        const Rect line = underLine_->frame();
        // The line's own height is taken off so that it ends exactly at the view's bottom: links
        // ending at 60 and a line of 0.5 give y 77.5 in a view 78 high.
        underLine_->setFrame({line.x(), linksBottom + kBottomSpace - line.height(), line.width(), line.height()});
    }
    Rect box = frame();
    box.size.height = linksBottom + kBottomSpace;
    setFrame(box);
}

void QVSPersonPageDoctorView::removeUnderLine() {
    // Dropping the layer is final: nothing creates it again, and later refreshes skip the
    // underline whatever isLastRow says. A second call does nothing.
    if (!underLine_) return;
    underLine_->removeFromSuperlayer();
    underLine_.reset();
}

std::pair<long long, std::string> QVSPersonPageDoctorView::itemOfLink(const std::string& link) {
    // The label hands the address over with its enclosing quotes.
    const std::string address =
        qvs::utf16::length(link) >= 3 ? qvs::utf16::substring(link, 1, qvs::utf16::length(link) - 2) : link;
    // For "'itembean:12,眼部'" the quotes are gone by now, the part after the colon is "12,眼部", and
    // the result is 12 with "眼部". The word before the colon is not compared with anything.
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos) return {0, ""};
    const std::string rest = address.substr(colon + 1);
    // The first comma ends the id, so a name may contain commas itself: "12,a,b" gives the name
    // "a,b". Unescaping waits until after the split.
    const std::size_t comma = rest.find(',');
    if (comma == std::string::npos) return {0, ""};
    const std::string id = rest.substr(0, comma);
    char* end = nullptr;
    const long long itemId = std::strtoll(id.c_str(), &end, 10);
    // The whole id must be a number, so "12x" is turned down. The empty case needs its own test,
    // because there strtoll stops at the terminator just as it does after a complete number.
    if (id.empty() || *end != '\0') return {0, ""};
    return {itemId, doctorViewUnescape(rest.substr(comma + 1))};
}

void QVSPersonPageDoctorView::vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string& link, unsigned long type) {
    // Links of other types are ignored. A link of the right type that itemOfLink() cannot read is
    // still reported, as id 0 with an empty name, so the delegate has to expect that pair.
    if (type != VexRichLabel::kOtherLinkType || !delegate) return;
    const auto [itemId, itemName] = itemOfLink(link);
    delegate->QVSPersonPageDoctorViewClickItem(itemId, itemName);
}
