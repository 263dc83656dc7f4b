#include "platform/host/X11KeyListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include <sys/uio.h>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xproto.h>

namespace qvs {

namespace {

xcb_connection_t* xcb(void* connection) { return static_cast<xcb_connection_t*>(connection); }

// The input extension's numbers this listener uses (XI2.h, XI2proto.h).
constexpr std::uint8_t kXISelectEvents = 46;
constexpr std::uint8_t kXIQueryVersion = 47;
constexpr std::uint16_t kXIAllMasterDevices = 1;
constexpr std::uint16_t kXIRawButtonPress = 15;
constexpr std::uint16_t kXIRawButtonRelease = 16;

// X's 32-bit clocks and sequence numbers wrap: `a` before `b` when less than half way round.
bool before(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) < 0; }

std::int64_t monotonicNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A change of the keyboard map that covers `keycode`.
bool remaps(const xcb_generic_event_t* event, unsigned keycode) {
    if ((event->response_type & 0x7f) != XCB_MAPPING_NOTIFY) return false;
    auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
    return mapping->request == XCB_MAPPING_KEYBOARD && keycode >= mapping->first_keycode &&
           keycode < unsigned(mapping->first_keycode) + mapping->count;
}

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

bool X11KeyListener::start(const std::string& displayName, std::uint64_t window, GoneHandler gone) {
    stop();
    if (!window) return false;
    xcb_connection_t* c = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    if (::pipe(wake_) != 0) {
        xcb_disconnect(c);
        wake_[0] = wake_[1] = -1;
        return false;
    }
    // Key presses and the window's destruction may be heard by any number of clients; the
    // window's own stay SDL's.
    const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, xcb_window_t(window), XCB_CW_EVENT_MASK, &mask);
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    clockWindow_ = xcb_generate_id(c);
    const std::uint32_t clockMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, 0, clockWindow_, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &clockMask);
    xcb_flush(c);
    connection_ = c;
    window_ = std::uint32_t(window);
    width_ = height_ = 0;
    if (xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window_), nullptr)) {
        width_ = geometry->width;
        height_ = geometry->height;
        std::free(geometry);
    }
    for (bool& pressed : pressedOver_) pressed = false;
    listenToButtons();
    gone_ = std::move(gone);
    stopping_ = false;
    goneAt_ = 0;
    for (Key& key : keys_) key = Key{};
    {
        std::lock_guard lock(mutex_);
        presses_.clear();
        buttons_.clear();
        buttonsHeard_ = 0;
        lastTime_.reset();
        heardUpTo_.reset();
        ended_ = false;
        clockMonotonic_ = 0;
    }
    thread_ = std::thread([this] { listen(); });
    return true;
}

void X11KeyListener::stop() {
    stopping_ = true;
    if (thread_.joinable()) {
        char stop = 0;
        [[maybe_unused]] auto written = ::write(wake_[1], &stop, 1);
        // A thread inside a request waits on the socket, not on the pipe: with the socket shut
        // down the wait ends at once, as if the display were lost.
        ::shutdown(xcb_get_file_descriptor(xcb(connection_)), SHUT_RDWR);
        thread_.join();
    }
    if (connection_) xcb_disconnect(xcb(connection_));
    connection_ = nullptr;
    for (int& fd : wake_) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    clockWindow_ = 0;
    gone_ = nullptr;
    std::lock_guard lock(mutex_);
    presses_.clear();
    ended_ = true;
}

std::optional<std::int64_t> X11KeyListener::monotonicAt(unsigned long serverTime) const {
    std::lock_guard lock(mutex_);
    if (clockMonotonic_ == 0) return std::nullopt;
    // The server's clock wraps every 49.7 days: the difference from the reading is signed.
    const auto since = std::int32_t(std::uint32_t(serverTime) - clockServer_);
    return clockMonotonic_ + std::int64_t(since) * 1'000'000;
}

bool X11KeyListener::listenToButtons() {
    xcb_connection_t* c = xcb(connection_);
    inputExtension_ = 0;
    static const char kName[] = "XInputExtension";
    xcb_query_extension_reply_t* extension =
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr);
    const bool present = extension && extension->present;
    const std::uint8_t major = present ? extension->major_opcode : 0;
    std::free(extension);
    if (!present) return false;
    // The extension's requests by hand (no XCB binding is at hand): first the version this
    // client speaks (2.2: raw events to anyone who selects them), then the raw presses and
    // releases of every pointer, selected on the root window.
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint16_t wantMajor, wantMinor;
    } version{major, kXIQueryVersion, 0, 2, 2};
    iovec parts[3];
    parts[2] = {&version, sizeof version};
    xcb_protocol_request_t ask{1, nullptr, major, 0};
    const unsigned sequence = xcb_send_request(c, 0, parts + 2, &ask);
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(c, sequence, &error);
    std::free(reply);
    const bool spoken = reply && !error;
    std::free(error);
    if (!spoken) return false;
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t window;
        std::uint16_t masks, pad;
        std::uint16_t device, maskWords;
        std::uint32_t mask;
    } select{major, kXISelectEvents, 0, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 1, 0,
             kXIAllMasterDevices, 1, (1u << kXIRawButtonPress) | (1u << kXIRawButtonRelease)};
    parts[2] = {&select, sizeof select};
    xcb_protocol_request_t selectRequest{1, nullptr, major, 1};
    xcb_send_request(c, 0, parts + 2, &selectRequest);
    xcb_flush(c);
    inputExtension_ = major;
    return true;
}

void X11KeyListener::hearButton(const void* event) {
    // A raw event: generic event header, then event type (2 bytes), device (2), time (4),
    // detail (the button, 4).
    const auto* bytes = static_cast<const std::uint8_t*>(event);
    std::uint16_t type = 0;
    std::uint32_t time = 0, button = 0;
    std::memcpy(&type, bytes + 8, sizeof type);
    std::memcpy(&time, bytes + 12, sizeof time);
    std::memcpy(&button, bytes + 16, sizeof button);
    if (button >= 256 || (type != kXIRawButtonPress && type != kXIRawButtonRelease)) return;
    const bool press = type == kXIRawButtonPress;
    if (press) {
        // Over the window: the pointer stays where the press left it while the press is held.
        xcb_query_pointer_reply_t* at = xcb_query_pointer_reply(xcb(connection_), xcb_query_pointer(xcb(connection_), window_), nullptr);
        pressedOver_[button] = at && at->same_screen && at->win_x >= 0 && at->win_y >= 0 && at->win_x < width_ &&
                               at->win_y < height_;
        std::free(at);
        if (!pressedOver_[button]) return;
    } else if (!pressedOver_[button]) {
        return;
    } else {
        pressedOver_[button] = false;
    }
    std::lock_guard lock(mutex_);
    buttons_.push_back({button, time, press, ++buttonsHeard_});
    // A window that never claims them keeps only the newest.
    if (buttons_.size() > kKept) buttons_.erase(buttons_.begin());
}

void X11KeyListener::heardAt(std::uint32_t time) {
    if (!heardUpTo_ || before(*heardUpTo_, time)) heardUpTo_ = time;
    heardOne_.notify_all();
}

std::vector<X11KeyListener::Button> X11KeyListener::takeButtons() {
    std::lock_guard lock(mutex_);
    return std::exchange(buttons_, {});
}

void X11KeyListener::catchUp(unsigned long time) {
    const auto at = std::uint32_t(time);
    const auto giveUp = std::chrono::steady_clock::now() + kCatchUp;
    std::unique_lock lock(mutex_);
    heardOne_.wait_until(lock, giveUp, [&] { return ended_ || (heardUpTo_ && !before(*heardUpTo_, at)); });
}

std::optional<std::uint64_t> X11KeyListener::buttonsBefore(unsigned keycode, unsigned long time) const {
    std::lock_guard lock(mutex_);
    for (const Press& press : presses_)
        if (press.keycode == keycode && press.time == std::uint32_t(time)) return press.buttonsBefore;
    return std::nullopt;
}

std::optional<std::int64_t> X11KeyListener::goneAt() const {
    const std::int64_t at = goneAt_.load();
    return at ? std::optional(at) : std::nullopt;
}

void X11KeyListener::readServerClock() {
    // An empty append changes nothing but still tells of a change, stamped with the server's time.
    xcb_change_property(xcb(connection_), XCB_PROP_MODE_APPEND, clockWindow_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, nullptr);
    xcb_flush(xcb(connection_));
}

void X11KeyListener::noteGone() {
    std::int64_t expected = 0;
    const std::int64_t now = monotonicNow();
    if (stopping_ || !goneAt_.compare_exchange_strong(expected, now)) return;
    if (gone_) gone_(now);
}

void X11KeyListener::listen() {
    xcb_connection_t* c = xcb(connection_);
    // Events read from the connection, not handled yet, in the server's order.
    std::deque<void*> backlog;
    pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    readServerClock();
    auto nextClock = std::chrono::steady_clock::now() + kClockRefresh;
    for (;;) {
        for (;;) {
            void* event = nullptr;
            if (!backlog.empty()) {
                event = backlog.front();
                backlog.pop_front();
            } else {
                event = xcb_poll_for_event(c);
            }
            if (!event) break;
            handle(event, backlog);
            std::free(event);
        }
        if (xcb_connection_has_error(c)) {
            noteGone();
            break;
        }
        if (std::chrono::steady_clock::now() >= nextClock) {
            readServerClock();
            nextClock = std::chrono::steady_clock::now() + kClockRefresh;
        }
        fds[0].revents = fds[1].revents = 0;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextClock - std::chrono::steady_clock::now());
        if (::poll(fds, 2, int(std::max<long long>(wait.count(), 0)) + 1) < 0 && errno != EINTR) break;
        if (fds[1].revents) break;
        // A hang-up is read as the connection's error on the next turn; one that is not must
        // not turn the loop into a spin.
        if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) && !(fds[0].revents & POLLIN)) {
            noteGone();
            break;
        }
    }
    for (void* event : backlog) std::free(event);
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    heardOne_.notify_all();
}

void X11KeyListener::handle(void* event, std::deque<void*>& backlog) {
    auto* generic = static_cast<xcb_generic_event_t*>(event);
    switch (generic->response_type & 0x7f) {
    case XCB_MAPPING_NOTIFY: forget(event); break;
    case XCB_KEY_PRESS: hear(event, backlog); break;
    case XCB_PROPERTY_NOTIFY: {
        auto* change = static_cast<xcb_property_notify_event_t*>(event);
        if (change->window != clockWindow_) break;
        std::lock_guard lock(mutex_);
        clockServer_ = change->time;
        clockMonotonic_ = monotonicNow();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (static_cast<xcb_destroy_notify_event_t*>(event)->window == window_) noteGone();
        break;
    case XCB_CONFIGURE_NOTIFY: {
        auto* change = static_cast<xcb_configure_notify_event_t*>(event);
        if (change->window != window_) break;
        width_ = change->width;
        height_ = change->height;
        break;
    }
    case XCB_GE_GENERIC:
        if (inputExtension_ && static_cast<xcb_ge_generic_event_t*>(event)->extension == inputExtension_) {
            hearButton(event);
            std::uint32_t time = 0;
            std::memcpy(&time, static_cast<const std::uint8_t*>(event) + 12, sizeof time);
            std::lock_guard lock(mutex_);
            heardAt(time);
        }
        break;
    default: break;
    }
}

void X11KeyListener::forget(void* mapping) {
    auto* notice = static_cast<xcb_mapping_notify_event_t*>(mapping);
    if (notice->request != XCB_MAPPING_KEYBOARD) return;
    const std::uint32_t sequence = static_cast<xcb_generic_event_t*>(mapping)->full_sequence;
    for (unsigned code = notice->first_keycode; code < unsigned(notice->first_keycode) + notice->count && code < 256;
         ++code) {
        Key& key = keys_[code];
        if (!key.asked) continue;
        // A change made before the question is in the answer already: once the last of them
        // is passed, the answer holds for the presses that follow. A change made after it
        // makes the answer stale.
        if (before(sequence, key.sequence)) {
            if (key.changesAhead > 0) --key.changesAhead;
        } else {
            key.asked = false;
        }
    }
}

void X11KeyListener::hear(void* event, std::deque<void*>& backlog) {
    auto* press = static_cast<xcb_key_press_event_t*>(event);
    xcb_connection_t* c = xcb(connection_);
    Press heard{press->detail, press->time, {}};
    Key& key = keys_[press->detail];
    if (!key.asked) {
        xcb_get_keyboard_mapping_cookie_t cookie = xcb_get_keyboard_mapping(c, press->detail, 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(c, cookie, nullptr);
        if (!reply) return;  // the display is gone
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int count = xcb_get_keyboard_mapping_keysyms_length(reply);
        key.syms[0] = count > 0 ? syms[0] : 0;
        key.syms[1] = count > 1 ? syms[1] : 0;
        key.sequence = cookie.sequence;
        key.asked = true;
        key.changesAhead = 0;
        std::free(reply);
        // Every event the server sent before its answer has been read by now: the changes to
        // the key among those still to be handled were made after this press and before the
        // question, and the answer has them.
        while (xcb_generic_event_t* next = xcb_poll_for_queued_event(c)) backlog.push_back(next);
        for (void* later : backlog) {
            auto* laterEvent = static_cast<xcb_generic_event_t*>(later);
            if (remaps(laterEvent, press->detail) && before(laterEvent->full_sequence, cookie.sequence))
                ++key.changesAhead;
        }
    }
    // The answer is the key after changes that come later than this press: what it had when
    // pressed is past asking.
    heard.heard.known = key.changesAhead == 0;
    if (heard.heard.known) {
        const unsigned long first = key.syms[0];
        const unsigned long shifted = key.syms[1] ? key.syms[1] : first;
        heard.heard.keysym = first;
        // A press with Control or Alt types nothing.
        if (!(press->state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)))
            heard.heard.text = textOfKeysym(press->state & XCB_MOD_MASK_SHIFT ? shifted : first);
    }
    {
        std::lock_guard lock(mutex_);
        if (!lastTime_ || !before(heard.time, *lastTime_)) lastTime_ = heard.time;
        heardAt(heard.time);
        heard.buttonsBefore = buttonsHeard_;
        presses_.push_back(std::move(heard));
        while (presses_.size() > kKept) presses_.pop_front();
    }
    heardOne_.notify_all();
}

std::optional<X11KeyListener::Heard> X11KeyListener::take(unsigned keycode, unsigned long time, bool waitForIt) {
    const auto at = std::uint32_t(time);
    const auto giveUp = std::chrono::steady_clock::now() + (waitForIt ? kCatchUp : std::chrono::milliseconds(0));
    std::unique_lock lock(mutex_);
    for (;;) {
        for (auto it = presses_.begin(); it != presses_.end(); ++it) {
            if (it->keycode != keycode || it->time != at) continue;
            Heard heard = std::move(it->heard);
            // The window reads presses in the server's order: those before this one it never
            // will (an input method took them).
            presses_.erase(presses_.begin(), std::next(it));
            return heard;
        }
        // Heard in order too: once a later press was heard this one never will be.
        if (ended_ || (lastTime_ && before(at, *lastTime_))) return std::nullopt;
        if (heardOne_.wait_until(lock, giveUp) == std::cv_status::timeout) return std::nullopt;
    }
}

}  // namespace qvs
