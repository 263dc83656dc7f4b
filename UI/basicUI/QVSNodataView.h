#pragma once
// The picture and text a list screen shows over its table when the list is empty. The type
// picks both once: 0 no diaries, 1 no posts, 2 no liked diaries, 3 no liked posts, 4 no
// replies written, 5 no messages, 6 no diaries written, 7 no posts written; any other type
// shows nothing. It takes touches, so the table under it does not.

#include <memory>

#include "platform/ui/view/View.h"

namespace qvs {
class ImageView;
class Label;
}  // namespace qvs

class QVSNodataView : public qvs::View {
public:
    static constexpr double kPictureWidth = 164;
    static constexpr double kPictureHeight = 105;
    static constexpr double kPictureTop = 158;

    QVSNodataView(const qvs::Rect& frame, long type);
    ~QVSNodataView() override;

    // The picture name and text of a type; empty for an unknown type.
    static const char* pictureName(long type);
    static const char* text(long type);

    const qvs::ImageView& pictureView() const { return *picture_; }
    const qvs::Label& label() const { return *label_; }

private:
    std::shared_ptr<qvs::ImageView> picture_;
    std::shared_ptr<qvs::Label> label_;
};
