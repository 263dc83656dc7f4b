/*
 * Answers questions about the screen from the current Device, and from the Application for the
 * status bar. Nothing is cached here, so a size or scale set through it shows in the next read.
 */
#include "platform/ui/view/Screen.h"

#include <cstdlib>

#include "platform/foundation/Device.h"
#include "platform/ui/view/Application.h"

namespace qvs {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const { return {Point{}, Device::current().screenSize()}; }

double Screen::scale() const { return Device::current().screenScale(); }

Rect Screen::applicationFrame() const {
    Rect r = bounds();
    if (Application::shared().isStatusBarHidden()) return r;
    // For a 320 x 568 screen with the bar showing, this is (0, 20, 320, 548).
    return {0, kStatusBarHeight, r.width(), r.height() - kStatusBarHeight};
}

void Screen::setSize(Size size) { Device::current().setScreenSize(size); }

void Screen::setScale(double scale) { Device::current().setScreenScale(scale); }

double Screen::systemVersionNumber() {
    std::string v = Device::current().systemVersion();
    // Major and minor only: "6.1.3" reads 6.1.
    std::size_t dot = v.find('.');
    if (dot != std::string::npos) {
        std::size_t second = v.find('.', dot + 1);
        if (second != std::string::npos) v.resize(second);
    }
    char* end = nullptr;
    double n = std::strtod(v.c_str(), &end);
    // strtod leaves end at the start when it finds no number.
    return end == v.c_str() ? 0 : n;
}

}  // namespace qvs
