#pragma once
// Shows a window of the app on the desktop through SDL2: the window's views drawn at the
// screen's scale and shown scaled to fit the desktop (or at a zoom given in pixels per point),
// redrawn whenever something in it changed or an animation runs. The mouse is a finger (left
// button: press, move, release), each wheel notch scrolls the scroll view under the pointer by
// kWheelStep (TouchRouter::wheel), and typed keys and input-method text go to the first
// responder. The run loop keeps the steady clock and runs between events.
//
// The window's life is the application's (Application.h), as the phone's system gives it: the
// window minimised is the app in the background, restored the app back in the foreground.
// Closing the window, SIGTERM, SIGINT or SIGHUP, the window system's quit, or the window destroyed by
// another client end the app the phone's way: the window leaves the screen at once (hidden, and
// nothing is drawn to it any more), the app enters the background (its work there, such as
// sending what was batched, starts) and will terminate, the reads nobody sent (pictures, lists,
// pages) are stopped, and the loop runs on without taking input until what was sent has its
// answer, or kFinishBound seconds have passed: every BackgroundTask (what a person sent, from
// the tap until its last answer) and every request in flight that is no read (those under way
// when the close came, queued, connecting or mid-transfer, and those the ending queued).
// A signal or a close within the first kJoiningSeconds of an ending joins it: a logout sends
// SIGTERM and SIGHUP together, a closing terminal SIGHUP twice, a desktop that closes windows
// first a close and then SIGTERM. Later, a close ends the loop at once, and a signal ends the
// process at once from the signal handler, however long a step of the main thread runs, with
// exit code kForcedExitBase + the signal's number (a person asking again of an app that seems
// stuck). Each is judged by when it came, not by when the loop read it: a signal when its
// handler ran, a close by the server time its message carries (the window manager's, of the
// click on its close box), a destroyed window or a lost display when the key listener's thread
// heard it; what carries no time came, as far as the loop can tell, just after it last found
// nothing waiting. That second is real time on the monotonic clock, which the handler can read,
// whatever clock the run loop keeps; the bound is on the run loop's clock. X errors do not end the
// process. A lost X connection ends the app the same way, without SDL or X: Xlib tells of the
// loss from inside a call of the loop's thread, and there, never going back to X or SDL, the app
// is ended, the loop runs on headless for the same bounded wait, and the process exits with
// kDisplayLostExit.
//
// Input is applied in the order the X server gave it. A window manager that focuses or raises
// the window on a click holds the click back from the window until it gets to it (on a busy
// machine, a second or more), while keys typed meanwhile reach the window at once: a key read
// while a click that came before it (heard at once by the X11KeyListener) has not reached the
// window waits for it, up to kOrderBound, so that a key pressed after a tap goes to the field
// the tap focused.
//
// Under X a press of a key that a typist maps anew (a key mapped for one character only, read
// late by a busy window, after the key had the next character) types what it had when pressed,
// as heard by an X11KeyListener; any other press types what SDL makes of it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace qvs {

class Bitmap;
class TouchRouter;
class Window;
class X11KeyListener;

class WindowHost {
public:
    struct Options {
        std::string title = "Quvessa";
        // Pixels per point on the desktop; 0 fits the window to the desktop (at most 2).
        double zoom = 0;
    };

    // Points the wheel scrolls per notch.
    static constexpr double kWheelStep = 40;
    // Seconds the loop runs on after a close, at most, for what was sent and what the app's
    // going to the background sent (on the run loop's clock).
    static constexpr double kFinishBound = 5;
    // Real seconds from the start of an ending in which a signal or a close joins it.
    static constexpr double kJoiningSeconds = 1;
    // A process ended by a signal past kJoiningSeconds exits with this plus the signal's number,
    // as a shell reports a process that signal killed (130 for SIGINT): what was still being
    // sent is lost.
    static constexpr int kForcedExitBase = 128;
    // Real seconds a key waits, at most, for a click that came before it (a click a window
    // manager kept for itself never comes).
    static constexpr double kOrderBound = 3;
    // The exit code of an app whose X display was lost, once its requests are done.
    static constexpr int kDisplayLostExit = 1;
    static constexpr int kMouseFinger = 0;

    WindowHost();
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the desktop window for `window` and draws its first frame at once. False, with
    // error() saying why, when SDL has no display or cannot make the window.
    bool open(const std::shared_ptr<Window>& window, const Options& options);
    bool open(const std::shared_ptr<Window>& window) { return open(window, Options{}); }
    void close();
    bool isOpen() const { return sdlWindow_ != nullptr; }
    const std::string& error() const { return error_; }

    // Handles the events waiting, runs what the run loop has due and redraws when needed.
    // False once the window was closed (or quit() was called).
    bool pumpOnce();
    // Pumps until closed, waiting for events in between; answers 0 (the app's exit code).
    int run();
    // Ends the loop at once, with no ending of the app.
    void quit() { quit_ = true; }
    // What closing the window does: the first time the app is ended and the loop finishes what
    // was sent; within kJoiningSeconds of that nothing more, after them the loop ends at once.
    void requestClose();
    // A close was asked for and the loop is finishing.
    bool isFinishing() const { return finishing_; }
    // The X window was destroyed by someone else: nothing is drawn any more.
    bool isWindowGone() const { return windowGone_; }
    // The display is gone (Xlib's report of the lost connection calls it on the loop's thread):
    // ends the app as a close does and runs the loop, without SDL or X, until its requests are
    // done or the bound has passed, then exits with kDisplayLostExit.
    [[noreturn]] void endWithoutDisplay();

    double zoom() const { return zoom_; }
    // How many times the window was drawn.
    std::size_t framesDrawn() const { return frames_; }
    // How many frames Cairo failed on (each dropped and drawn again on new pixels).
    std::size_t framesFailed() const { return failedFrames_; }
    // Window pixel to point.
    Point pointForPixel(double x, double y) const { return {x / zoom_, y / zoom_}; }
    // The X11 window id under X (tests read its pixels); 0 elsewhere.
    std::uint64_t nativeWindowId() const;

private:
    // An event the loop read: applied now, or held back behind a click still on its way.
    void take(const SDL_Event& event);
    // Takes every event the loop can read now.
    void drain();
    // Takes every event the X server sent the window up to now, after a round trip to it.
    void readAllTheServerSent();
    void handle(const SDL_Event& event);
    // Applies what was held, in the server's order, as far as no click before it is awaited
    // (all of it once kOrderBound has passed).
    void applyHeld();
    // The presses and releases the key listener heard since the last call.
    void takeClicks();
    // When the first press or release over the window that came before a key (pressed at `time`
    // after `heard` presses and releases) and has not reached the window yet was heard; nothing
    // when none is awaited.
    std::optional<std::int64_t> clickBefore(std::uint64_t heard, std::uint32_t time) const;
    // The window read a press or release: the place of the press among those heard.
    std::uint64_t readButton(unsigned button, bool press, std::uint32_t time);
    // A key press as X gave it (`sent` by another client): the text it had when pressed, when
    // its key has been mapped to something else since.
    void notePress(unsigned keycode, unsigned long time, bool sent);
    // The press noted last types what it had, unless SDL typed it already.
    void settlePress();
    void typeText(const std::string& text);
    // The X display SDL's window is on; empty elsewhere.
    std::string displayName() const;
    // A wheel notch with the pointer at `at` that moves a content offset by `by`.
    void wheel(Point at, Point by);
    bool redrawIfNeeded();
    void replaceFailedBacking(const char* failure);
    void takeNextBacking(std::shared_ptr<Bitmap> drawn);
    // Signals and a window destroyed under the host, noticed since the last turn.
    void takeOutsideEnds();
    // Something that ends the app came at `at` (monotonic nanoseconds): the first starts the
    // ending, those within kJoiningSeconds of the first join it, a later one ends the loop.
    void endingCame(std::int64_t at);
    // When an event the loop reads came: its server time (0: none given) on the monotonic
    // clock, within what the loop can know of it.
    std::int64_t cameAt(unsigned long serverTime) const;
    // When the window was destroyed or the display lost, as heard first.
    std::int64_t goneAt() const;
    void internCloseAtoms();
    void installSignalHandlers();
    void restoreSignalHandlers();

    std::weak_ptr<Window> window_;
    std::unique_ptr<TouchRouter> router_;
    SDL_Window* sdlWindow_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The pixels the next frame is drawn into (none when they could not be had), and those of the
    // frame shown, which the window keeps as its last drawn frame.
    std::shared_ptr<Bitmap> backing_;
    std::shared_ptr<Bitmap> shown_;
    std::unique_ptr<X11KeyListener> keys_;
    // The text of the press being read, when SDL would read it with a key map since changed
    // (empty when the press's text cannot be known: nothing is typed for it).
    std::optional<std::string> pressText_;
    double zoom_ = 1;
    double scale_ = 2;
    Size size_;
    std::string error_;
    bool quit_ = false;
    bool finishing_ = false;
    bool windowGone_ = false;
    double finishDeadline_ = 0;
    // When the loop last found no event waiting (monotonic nanoseconds): what it reads next came
    // after that, however long the step in between.
    std::int64_t drainedAt_ = 0;
    // The server time of the close message read last (0: none, or none given).
    unsigned long closeStamp_ = 0;
    std::uint64_t protocolsAtom_ = 0;
    std::uint64_t deleteWindowAtom_ = 0;
    bool signalsInstalled_ = false;
    // The handlers in place before open(), given back by close().
    struct PreviousSignals;
    std::unique_ptr<PreviousSignals> previousSignals_;
    // Input held back (see take()): each X event with the SDL events it brought (`attached`).
    struct HeldInput {
        enum class Kind { Key, Pointer, Attached } kind = Kind::Attached;
        std::uint32_t time = 0;
        // A key: how many presses and releases the key listener heard before it; a button's
        // press or release: the place of the press among them (from 1; 0 for motion).
        std::uint64_t order = 0;
        bool release = false;
        std::vector<unsigned char> event;    // the SDL_Event
        std::vector<unsigned char> message;  // its window system message, when it has one
    };
    std::vector<HeldInput> held_;
    std::int64_t heldSince_ = 0;
    // The heldSince_ for which the server was last asked for all it sent before a click was given up.
    std::int64_t askedServerFor_ = 0;
    // Presses and releases over the window heard by the key listener that the window has not
    // read yet; a release with the place of its press.
    struct Unread {
        unsigned button = 0;
        bool press = true;
        std::uint32_t time = 0;
        std::uint64_t order = 0;
        std::int64_t heardAt = 0;
    };
    std::vector<Unread> unread_;
    std::uint64_t buttonsHeard_ = 0;
    // Per button: the place of the last press heard, and of the last press the window read.
    std::map<unsigned, std::uint64_t> lastPressHeard_, lastPressRead_;
    // The server time of the last press (and release) of each button the window read.
    std::map<std::pair<unsigned, bool>, std::uint32_t> lastRead_;
    bool mouseDown_ = false;
    Point mouse_;
    std::size_t frames_ = 0;
    std::size_t failedFrames_ = 0;
    bool failureReported_ = false;
};

}  // namespace qvs
