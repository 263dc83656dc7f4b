#pragma once
// Hears the key presses of an X window as they come, on an X connection and a thread of its
// own, and keeps what each press typed under the keyboard map in force when it was pressed.
//
// Why: a key the keyboard lacks is typed by mapping a free key code to the character for one
// press and unmapping it at once (xdotool and the like do so). SDL reads a key press only when
// the window's thread gets to its events, with the keyboard map of that moment; a window busy
// drawing reads the press after the code was unmapped, and the character is lost. What this
// listener heard stands in for it.
//
// The map in force at a press: where the server has the RECORD extension, the listener follows
// the keyboard map as the server changes it, in the server's own order, on a second connection
// that the extension reports to: each request changing the map (its body holds the key codes
// and their new symbols) and each key press from the keyboard come in the order the server took
// them, so every press is read with the map in force just before it, however soon the typist
// maps its key to the next character. The map is fetched whole when recording starts. A change
// the core requests do not show (the keyboard extension's, the input extension's) is told by
// the server's notice of it among the reports, after the extension's request: the keys it covers
// are fetched again, and their presses until that fetch is reached take its answer if the keys
// were not changed meanwhile, else are unknown. A notice no request came before is another
// keyboard taking over, whose keys were given the same map: they keep their symbols.
//
// On a server without RECORD a key's symbols are asked of the server once and kept until the
// server tells of a change to that key. The answer holds for a press unless a change to the key
// was made between the press and the question (the listener came late, the typist had remapped
// the key already): the server tells of every change in turn with the events, so that case is
// known for sure, and such a press is heard as unknown, never as what the key was given next.
//
// It also hears the pointer's buttons pressed and released over the window, at once, as the
// input extension reports them to anyone who asks: a window manager that grabs the pointer to
// focus or raise the window on a click holds the click itself back from the window (and lets it
// go when it gets to it, after keys typed meanwhile), so the window learns here that a click
// came before the keys it reads.
//
// Its thread reads the connection as events come, however busy the window's thread is, so it
// also tells when things came: the server's clock (a property changed on a window of its own
// gives the server's time as the monotonic clock reads it, again every kClockRefresh), and when
// the window was destroyed or the display lost.
//
// The connection is XCB's: a lost display is an error of the connection, not a call into Xlib's
// process-wide handler, and the thread ends on it. stop() ends the thread whatever the server
// does: the connection's socket is shut down under a thread waiting on it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qvs {

class X11KeyListener {
public:
    struct Heard {
        unsigned long keysym = 0;  // the key's first symbol when it was pressed
        std::string text;          // what the press typed (empty for a key that types nothing)
        // False when the key was remapped before the listener could ask what it had.
        bool known = true;
    };
    // Presses kept for the window to claim; older ones are dropped (an input method's, which
    // the window never sees as presses).
    static constexpr std::size_t kKept = 64;
    // How long the window's thread waits, at most, for this listener to hear what the window
    // read before it did (and the listener for the server's report of a press): the listener is
    // told of every press the window is, and its thread may just be late, by seconds on a
    // machine busy on every core. A wait ends as soon as what it waits for is heard; the bound
    // only ends one for a listener that will never hear it.
    static constexpr std::chrono::seconds kCatchUp{20};
    // How often the server's clock is read again (it may run at another rate than ours).
    static constexpr std::chrono::seconds kClockRefresh{60};
    // Told on the listener's thread, with the monotonic time (nanoseconds) it heard of it, when
    // the window is destroyed or the display is lost.
    using GoneHandler = std::function<void(std::int64_t at)>;

    // A pointer button pressed or released over the window, at server time `time`; `index`
    // counts the buttons heard (from 1), in the server's order.
    struct Button {
        unsigned button = 0;
        std::uint32_t time = 0;
        bool press = true;
        std::uint64_t index = 0;
    };

    X11KeyListener() = default;
    ~X11KeyListener();
    X11KeyListener(const X11KeyListener&) = delete;
    X11KeyListener& operator=(const X11KeyListener&) = delete;

    // Listens to the key presses of X window `window` on display `displayName` (empty: the one
    // of $DISPLAY). False when there is no such display or no window.
    bool start(const std::string& displayName, std::uint64_t window, GoneHandler gone = {});
    // Ends the thread and the connection; returns at once whatever the display does.
    void stop();

    // What the press of `keycode` at server time `time` had, taken out of the list. With
    // `waitForIt`, a press not heard yet is waited for (kCatchUp at most); nothing when it never
    // will be (the listener heard a later press or lost its display). A press another client
    // sent the window itself may never reach the listener: it is not waited for.
    std::optional<Heard> take(unsigned keycode, unsigned long time, bool waitForIt);

    // The pointer's buttons heard since the last call, in the server's order: each press over
    // the window, and the release of a button pressed over it.
    std::vector<Button> takeButtons();
    // Waits until the listener has heard the press of `keycode` at server time `time` (kCatchUp
    // at most), and so every click before it; at once when it never will (a later press was
    // heard, or the display lost).
    void catchUp(unsigned keycode, unsigned long time);
    // How many buttons (see Button::index) came before the press of `keycode` at server time
    // `time`, which the server's clock, counting milliseconds, may not tell; nothing when the
    // press was not heard.
    std::optional<std::uint64_t> buttonsBefore(unsigned keycode, unsigned long time) const;

    // The monotonic time (nanoseconds, as std::chrono::steady_clock reads it) of server time
    // `serverTime` (milliseconds, as X events carry it); nothing until the server's clock was read.
    std::optional<std::int64_t> monotonicAt(unsigned long serverTime) const;
    // When the window's destruction or the display's loss was heard (monotonic nanoseconds).
    std::optional<std::int64_t> goneAt() const;

private:
    struct Press {
        unsigned keycode = 0;
        std::uint32_t time = 0;
        Heard heard;
        std::uint64_t buttonsBefore = 0;
    };
    // A key's symbols as last asked, and the sequence number of the question: a change the
    // server made after it makes them stale; until the changes made before it (told of after
    // the press that asked) are passed, they are newer than the presses being handled.
    struct Key {
        bool asked = false;
        std::uint32_t sequence = 0;
        unsigned long syms[2] = {0, 0};
        int changesAhead = 0;
    };
    // A key's first two symbols (plain and shifted), and whether they are known.
    struct Symbols {
        unsigned long syms[2] = {0, 0};
        bool known = false;
    };
    // A key press as the server's RECORD extension reported it, with its key's symbols then;
    // `awaiting` while its key is being fetched again and was not changed since the press.
    struct Recorded {
        unsigned keycode = 0;
        std::uint32_t time = 0;
        Symbols symbols;
        bool awaiting = false;
    };
    // Keys whose change by a request is still to be told of by the server's notice.
    struct Change {
        unsigned first = 0, count = 0;
    };
    // A fetch of the whole map on the listener's connection, not reached yet among the reports.
    struct Fetch {
        unsigned sequence = 0;
        unsigned first = 0, count = 0;
    };
    // Most reported presses kept unclaimed (presses into other windows), changes awaiting their
    // notice, and fetches out at once.
    static constexpr std::size_t kRecordedKept = 256;
    static constexpr std::size_t kChangesKept = 64;
    static constexpr std::size_t kFetchesOut = 2;

    void listen();
    // Starts recording the keyboard map's changes and the key presses (false without RECORD).
    bool follow(const std::string& displayName);
    void endFollowing();
    // Handles the reports received so far.
    void readRecords();
    void record(const std::uint8_t* reply, std::size_t size);
    void recordRequest(const std::uint8_t* request, std::size_t size, bool swapped, std::uint32_t client);
    void recordEvent(const std::uint8_t* event, bool swapped, std::uint32_t client);
    void fetchMap();
    // Fetches the map again, or once a fetch out now is answered (kFetchesOut at once).
    void fetchAgain();
    void fetched(const Fetch& fetch);
    void markUnknown(unsigned first, unsigned count);
    // The keys from `first` have the symbols of map_ from now on (known or not): presses
    // awaiting them take them if `fetched`, else they are past knowing.
    void settle(unsigned first, unsigned count, bool fetched);
    // The symbols of the press of `keycode` at `time` as the reports tell them (kCatchUp at
    // most); nothing when they never will.
    std::optional<Symbols> followed(unsigned keycode, std::uint32_t time);
    // The symbols of the pressed key as the server answers now; nothing when the display is gone.
    std::optional<Symbols> ask(const void* press, std::deque<void*>& backlog);
    void handle(void* event, std::deque<void*>& backlog);
    void hear(void* event, std::deque<void*>& backlog);
    void forget(void* mapping);
    void readServerClock();
    void noteGone();
    // Asks the server for the input extension's raw button events (false without it).
    bool listenToButtons();
    void hearButton(const void* event);
    // The press of `keycode` at server time `at` among those heard, and whether it never will be
    // heard: a later press was, or the display is lost (both under mutex_).
    const Press* heardPress(unsigned keycode, std::uint32_t at) const;
    bool neverHeard(std::uint32_t at) const;

    void* connection_ = nullptr;
    std::uint32_t window_ = 0;
    // An input-only window of the listener's own, never mapped, whose property changes tell
    // the server's time.
    std::uint32_t clockWindow_ = 0;
    std::uint8_t inputExtension_ = 0;  // the input extension's major opcode (0: none)
    std::int32_t width_ = 0, height_ = 0;  // the window's size, for whether a click is over it
    bool pressedOver_[256] = {};  // buttons pressed over the window and not yet released
    GoneHandler gone_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> goneAt_{0};  // 0: not gone
    int wake_[2] = {-1, -1};
    std::thread thread_;
    Key keys_[256];
    // The keyboard map followed through RECORD: the connection the extension reports on, the
    // recording's context and request, the listener's own connection's resource base (the
    // reports name clients by it), the key codes the server has, and the map as last reported.
    void* records_ = nullptr;
    std::uint32_t recordContext_ = 0;
    unsigned recordRequest_ = 0;
    bool following_ = false;
    std::uint32_t ownClient_ = 0;
    unsigned minKeycode_ = 8, maxKeycode_ = 255;
    Symbols map_[256];
    std::deque<Recorded> recorded_;
    std::deque<Change> unannounced_;
    std::deque<Fetch> fetches_;
    bool fetchWanted_ = false;
    // The keyboard and input extensions' major opcodes (0: none), and whether one of their
    // requests giving a keyboard a map came since the last press.
    std::uint8_t xkbExtension_ = 0, inputKeymaps_ = 0;
    bool mapRequested_ = false;
    mutable std::mutex mutex_;
    std::condition_variable heardOne_;
    // A time of the server's and the monotonic time its report was read at (0: not read yet).
    std::uint32_t clockServer_ = 0;
    std::int64_t clockMonotonic_ = 0;
    std::deque<Press> presses_;
    std::vector<Button> buttons_;
    std::uint64_t buttonsHeard_ = 0;
    std::optional<std::uint32_t> lastTime_;
    bool ended_ = false;
};

// The text a key symbol types: Latin-1 and Unicode key symbols; empty for the others.
std::string textOfKeysym(unsigned long keysym);

}  // namespace qvs
