/*
 * Builds an empty-list notice from one table row chosen by type: a picture centred near the top
 * and a line of text under it. Both static lookups go through the same bounds check, which the
 * constructor also uses, so a type outside the table yields empty strings and no picture. Nothing
 * changes after construction.
 */
#include "UI/basicUI/QVSNodataView.h"

#include <array>

#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace {
struct NodataKind {
    const char* picture;
    const char* text;
};
// The row's position is its type number, so reordering rows changes what the callers' numbers
// show.
constexpr std::array<NodataKind, 8> kNodataKinds{{
    {"error_diarynon@2x.png", "还没有任何变美记"},
    {"error_postsnon@2x.png", "还没有任何帖子"},
    {"error_diarylike@2x.png", "还没有喜欢任何变美记"},
    {"error_postslike@2x.png", "还没有喜欢任何帖子"},
    {"error_noreply@2x.png", "还没有发表任何回复"},
    {"error_nomessage@2x.png", "还没有收到任何消息"},
    {"error_diarywrite@2x.png", "还没有发表任何变美记"},
    {"error_postsnon@2x.png", "还没有发表任何帖子"},
}};
const NodataKind* nodataKind(long type) {
    // The type is signed, so both ends are checked: -1 and 8 give null, 0 to 7 a row.
    return type >= 0 && type < static_cast<long>(kNodataKinds.size()) ? &kNodataKinds[type] : nullptr;
}
}  // namespace

const char* QVSNodataView::pictureName(long type) {
    const NodataKind* kind = nodataKind(type);
    return kind ? kind->picture : "";
}

const char* QVSNodataView::text(long type) {
    const NodataKind* kind = nodataKind(type);
    return kind ? kind->text : "";
}

QVSNodataView::QVSNodataView(const qvs::Rect& frame, long type) : View(frame) {
    setBackgroundColor(qvs::Color::clearColor());
    setUserInteractionEnabled(true);
    const double w = frame.width();
    picture_ = std::make_shared<qvs::ImageView>(qvs::Rect{0, kPictureTop, kPictureWidth, kPictureHeight});
    picture_->setCenter({w / 2, picture_->center().y});
    picture_->setUserInteractionEnabled(true);
    // Without this test an unknown type would ask for a picture with an empty name.
    if (nodataKind(type)) picture_->setImage(qvs::Image::named(pictureName(type)));
    addSubview(picture_);

    label_ = std::make_shared<qvs::Label>();
    // The picture ends at 158 + 105 = 263, so the text runs from 313 to 329.
    label_->setFrame({0, picture_->frame().maxY() + 50, w, 16});
    label_->setTextAlignment(qvs::TextAlignment::Center);
    label_->setBackgroundColor(qvs::Color::clearColor());
    label_->setTextColor(ColorExtension::colorWithHexString("#585858").value_or(qvs::Color()));
    label_->setFont(qvs::Font::systemFont(16));
    label_->setText(text(type));
    addSubview(label_);
}

QVSNodataView::~QVSNodataView() = default;
