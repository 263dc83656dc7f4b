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

// The RECORD extension's numbers this listener uses (recordproto.h).
constexpr std::uint8_t kRecordQueryVersion = 0;
constexpr std::uint8_t kRecordCreateContext = 1;
constexpr std::uint8_t kRecordEnableContext = 5;
constexpr std::uint32_t kRecordAllClients = 3;
constexpr std::uint8_t kRecordFromServer = 0;
constexpr std::uint8_t kRecordFromClient = 1;
constexpr std::uint8_t kRecordStartOfData = 4;
constexpr std::uint8_t kRecordEndOfData = 5;
// The core requests and events followed: ChangeKeyboardMapping and GetKeyboardMapping (next to
// each other, one range), key presses, the server's notice of a changed map.
constexpr std::uint8_t kChangeKeyboardMapping = 100;
constexpr std::uint8_t kGetKeyboardMapping = 101;
// The extensions' requests that give a keyboard a map (XKBproto.h, XIproto.h).
constexpr std::uint16_t kXkbSetMap = 9;
constexpr std::uint16_t kXkbGetKbdByName = 23;
constexpr std::uint16_t kXIChangeDeviceKeyMapping = 25;

std::uint16_t read16(const std::uint8_t* at, bool swapped) {
    std::uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return swapped ? std::uint16_t((value >> 8) | (value << 8)) : value;
}

std::uint32_t read32(const std::uint8_t* at, bool swapped) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return swapped ? __builtin_bswap32(value) : value;
}

// A request of an extension, by hand (no XCB binding is at hand for the extensions used): its
// body starts with the extension's major opcode and the request's minor one; the length is set
// here. Returns the request's sequence number.
unsigned sendExtensionRequest(xcb_connection_t* c, std::uint8_t major, void* body, std::size_t size, bool replies,
                              int flags = 0) {
    iovec parts[3];
    parts[2] = {body, size};
    xcb_protocol_request_t request{1, nullptr, major, std::uint8_t(replies ? 0 : 1)};
    return xcb_send_request(c, flags, parts + 2, &request);
}

// The major opcode of extension `name` (0: the server lacks it).
std::uint8_t extensionOpcode(xcb_connection_t* c, const std::string& name) {
    xcb_query_extension_reply_t* extension =
        xcb_query_extension_reply(c, xcb_query_extension(c, std::uint16_t(name.size()), name.c_str()), nullptr);
    const std::uint8_t major = extension && extension->present ? extension->major_opcode : 0;
    std::free(extension);
    return major;
}

// The major opcode of extension `name` after asking it for version `wantMajor`.`wantMinor`
// (its request `queryVersion`, whose body is the same in the extensions used); 0 when the
// server lacks it or refuses.
std::uint8_t extensionSpoken(xcb_connection_t* c, const std::string& name, std::uint8_t queryVersion,
                             std::uint16_t wantMajor, std::uint16_t wantMinor) {
    const std::uint8_t major = extensionOpcode(c, name);
    if (!major) return 0;
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint16_t wantMajor, wantMinor;
    } version{major, queryVersion, 0, wantMajor, wantMinor};
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_wait_for_reply(c, sendExtensionRequest(c, major, &version, sizeof version, true), &error);
    const bool spoken = reply && !error;
    std::free(reply);
    std::free(error);
    return spoken ? major : 0;
}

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
    follow(displayName);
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
        if (records_) ::shutdown(xcb_get_file_descriptor(xcb(records_)), SHUT_RDWR);
        thread_.join();
    }
    endFollowing();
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
    // Version 2.2: raw events to anyone who selects them. Then the raw presses and releases of
    // every pointer, selected on the root window.
    const std::uint8_t major = extensionSpoken(c, "XInputExtension", kXIQueryVersion, 2, 2);
    if (!major) return false;
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t window;
        std::uint16_t masks, pad;
        std::uint16_t device, maskWords;
        std::uint32_t mask;
    } select{major, kXISelectEvents, 0, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 1, 0,
             kXIAllMasterDevices, 1, (1u << kXIRawButtonPress) | (1u << kXIRawButtonRelease)};
    sendExtensionRequest(c, major, &select, sizeof select, false);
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

std::vector<X11KeyListener::Button> X11KeyListener::takeButtons() {
    std::lock_guard lock(mutex_);
    return std::exchange(buttons_, {});
}

void X11KeyListener::catchUp(unsigned keycode, unsigned long time) {
    const auto at = std::uint32_t(time);
    const auto giveUp = std::chrono::steady_clock::now() + kCatchUp;
    std::unique_lock lock(mutex_);
    // The press itself, not just something at its time: the server's clock counts milliseconds,
    // and a click and the keys around it often share one.
    heardOne_.wait_until(lock, giveUp, [this, keycode, at] { return heardPress(keycode, at) || neverHeard(at); });
}

std::optional<std::uint64_t> X11KeyListener::buttonsBefore(unsigned keycode, unsigned long time) const {
    std::lock_guard lock(mutex_);
    if (const Press* press = heardPress(keycode, std::uint32_t(time))) return press->buttonsBefore;
    return std::nullopt;
}

const X11KeyListener::Press* X11KeyListener::heardPress(unsigned keycode, std::uint32_t at) const {
    for (const Press& press : presses_)
        if (press.keycode == keycode && press.time == at) return &press;
    return nullptr;
}

// Presses are heard in the server's order: once a later one was, this one never will be.
bool X11KeyListener::neverHeard(std::uint32_t at) const { return ended_ || (lastTime_ && before(at, *lastTime_)); }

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
    pollfd fds[3] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wake_[0], POLLIN, 0}, {-1, POLLIN, 0}};
    readServerClock();
    auto nextClock = std::chrono::steady_clock::now() + kClockRefresh;
    for (;;) {
        readRecords();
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
        fds[0].revents = fds[1].revents = fds[2].revents = 0;
        fds[2].fd = following_ ? xcb_get_file_descriptor(xcb(records_)) : -1;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextClock - std::chrono::steady_clock::now());
        if (::poll(fds, 3, int(std::max<long long>(wait.count(), 0)) + 1) < 0 && errno != EINTR) break;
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
        if (inputExtension_ && static_cast<xcb_ge_generic_event_t*>(event)->extension == inputExtension_)
            hearButton(event);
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

std::optional<X11KeyListener::Symbols> X11KeyListener::ask(const void* event, std::deque<void*>& backlog) {
    auto* press = static_cast<const xcb_key_press_event_t*>(event);
    xcb_connection_t* c = xcb(connection_);
    Key& key = keys_[press->detail];
    if (!key.asked) {
        xcb_get_keyboard_mapping_cookie_t cookie = xcb_get_keyboard_mapping(c, press->detail, 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(c, cookie, nullptr);
        if (!reply) return std::nullopt;  // the display is gone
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
    Symbols symbols;
    symbols.known = key.changesAhead == 0;
    if (symbols.known) std::copy(std::begin(key.syms), std::end(key.syms), symbols.syms);
    return symbols;
}

void X11KeyListener::hear(void* event, std::deque<void*>& backlog) {
    auto* press = static_cast<xcb_key_press_event_t*>(event);
    Press heard{press->detail, press->time, {}};
    // A press another client sent the window is no key press of the keyboard's: the reports
    // never tell of it.
    std::optional<Symbols> symbols;
    if (following_ && !(press->response_type & 0x80)) symbols = followed(press->detail, press->time);
    if (!symbols) symbols = ask(event, backlog);
    if (!symbols) return;  // the display is gone
    heard.heard.known = symbols->known;
    if (heard.heard.known) {
        const unsigned long first = symbols->syms[0];
        const unsigned long shifted = symbols->syms[1] ? symbols->syms[1] : first;
        heard.heard.keysym = first;
        // A press with Control or Alt types nothing.
        if (!(press->state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)))
            heard.heard.text = textOfKeysym(press->state & XCB_MOD_MASK_SHIFT ? shifted : first);
    }
    {
        std::lock_guard lock(mutex_);
        if (!lastTime_ || !before(heard.time, *lastTime_)) lastTime_ = heard.time;
        heard.buttonsBefore = buttonsHeard_;
        presses_.push_back(std::move(heard));
        while (presses_.size() > kKept) presses_.pop_front();
    }
    heardOne_.notify_all();
}

bool X11KeyListener::follow(const std::string& displayName) {
    following_ = false;
    xcb_connection_t* c = xcb(connection_);
    const std::uint8_t major = extensionSpoken(c, "RECORD", kRecordQueryVersion, 1, 13);
    if (!major) return false;

    // Every client's requests that change or fetch the keyboard map, the key presses as the
    // server takes them, and its notices of a changed map as delivered to each client; and the
    // requests of the keyboard and input extensions that give a keyboard a map (SetMap,
    // GetKbdByName; ChangeDeviceKeyMapping), which tell a changed map from a keyboard taking over.
    xkbExtension_ = extensionOpcode(c, "XKEYBOARD");
    inputKeymaps_ = extensionOpcode(c, "XInputExtension");
    struct Range {
        std::uint8_t coreRequests[2] = {}, coreReplies[2] = {};
        std::uint8_t extRequests[6] = {}, extReplies[6] = {};
        std::uint8_t deliveredEvents[2] = {}, deviceEvents[2] = {}, errors[2] = {};
        std::uint8_t clientStarted = 0, clientDied = 0;
    };
    static_assert(sizeof(Range) == 24);
    std::vector<Range> ranges(1);
    ranges[0].coreRequests[0] = kChangeKeyboardMapping;
    ranges[0].coreRequests[1] = kGetKeyboardMapping;
    ranges[0].deliveredEvents[0] = ranges[0].deliveredEvents[1] = XCB_MAPPING_NOTIFY;
    ranges[0].deviceEvents[0] = ranges[0].deviceEvents[1] = XCB_KEY_PRESS;
    for (const auto& [extension, minor] : {std::pair{xkbExtension_, kXkbSetMap}, std::pair{xkbExtension_, kXkbGetKbdByName},
                                           std::pair{inputKeymaps_, kXIChangeDeviceKeyMapping}}) {
        if (!extension) continue;
        Range& range = ranges.emplace_back();
        range.extRequests[0] = range.extRequests[1] = extension;
        const std::uint16_t minors[2] = {minor, minor};
        std::memcpy(range.extRequests + 2, minors, sizeof minors);
    }
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t context;
        std::uint8_t elementHeader, pad[3];
        std::uint32_t clients, ranges;
        std::uint32_t client;
    } head{major, kRecordCreateContext, 0, xcb_generate_id(c), 0, {}, 1, std::uint32_t(ranges.size()), kRecordAllClients};
    std::vector<std::uint8_t> create(sizeof head + ranges.size() * sizeof(Range));
    std::memcpy(create.data(), &head, sizeof head);
    std::memcpy(create.data() + sizeof head, ranges.data(), ranges.size() * sizeof(Range));
    const unsigned created = sendExtensionRequest(c, major, create.data(), create.size(), false, XCB_REQUEST_CHECKED);
    if (xcb_generic_error_t* refused = xcb_request_check(c, {created})) {
        std::free(refused);
        return false;
    }
    recordContext_ = head.context;
    ownClient_ = xcb_get_setup(c)->resource_id_base;
    minKeycode_ = xcb_get_setup(c)->min_keycode;
    maxKeycode_ = std::max<unsigned>(xcb_get_setup(c)->max_keycode, minKeycode_);

    xcb_connection_t* records = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr);
    if (xcb_connection_has_error(records)) {
        xcb_disconnect(records);
        return false;
    }
    records_ = records;
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t context;
    } enable{major, kRecordEnableContext, 0, recordContext_};
    recordRequest_ = sendExtensionRequest(records, major, &enable, sizeof enable, true);
    xcb_flush(records);
    for (Symbols& key : map_) key = Symbols{};
    recorded_.clear();
    unannounced_.clear();
    fetches_.clear();
    fetchWanted_ = false;
    // The first report says recording has started: from then on, the whole map fetched is
    // followed from the point the server answered.
    auto* started = static_cast<std::uint8_t*>(xcb_wait_for_reply(records, recordRequest_, nullptr));
    if (!started || started[1] != kRecordStartOfData) {
        std::free(started);
        endFollowing();
        return false;
    }
    std::free(started);
    following_ = true;
    fetchMap();
    return true;
}

void X11KeyListener::endFollowing() {
    following_ = false;
    if (records_) xcb_disconnect(xcb(records_));
    records_ = nullptr;
    recorded_.clear();
    unannounced_.clear();
    fetches_.clear();
}

void X11KeyListener::readRecords() {
    if (!following_) return;
    xcb_connection_t* records = xcb(records_);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!xcb_poll_for_reply(records, recordRequest_, &reply, &error)) break;
        std::free(error);
        if (!reply) {
            // The recording ended (its context freed): presses are asked about from now on.
            endFollowing();
            return;
        }
        std::uint32_t length = 0;
        std::memcpy(&length, static_cast<const std::uint8_t*>(reply) + 4, sizeof length);
        record(static_cast<const std::uint8_t*>(reply), 32 + std::size_t(length) * 4);
        std::free(reply);
        if (!following_) return;
    }
    if (xcb_connection_has_error(records)) endFollowing();
}

void X11KeyListener::record(const std::uint8_t* reply, std::size_t size) {
    // A report: category, then (from byte 8) whether elements carry headers, whether the client
    // is of the other byte order, the client's resource base; its elements from byte 32.
    const std::uint8_t category = reply[1];
    const bool swapped = reply[9] != 0;
    std::uint32_t client = 0;
    std::memcpy(&client, reply + 12, sizeof client);
    if (category == kRecordEndOfData) {
        endFollowing();
        return;
    }
    if (reply[8] != 0) return;  // no headers were asked for
    const std::uint8_t* at = reply + 32;
    const std::uint8_t* end = reply + size;
    if (category == kRecordFromServer) {
        // Events, 32 bytes each (a generic event says how much more it has).
        while (end - at >= 32) {
            std::size_t length = 32;
            if ((at[0] & 0x7f) == XCB_GE_GENERIC) length += std::size_t(read32(at + 4, swapped)) * 4;
            else recordEvent(at, swapped, client);
            if (std::size_t(end - at) < length) break;
            at += length;
        }
    } else if (category == kRecordFromClient) {
        // Requests, each as long as its length says (in words; 0: the big-requests length after).
        while (end - at >= 4) {
            std::size_t length = std::size_t(read16(at + 2, swapped)) * 4;
            if (length == 0 && end - at >= 8) length = std::size_t(read32(at + 4, swapped)) * 4;
            if (length < 4 || std::size_t(end - at) < length) break;
            recordRequest(at, length, swapped, client);
            if (!following_) return;
            at += length;
        }
    }
}

void X11KeyListener::recordRequest(const std::uint8_t* request, std::size_t size, bool swapped, std::uint32_t client) {
    if ((xkbExtension_ && request[0] == xkbExtension_) || (inputKeymaps_ && request[0] == inputKeymaps_)) {
        // A keyboard given a map: the notices until the next press tell of a change.
        mapRequested_ = true;
        return;
    }
    if (request[0] == kGetKeyboardMapping) {
        // The listener's own fetch is reached: its answer is the map from here on.
        if (client != ownClient_ || size < 8 || fetches_.empty()) return;
        const Fetch fetch = fetches_.front();
        if (request[4] != fetch.first || request[5] != fetch.count) return;
        fetches_.pop_front();
        fetched(fetch);
        return;
    }
    if (request[0] != kChangeKeyboardMapping || size < 8) return;
    // Key code count, length, first key code, symbols per key code, then the symbols. The server
    // refuses what does not fit its keys or its length; so is it passed over here.
    const unsigned count = request[1], first = request[4], perCode = request[5];
    if (count == 0 || perCode == 0 || first < minKeycode_ || first + count - 1 > maxKeycode_) return;
    if (size != 8 + std::size_t(count) * perCode * 4) return;
    for (unsigned i = 0; i < count; ++i) {
        Symbols& key = map_[first + i];
        const std::uint8_t* syms = request + 8 + std::size_t(i) * perCode * 4;
        key.syms[0] = read32(syms, swapped);
        key.syms[1] = perCode > 1 ? read32(syms + 4, swapped) : 0;
        key.known = true;
    }
    settle(first, count, false);
    if (unannounced_.size() >= kChangesKept) {
        // Notices this far behind are not coming: what those changes gave is not sure.
        for (const Change& change : unannounced_) markUnknown(change.first, change.count);
        unannounced_.clear();
    }
    unannounced_.push_back({first, count});
}

void X11KeyListener::recordEvent(const std::uint8_t* event, bool swapped, std::uint32_t client) {
    const std::uint8_t type = event[0] & 0x7f;
    if (type == XCB_KEY_PRESS && client == 0) {
        // From the keyboard (a device event names no client): key code, time.
        mapRequested_ = false;
        const Symbols& key = map_[event[1]];
        recorded_.push_back({event[1], read32(event + 4, swapped), key, !key.known});
        while (recorded_.size() > kRecordedKept) recorded_.pop_front();
        return;
    }
    // The notice of a changed map, as sent to this listener (each client is sent one).
    if (type != XCB_MAPPING_NOTIFY || client != ownClient_ || event[4] != XCB_MAPPING_KEYBOARD) return;
    const unsigned first = event[5], count = event[6];
    while (!unannounced_.empty()) {
        const Change change = unannounced_.front();
        unannounced_.pop_front();
        if (change.first == first && change.count == count) return;  // a change followed already
        // A change told of by no notice was refused after all.
        markUnknown(change.first, change.count);
    }
    if (!mapRequested_) {
        // Another keyboard taking over (its key pressed first): every keyboard is given the
        // maps the core requests and the keyboard extension give the core one, so its keys
        // have what they had. They are fetched again all the same.
        fetchAgain();
        return;
    }
    // A change only a request of the extensions showed: the keys are fetched again.
    markUnknown(first, count);
}

void X11KeyListener::markUnknown(unsigned first, unsigned count) {
    for (unsigned code = first; code < first + count && code < 256; ++code) map_[code].known = false;
    settle(first, count, false);
    fetchAgain();
}

void X11KeyListener::fetchAgain() {
    if (fetches_.size() < kFetchesOut) fetchMap();
    else fetchWanted_ = true;
}

void X11KeyListener::fetchMap() {
    xcb_connection_t* c = xcb(connection_);
    const unsigned count = maxKeycode_ - minKeycode_ + 1;
    const xcb_get_keyboard_mapping_cookie_t cookie =
        xcb_get_keyboard_mapping(c, xcb_keycode_t(minKeycode_), std::uint8_t(count));
    xcb_flush(c);
    fetches_.push_back({cookie.sequence, minKeycode_, count & 0xff});
    fetchWanted_ = false;
}

void X11KeyListener::fetched(const Fetch& fetch) {
    xcb_connection_t* c = xcb(connection_);
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(c, {fetch.sequence}, nullptr);
    if (reply) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        const std::size_t total = std::size_t(std::max(xcb_get_keyboard_mapping_keysyms_length(reply), 0));
        const std::size_t perCode = reply->keysyms_per_keycode;
        for (unsigned i = 0; perCode > 0 && i < fetch.count && fetch.first + i < 256; ++i) {
            const std::size_t at = std::size_t(i) * perCode;
            if (at >= total) break;
            Symbols& key = map_[fetch.first + i];
            key.syms[0] = syms[at];
            key.syms[1] = perCode > 1 && at + 1 < total ? syms[at + 1] : 0;
            key.known = true;
        }
        std::free(reply);
        settle(fetch.first, fetch.count, true);
    }
    if (fetchWanted_) fetchMap();
}

void X11KeyListener::settle(unsigned first, unsigned count, bool fetched) {
    for (Recorded& press : recorded_) {
        if (!press.awaiting || press.keycode < first || press.keycode >= first + count) continue;
        // A fetch answered with no change to the key since the press has what the press had.
        press.awaiting = false;
        press.symbols = fetched ? map_[press.keycode] : Symbols{};
    }
}

std::optional<X11KeyListener::Symbols> X11KeyListener::followed(unsigned keycode, std::uint32_t time) {
    const auto giveUp = std::chrono::steady_clock::now() + kCatchUp;
    for (;;) {
        readRecords();
        if (!following_) return std::nullopt;
        for (auto it = recorded_.begin(); it != recorded_.end(); ++it) {
            if (it->keycode != keycode || it->time != time) continue;
            if (it->awaiting) break;
            const Symbols symbols = it->symbols;
            // Reported in the server's order, as the window's presses come: those before this
            // one went elsewhere.
            recorded_.erase(recorded_.begin(), std::next(it));
            return symbols;
        }
        // A later press reported (and this one not): this one never will be.
        const bool found = std::any_of(recorded_.begin(), recorded_.end(),
                                       [&](const Recorded& press) { return press.keycode == keycode && press.time == time; });
        if (!found && !recorded_.empty() && before(time, recorded_.back().time)) return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0 || stopping_) return std::nullopt;
        pollfd fds[2] = {{xcb_get_file_descriptor(xcb(records_)), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, int(left.count()) + 1) < 0 && errno != EINTR) return std::nullopt;
        if (fds[1].revents) return std::nullopt;
    }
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
        if (neverHeard(at)) return std::nullopt;
        if (heardOne_.wait_until(lock, giveUp) == std::cv_status::timeout) return std::nullopt;
    }
}

}  // namespace qvs
