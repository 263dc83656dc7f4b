#pragma once
// The main screen: its size in points and scale come from the Device (320 x 568 at scale 2,
// system 7.0 unless set), so there is one place that says what the phone is.

#include <string>

#include "platform/graphics/Geometry.h"

namespace qvs {

class Screen {
public:
    static Screen& main();

    // (0, 0, width, height) in points.
    Rect bounds() const;
    // The main screen's width and height in points: what layouts measure against.
    static double width() { return main().bounds().width(); }
    static double height() { return main().bounds().height(); }
    double scale() const;
    // Bounds less the status bar when it shows (20 points at the top).
    Rect applicationFrame() const;
    // Writes through to the Device.
    void setSize(Size size);
    void setScale(double scale);

    // The system version as a number ("7.0" -> 7.0, "6.1.3" -> 6.1); 0 when unreadable. The
    // bars' heights depend on it.
    static double systemVersionNumber();

    static constexpr double kStatusBarHeight = 20;

private:
    Screen() = default;
};

}  // namespace qvs
