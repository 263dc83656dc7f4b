/*
 * Drives an X server from a second connection, as a user and a window manager would: it fakes
 * pointer and key input through XTest, reads pixels, and maps, closes or destroys windows. Without
 * a connection its methods do nothing or answer an empty value. Requests are mostly followed by
 * XSync, so the server has handled them when the method returns, though the application may not
 * have read its events yet. The typing methods borrow key codes without symbols, map characters to
 * them and clear them afterwards, differing in when the mapping changes around the presses.
 */
#include "tests/support/XTestClient.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>

#include <functional>
#include <map>
#include <vector>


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
    // Reads the pixel as 0xRRGGBB, so 0x336699 gives 51, 102, 153.
    return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)};
}

void XTestClient::move(std::uint64_t window, int x, int y) {
    if (!display_) return;
    int rx = 0, ry = 0;
    ::Window child;
    // XTest moves the pointer in root coordinates, so the window's own x and y are translated
    // first.
    XTranslateCoordinates(dpy(display_), ::Window(window), DefaultRootWindow(dpy(display_)), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(dpy(display_), -1, rx, ry, CurrentTime);
    XSync(dpy(display_), False);
}

void XTestClient::button(std::uint64_t window, int x, int y, bool down, unsigned number) {
    if (!display_) return;
    move(window, x, y);
    XTestFakeButtonEvent(dpy(display_), number, down ? True : False, CurrentTime);
    XSync(dpy(display_), False);
}

// Sends the presses and releases in one batch with a single sync at the end, so that no round trip
// widens the gap between clicks.
void XTestClient::clicks(std::uint64_t window, int x, int y, int count) {
    if (!display_) return;
    move(window, x, y);
    for (int i = 0; i < count; ++i) {
        XTestFakeButtonEvent(dpy(display_), 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy(display_), 1, False, CurrentTime);
    }
    XSync(dpy(display_), False);
}

std::uint64_t XTestClient::rootWindow() { return display_ ? DefaultRootWindow(dpy(display_)) : 0; }

void XTestClient::holdServer() {
    if (!display_) return;
    // Other clients' requests wait from here until this connection ungrabs the server or closes.
    XGrabServer(dpy(display_));
    XSync(dpy(display_), False);
}

// Gets the server's clock from a property change, since the event it causes carries the time. The
// small window for it is made on the first call and kept for later ones.
unsigned long XTestClient::serverTime() {
    if (!display_) return 0;
    Display* d = dpy(display_);
    if (!clockWindow_) {
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        clockWindow_ = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                     CWEventMask, &attributes);
    }
    // Appending nothing leaves the property's content as it is but still raises the PropertyNotify
    // that is awaited next.
    XChangeProperty(d, ::Window(clockWindow_), XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event{};
    XWindowEvent(d, ::Window(clockWindow_), PropertyChangeMask, &event);
    return event.xproperty.time;
}

void XTestClient::askToClose(std::uint64_t window) { askToClose(window, serverTime()); }

// Sends the message a window manager sends for its close button, so the application decides what
// to do, unlike destroy(), which removes the window outright.
void XTestClient::askToClose(std::uint64_t window, unsigned long time) {
    if (!display_) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = ::Window(window);
    event.xclient.message_type = XInternAtom(dpy(display_), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(dpy(display_), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = long(time);
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(dpy(display_), ::Window(window), False, NoEventMask, &event);
    XSync(dpy(display_), False);
}

void XTestClient::unmap(std::uint64_t window) {
    if (!display_) return;
    XUnmapWindow(dpy(display_), ::Window(window));
    XSync(dpy(display_), False);
}

void XTestClient::map(std::uint64_t window) {
    if (!display_) return;
    XMapWindow(dpy(display_), ::Window(window));
    XSync(dpy(display_), False);
}

void XTestClient::holdClicksOn(std::uint64_t window) {
    if (!display_) return;
    // The synchronous pointer mode freezes pointer events once a press sets off this grab. The
    // click reaches the application when letClickGo() replays it.
    XGrabButton(dpy(display_), Button1, AnyModifier, ::Window(window), False, ButtonPressMask | ButtonReleaseMask,
                GrabModeSync, GrabModeAsync, None, None);
    XSync(dpy(display_), False);
}

void XTestClient::letClickGo() {
    if (!display_) return;
    XAllowEvents(dpy(display_), ReplayPointer, CurrentTime);
    XSync(dpy(display_), False);
}

bool XTestClient::isViewable(std::uint64_t window) {
    if (!display_) return false;
    XWindowAttributes attributes{};
    // Viewable means that the window and its ancestors are all mapped, so a mapped window under an
    // unmapped parent answers false.
    return XGetWindowAttributes(dpy(display_), ::Window(window), &attributes) && attributes.map_state == IsViewable;
}

void XTestClient::destroy(std::uint64_t window) {
    if (!display_) return;
    XDestroyWindow(dpy(display_), ::Window(window));
    XSync(dpy(display_), False);
}

void XTestClient::key(const std::string& keysymName) {
    if (!display_) return;
    KeyCode code = XKeysymToKeycode(dpy(display_), XStringToKeysym(keysymName.c_str()));
    XTestFakeKeyEvent(dpy(display_), code, True, CurrentTime);
    XTestFakeKeyEvent(dpy(display_), code, False, CurrentTime);
    // Only flushed, so the server may not have handled the key yet when this returns.
    XFlush(dpy(display_));
}

namespace {

// The code points of UTF-8 text (a bad byte stands for itself).
std::vector<unsigned> codePoints(const std::string& utf8) {
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits give the length. For C3 A9 the length is 2, and 0x03 shifted
        // by six with 0x29 added gives 0xE9.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        unsigned cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k < n && i + std::size_t(k) < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3f);
        out.push_back(cp);
        i += std::size_t(n);
    }
    return out;
}

// Latin-1 characters are their own key symbols; the others are 0x1000000 + the code point.
KeySym keysymFor(unsigned cp) { return (cp >= 0x20 && cp <= 0x7e) || (cp >= 0xa0 && cp <= 0xff) ? cp : 0x1000000 + cp; }

// The key codes that carry no symbol, highest first.
std::vector<KeyCode> spareKeycodes(Display* d) {
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(d, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(d, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    std::vector<KeyCode> spare;
    for (int code = maxCode; code >= minCode && map; --code) {
        bool empty = true;
        // The table holds perCode symbols for each key code, beginning at minCode; a key is spare
        // when all of its entries are empty.
        for (int k = 0; k < perCode; ++k) empty = empty && map[(code - minCode) * perCode + k] == NoSymbol;
        if (empty) spare.push_back(KeyCode(code));
    }
    if (map) XFree(map);
    return spare;
}

void mapKey(Display* d, KeyCode code, KeySym sym) {
    // The same symbol with and without Shift, so the modifier state does not change the character;
    // NoSymbol empties the key again.
    KeySym syms[2] = {sym, sym};
    XChangeKeyboardMapping(d, code, 2, syms, 1);
}

}  // namespace

// Maps, presses and clears one spare key for each character without waiting in between. An
// application that looks the key up late can find it empty or already holding another character.
// False means no connection or no spare key.
bool XTestClient::typeOnKeysMappedForOnePress(const std::string& utf8) {
    if (!display_) return false;
    Display* d = dpy(display_);
    std::vector<KeyCode> spare = spareKeycodes(d);
    if (spare.empty()) return false;
    const KeyCode code = spare.front();
    for (unsigned cp : codePoints(utf8)) {
        mapKey(d, code, keysymFor(cp));
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        mapKey(d, code, NoSymbol);
    }
    XSync(d, False);
    return true;
}

void XTestClient::typeOnOneKeyWithTheServerHeld(const std::string& utf8, const std::function<void()>& whileMapped) {
    if (!display_) return;
    Display* d = dpy(display_);
    std::vector<KeyCode> spare = spareKeycodes(d);
    if (spare.empty()) return;
    // While the server is held, other clients' requests wait, so a lookup that asks the server is
    // answered after the whole text was pressed, when the key carries the last character.
    XGrabServer(d);
    for (unsigned cp : codePoints(utf8)) {
        mapKey(d, spare.front(), keysymFor(cp));
        XTestFakeKeyEvent(d, spare.front(), True, CurrentTime);
        XTestFakeKeyEvent(d, spare.front(), False, CurrentTime);
    }
    XUngrabServer(d);
    XSync(d, False);
    // The last character's mapping stays until the callback returns, which gives the test time to
    // let the application read the presses.
    if (whileMapped) whileMapped();
    mapKey(d, spare.front(), NoSymbol);
    XSync(d, False);
}

// Presses one key twice, with the first character of each text: mapped by a core request before
// the first press, and by the keyboard extension before the second. Nothing is typed if either
// text is empty or no key is spare.
void XTestClient::typeOnAKeyTheKeyboardExtensionChanges(const std::string& first, const std::string& second,
                                                        const std::function<void()>& whileMapped) {
    if (!display_) return;
    Display* d = dpy(display_);
    std::vector<KeyCode> spare = spareKeycodes(d);
    const std::vector<unsigned> before = codePoints(first), after = codePoints(second);
    if (spare.empty() || before.empty() || after.empty()) return;
    const KeyCode code = spare.front();
    mapKey(d, code, keysymFor(before.front()));
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
    // Every symbol of the key, as the keyboard extension keeps them, the new character.
    if (XkbDescPtr keyboard = XkbGetMap(d, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd)) {
        KeySym* syms = XkbKeySymsPtr(keyboard, code);
        for (int i = 0; i < XkbKeyNumSyms(keyboard, code); ++i) syms[i] = keysymFor(after.front());
        XkbMapChangesRec changes{};
        changes.changed = XkbKeySymsMask;
        changes.first_key_sym = code;
        // Limits the change to this one key; the rest of the fetched map is not sent back.
        changes.num_key_syms = 1;
        XkbChangeMap(d, keyboard, &changes);
        XkbFreeKeyboard(keyboard, 0, True);
    }
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
    if (whileMapped) whileMapped();
    mapKey(d, code, NoSymbol);
    XSync(d, False);
}

// Types in turns. With two spare keys and three characters the keyboard lacks, the first turn maps
// and types two, and the second reuses a key for the third. Within a turn no key is mapped twice,
// so each press keeps its meaning until the turn ends.
void XTestClient::type(const std::string& utf8, const std::function<void()>& afterMapping) {
    if (!display_) return;
    Display* d = dpy(display_);
    std::vector<KeyCode> spare = spareKeycodes(d);

    // Each character's key: its own when the keyboard has one unshifted, else a spare one. A text
    // with more characters than spare keys goes in turns, the keys mapped again for each.
    const std::vector<unsigned> text = codePoints(utf8);
    std::size_t from = 0;
    while (from < text.size()) {
        std::map<unsigned, KeyCode> keys;
        std::vector<KeyCode> mapped;
        std::size_t to = from;
        for (; to < text.size(); ++to) {
            const unsigned cp = text[to];
            if (keys.count(cp)) continue;
            KeySym sym = keysymFor(cp);
            KeyCode code = XKeysymToKeycode(d, sym);
            // The symbol must be the key's unshifted one, because no Shift is pressed. A capital A
            // shares the key of a, fails this check and gets a spare key.
            if (code && XkbKeycodeToKeysym(d, code, 0, 0) == sym) {
                keys[cp] = code;
                continue;
            }
            if (mapped.size() >= spare.size()) break;  // the next turn types it
            code = spare[mapped.size()];
            mapKey(d, code, sym);
            mapped.push_back(code);
            keys[cp] = code;
        }
        if (to == from) {  // a keyboard without a spare key: the character is skipped
            ++from;
            continue;
        }
        XSync(d, False);
        // Lets the application take in the new mapping before the presses come; not needed when
        // the turn uses the keyboard's own keys.
        if (!mapped.empty() && afterMapping) afterMapping();
        for (std::size_t i = from; i < to; ++i) {
            XTestFakeKeyEvent(d, keys[text[i]], True, CurrentTime);
            XTestFakeKeyEvent(d, keys[text[i]], False, CurrentTime);
            XSync(d, False);
        }
        // Runs again while the keys are still mapped, so the presses can be looked up before the
        // next line empties them.
        if (afterMapping) afterMapping();
        for (KeyCode code : mapped) mapKey(d, code, NoSymbol);
        XSync(d, False);
        from = to;
    }
}

}  // namespace qvs::test
