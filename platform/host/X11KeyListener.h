#pragma once
// Hears the key presses of an X window as they come, on an X connection and a thread of its
// own, and keeps the key symbol each press had at that moment with the text it types.
//
// Why: a key the keyboard lacks is typed by mapping a free key code to the character for one
// press and unmapping it at once (xdotool and the like do so). SDL reads a key press only when
// the window's thread gets to its events, with the keyboard map of that moment; a window busy
// drawing (a screen sliding in as its field takes the focus) reads the press after the code
// was unmapped, and the character is lost. What this listener heard in time stands in for it.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qvs {

class X11KeyListener {
public:
    struct Heard {
        unsigned long keysym = 0;  // the key's first symbol when it was pressed
        std::string text;          // what the press typed (empty for a key that types nothing)
    };
    // Presses kept for the window to claim; older ones are dropped (an input method's, which
    // the window never sees as presses).
    static constexpr std::size_t kKept = 64;

    X11KeyListener() = default;
    ~X11KeyListener();
    X11KeyListener(const X11KeyListener&) = delete;
    X11KeyListener& operator=(const X11KeyListener&) = delete;

    // Listens to the key presses of X window `window` on the display of $DISPLAY. False when
    // there is no X display or no window.
    bool start(std::uint64_t window);
    void stop();

    // What the press of `keycode` at server time `time` had, taken out of the list; nothing
    // when it was not heard (yet).
    std::optional<Heard> take(unsigned keycode, unsigned long time);

private:
    struct Press {
        unsigned keycode = 0;
        unsigned long time = 0;
        Heard heard;
    };
    void listen();

    void* display_ = nullptr;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;
    std::deque<Press> presses_;
};

// The text a key symbol types: Latin-1 and Unicode key symbols; empty for the others.
std::string textOfKeysym(unsigned long keysym);

}  // namespace qvs
