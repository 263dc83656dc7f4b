#include "platform/host/X11KeyListener.h"

#include <poll.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qvs {

namespace {

Display* dpy(void* display) { return static_cast<Display*>(display); }

void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string textOfKeysym(unsigned long keysym) {
    unsigned cp = 0;
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) cp = unsigned(keysym);
    else if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) cp = unsigned(keysym - 0x01000000);
    // No control characters, no surrogate halves.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x7F && cp < 0xA0)) return {};
    std::string out;
    appendUtf8(out, cp);
    return out;
}

X11KeyListener::~X11KeyListener() { stop(); }

bool X11KeyListener::start(std::uint64_t window) {
    stop();
    if (!window) return false;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    if (::pipe(wake_) != 0) {
        XCloseDisplay(d);
        wake_[0] = wake_[1] = -1;
        return false;
    }
    // Key presses may be heard by any number of clients; the window's own stay SDL's.
    XSelectInput(d, ::Window(window), KeyPressMask);
    XFlush(d);
    display_ = d;
    thread_ = std::thread([this] { listen(); });
    return true;
}

void X11KeyListener::stop() {
    if (thread_.joinable()) {
        char stop = 0;
        [[maybe_unused]] auto written = ::write(wake_[1], &stop, 1);
        thread_.join();
    }
    if (display_) XCloseDisplay(dpy(display_));
    display_ = nullptr;
    for (int& fd : wake_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    std::lock_guard lock(mutex_);
    presses_.clear();
}

void X11KeyListener::listen() {
    Display* d = dpy(display_);
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != KeyPress) continue;
            // The key's symbols asked of the server now, while the press is fresh: the map
            // cached by Xlib is only as new as the last mapping notice read.
            int perCode = 0;
            KeySym* syms = XGetKeyboardMapping(d, KeyCode(event.xkey.keycode), 1, &perCode);
            Press press{event.xkey.keycode, event.xkey.time, {}};
            if (syms && perCode > 0) {
                KeySym first = syms[0];
                KeySym shifted = perCode > 1 && syms[1] != NoSymbol ? syms[1] : first;
                press.heard.keysym = first;
                // A press with Control or Alt types nothing.
                if (!(event.xkey.state & (ControlMask | Mod1Mask)))
                    press.heard.text = textOfKeysym(event.xkey.state & ShiftMask ? shifted : first);
            }
            if (syms) XFree(syms);
            std::lock_guard lock(mutex_);
            presses_.push_back(std::move(press));
            while (presses_.size() > kKept) presses_.pop_front();
        }
        fds[0].revents = fds[1].revents = 0;
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        if (fds[0].revents & (POLLERR | POLLHUP)) return;
    }
}

std::optional<X11KeyListener::Heard> X11KeyListener::take(unsigned keycode, unsigned long time) {
    std::lock_guard lock(mutex_);
    for (auto it = presses_.begin(); it != presses_.end(); ++it) {
        if (it->keycode != keycode || it->time != time) continue;
        Heard heard = std::move(it->heard);
        presses_.erase(it);
        return heard;
    }
    return std::nullopt;
}

}  // namespace qvs
