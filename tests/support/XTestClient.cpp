#include "tests/support/XTestClient.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace qvs::test {

namespace {
Display* dpy(void* d) { return static_cast<Display*>(d); }
}  // namespace

XTestClient::XTestClient(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {}

XTestClient::~XTestClient() {
    if (display_) XCloseDisplay(dpy(display_));
}

Rgb XTestClient::pixel(std::uint64_t window, int x, int y) {
    if (!display_) return {};
    XImage* image = XGetImage(dpy(display_), ::Window(window), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {};
    unsigned long v = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
}

void XTestClient::button(std::uint64_t window, int x, int y, bool down, unsigned number) {
    if (!display_) return;
    int rx = 0, ry = 0;
    ::Window child;
    XTranslateCoordinates(dpy(display_), ::Window(window), DefaultRootWindow(dpy(display_)), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy(display_), -1, rx, ry, CurrentTime);
    XTestFakeButtonEvent(dpy(display_), number, down ? True : False, CurrentTime);
    XFlush(dpy(display_));
}

void XTestClient::key(const std::string& keysymName) {
    if (!display_) return;
    KeyCode code = XKeysymToKeycode(dpy(display_), XStringToKeysym(keysymName.c_str()));
    XTestFakeKeyEvent(dpy(display_), code, True, CurrentTime);
    XTestFakeKeyEvent(dpy(display_), code, False, CurrentTime);
    XFlush(dpy(display_));
}

}  // namespace qvs::test
