#pragma once
// A client of an X display for the window host's test: reads a window's pixels back from the
// server and sends pointer and key events through its test extension, as a person would.
// Kept apart so that the X headers' macros stay out of the test.

#include <cstdint>
#include <functional>
#include <string>

namespace qvs::test {

struct Rgb {
    int r = -1, g = -1, b = -1;
};

class XTestClient {
public:
    explicit XTestClient(const std::string& displayName);
    ~XTestClient();
    XTestClient(const XTestClient&) = delete;
    XTestClient& operator=(const XTestClient&) = delete;

    bool isOpen() const { return display_ != nullptr; }
    // A pixel of the window, in its own pixel coordinates.
    Rgb pixel(std::uint64_t window, int x, int y);
    // Moves the pointer over the window's pixel and presses or releases a button (1 the left
    // one; 4 and 5 are the wheel's notches up and down). Like every pointer call here, it
    // returns once the server has queued the events to the window: a test that waits for a
    // state next waits for what the events did, not for a server the machine has not run yet.
    void button(std::uint64_t window, int x, int y, bool down, unsigned number = 1);
    // Presses and releases the left button `count` times over the window's pixel, all in one go:
    // the server has queued every event to the window when this returns, so a window that reads
    // its events in turns takes them all in one turn, however long the machine makes the test
    // wait between its calls (a double click stays one on a busy machine).
    void clicks(std::uint64_t window, int x, int y, int count);
    // Moves the pointer over the window's pixel (with a button held, a drag).
    void move(std::uint64_t window, int x, int y);
    // Presses and releases the key of a key symbol name ("a", "BackSpace").
    void key(const std::string& keysymName);
    // Types UTF-8 text a key per character, as a keyboard with those characters on its keys
    // would: a character without a key gets a free key code mapped to its Unicode key symbol
    // (as xdotool does), whose key events the window's input method turns into the character.
    // The mappings are made before any key goes down (`afterMapping` runs in between, so that
    // the window takes in the new keyboard map) and undone at the end; a text with more such
    // characters than free key codes goes in turns, each mapped, typed and undone.
    void type(const std::string& utf8, const std::function<void()>& afterMapping);
    // Types as xdotool does: for each character in turn a free key code is mapped to it,
    // pressed, released and unmapped again at once, whether or not anyone has read the press.
    // False when the keyboard has no free key code.
    bool typeOnKeysMappedForOnePress(const std::string& utf8);
    // Types as a typist the listener cannot keep up with: each character on the same free key,
    // mapped anew for each, all while the server takes requests from this client alone, so
    // that no other client can ask what the key had before it has the next character. The
    // last character stays mapped while `whileMapped` runs.
    void typeOnOneKeyWithTheServerHeld(const std::string& utf8, const std::function<void()>& whileMapped);

    // Types the first character of `first` on a free key mapped to it, then gives that key the
    // first character of `second` through the keyboard extension (as a desktop's switch of
    // keyboard layout does: no core request shows the new symbols) and types it. The key keeps
    // it while `whileMapped` runs.
    void typeOnAKeyTheKeyboardExtensionChanges(const std::string& first, const std::string& second,
                                               const std::function<void()>& whileMapped);

    // The display's root window, which holds the key presses no other window takes.
    std::uint64_t rootWindow();
    // Grabs the server: until this client lets go (or goes), the server takes requests from it
    // alone, and the other clients' questions wait.
    void holdServer();

    // The server's time now (milliseconds, as its events carry it): a property of a window of
    // this client's own changed, and the change's report read back.
    unsigned long serverTime();
    // What a window manager does to a window: asks it to close (WM_DELETE_WINDOW, as its close
    // box does, stamped with the server's time now or with `time`), iconifies it (unmaps it) and
    // shows it again (maps it).
    void askToClose(std::uint64_t window);
    void askToClose(std::uint64_t window, unsigned long time);
    void unmap(std::uint64_t window);
    void map(std::uint64_t window);
    // What a window manager that focuses a window on a click does: it takes every press of the
    // left button on the window first, and the pointer's events wait (keys do not) until it lets
    // the click go on to the window with letClickGo().
    void holdClicksOn(std::uint64_t window);
    void letClickGo();
    // Whether the window is on the screen: mapped, and every window it lies in too.
    bool isViewable(std::uint64_t window);
    // Destroys the window as another client may (xdotool windowclose, a desktop ending badly).
    void destroy(std::uint64_t window);

private:
    void* display_ = nullptr;
    unsigned long clockWindow_ = 0;
};

}  // namespace qvs::test
