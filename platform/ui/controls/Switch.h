#pragma once
// An on/off switch, 51 x 31 points whatever its frame: a tap (touch up inside) flips it and
// sends ValueChanged; setOn() does not send.

#include <optional>

#include "platform/ui/controls/Control.h"

namespace qvs {

class Switch : public Control {
public:
    static constexpr Size kSize{51, 31};

    Switch();
    // Keeps the frame's origin.
    explicit Switch(const Rect& frame);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);

    // Green unless set.
    Color onTintColor() const;
    void setOnTintColor(std::optional<Color> color);
    // White unless set.
    Color thumbTintColor() const;
    void setThumbTintColor(std::optional<Color> color);

    Size sizeThatFits(Size size) const override { return kSize; }
    bool takesTapsFromSuperviews() const override { return true; }
    void endTracking(const Touch* touch, const Event* event) override;
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    bool on_ = false;
    std::optional<Color> onTintColor_;
    std::optional<Color> thumbTintColor_;
};

}  // namespace qvs
