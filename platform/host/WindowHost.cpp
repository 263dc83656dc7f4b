#include "platform/host/WindowHost.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StepWatch.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/host/X11KeyListener.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/input/TextInput.h"
#include "platform/ui/input/TouchRouter.h"
#include "platform/ui/view/Window.h"

// Last: the window-system header defines macros (None, Window) that clash with our names.
#include <SDL.h>
#include <SDL_syswm.h>

namespace qvs {

namespace {

constexpr double kMaxFitZoom = 2;
constexpr Uint32 kIdleWaitMs = 10;

TextInput* focusedInput(const std::shared_ptr<Window>& window) {
    return window ? dynamic_cast<TextInput*>(window->firstResponder()) : nullptr;
}

// Set from outside the loop (a signal handler, Xlib's error handler on whichever thread made
// the failed request) and taken by the loop's next turn.
std::atomic<int> signalsReceived{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler only touches a lock-free counter");
std::atomic<std::uint64_t> watchedWindow{0};
std::atomic<bool> watchedWindowGone{false};

// When the ending under way started, in nanoseconds of the monotonic clock (0: none): the
// time the first of its signals, closes, window destruction or lost display came, as far as
// anyone has heard of them (a signal's handler, the key listener's thread, the loop). A signal
// within kJoiningSeconds of it joins it; a later one ends the process from the handler itself,
// as the loop may be held in a long step and never come to it.
std::atomic<std::int64_t> endingStartedAt{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "the signal handler only touches lock-free atomics");

// clock_gettime is async-signal-safe.
std::int64_t monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

constexpr std::int64_t kJoiningNanoseconds = std::int64_t(WindowHost::kJoiningSeconds * 1e9);

// Something that ends the app came at `at`: the ending starts then unless it started earlier.
// Answers when the ending started.
std::int64_t markEndingAt(std::int64_t at) {
    std::int64_t started = endingStartedAt.load();
    for (;;) {
        if (started != 0 && started <= at) return started;
        if (endingStartedAt.compare_exchange_weak(started, at)) return at;
    }
}

bool withinJoining(std::int64_t started, std::int64_t at) { return at - started < kJoiningNanoseconds; }

void noteEndingSignal(int signal) {
    const std::int64_t now = monotonicNanoseconds();
    if (!withinJoining(markEndingAt(now), now)) ::_exit(WindowHost::kForcedExitBase + signal);
    signalsReceived.fetch_add(1, std::memory_order_relaxed);
}

constexpr std::int64_t kOrderBoundNanoseconds = std::int64_t(WindowHost::kOrderBound * 1e9);

// X's 32-bit server time wraps: `a` is later than `b` when less than half way round ahead.
bool laterThan(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) > 0; }

// What an ending waits for: what a person sent and what the app sent on its way out.
bool sendsUnderWay() { return BackgroundTask::running() > 0 || HttpClient::writesInFlight() > 0; }

bool isInput(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_KEYDOWN:
    case SDL_KEYUP: return true;
    default: return false;
    }
}

void installXHandlers();

// The open host, which a lost display ends (main thread only).
WindowHost* hostOfDisplay = nullptr;

}  // namespace

struct WindowHost::PreviousSignals {
    struct sigaction term {};
    struct sigaction interrupt {};
    struct sigaction hangup {};
};

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() { close(); }

bool WindowHost::open(const std::shared_ptr<Window>& window, const Options& options) {
    close();
    error_.clear();
    if (!window) {
        error_ = "no window to show";
        return false;
    }
    // SIGTERM, SIGINT and SIGHUP are the host's (installSignalHandlers), and a closed window is a close,
    // not SDL's quit as well.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that brings the window the focus is a tap too: SDL would drop one read within
    // 10 ms of the focus, which a busy loop reads together with it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    window_ = window;
    size_ = window->bounds().size;
    scale_ = Screen::main().scale();

    zoom_ = options.zoom;
    if (!(zoom_ > 0)) {
        SDL_Rect usable{0, 0, 0, 0};
        zoom_ = 1;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            double fit = std::min(usable.w / size_.width, usable.h * 0.95 / size_.height);
            zoom_ = std::clamp(std::floor(fit * 4) / 4, 0.25, kMaxFitZoom);
        }
    }
    int pixelW = int(std::lround(size_.width * zoom_)), pixelH = int(std::lround(size_.height * zoom_));
    sdlWindow_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelW,
                                  pixelH, SDL_WINDOW_SHOWN);
    if (!sdlWindow_) {
        error_ = SDL_GetError();
        close();
        return false;
    }
    renderer_ = SDL_CreateRenderer(sdlWindow_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(sdlWindow_, -1, SDL_RENDERER_SOFTWARE);
    int backingW = int(std::lround(size_.width * scale_)), backingH = int(std::lround(size_.height * scale_));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, backingW,
                                     backingH);
    backing_ = Bitmap::create(backingW, backingH, PixelFormat::RGB);
    if (!renderer_ || !texture_ || !backing_) {
        error_ = renderer_ && texture_ ? "no memory for the window's pixels" : SDL_GetError();
        close();
        return false;
    }
    router_ = std::make_unique<TouchRouter>(window);
    quit_ = false;
    finishing_ = false;
    windowGone_ = false;
    watchedWindowGone = false;
    watchedWindow = nativeWindowId();
    hostOfDisplay = this;
    if (watchedWindow != 0) installXHandlers();
    installSignalHandlers();
    SDL_StartTextInput();
    // The X events come along with SDL's (key presses, to be matched with what was heard).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    keys_ = std::make_unique<X11KeyListener>();
    // The window destroyed or the display lost starts the ending when it was heard.
    if (!keys_->start(displayName(), nativeWindowId(), [](std::int64_t at) { markEndingAt(at); })) keys_.reset();
    internCloseAtoms();
    drainedAt_ = monotonicNanoseconds();
    closeStamp_ = 0;
    frames_ = 0;
    // The first frame goes up at once: a window mapped without one shows black until the work
    // waiting on the run loop (replies, pictures the launch asked for) has all run.
    window->setNeedsRedraw();
    redrawIfNeeded();
    return true;
}

void WindowHost::close() {
    if (hostOfDisplay == this) hostOfDisplay = nullptr;
    if (router_) router_->cancelAll();
    router_.reset();
    keys_.reset();
    pressText_.reset();
    held_.clear();
    heldSince_ = 0;
    unread_.clear();
    buttonsHeard_ = 0;
    lastPressHeard_.clear();
    lastPressRead_.clear();
    lastRead_.clear();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (sdlWindow_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(sdlWindow_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    sdlWindow_ = nullptr;
    backing_.reset();
    shown_.reset();
    mouseDown_ = false;
    restoreSignalHandlers();
    // SDL's video stays up until the process ends: shutting it down leaves D-Bus state behind
    // that nothing can free, and a later host starts faster.
}

std::string WindowHost::displayName() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdlWindow_ && SDL_GetWindowWMInfo(sdlWindow_, &info) && info.subsystem == SDL_SYSWM_X11)
        if (const char* name = DisplayString(info.info.x11.display)) return name;
#endif
    return {};
}

void WindowHost::internCloseAtoms() {
    protocolsAtom_ = deleteWindowAtom_ = 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindow_ || !SDL_GetWindowWMInfo(sdlWindow_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    protocolsAtom_ = XInternAtom(info.info.x11.display, "WM_PROTOCOLS", False);
    deleteWindowAtom_ = XInternAtom(info.info.x11.display, "WM_DELETE_WINDOW", False);
#endif
}

std::uint64_t WindowHost::nativeWindowId() const {
    if (!sdlWindow_) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow_, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return std::uint64_t(info.info.x11.window);
#endif
    return 0;
}

bool WindowHost::pumpOnce() {
    if (!isOpen() || quit_) return false;
    StepWatch::Step step;  // one turn: the events, what they posted and the drawing
    takeOutsideEnds();
    drain();
    takeOutsideEnds();
    applyHeld();
    settlePress();
    RunLoop::main().runUntilIdle();
    if (finishing_ && (!sendsUnderWay() || RunLoop::main().now() >= finishDeadline_)) quit_ = true;
    if (!isOpen() || quit_) return false;
    redrawIfNeeded();
    return true;
}

void WindowHost::drain() {
    SDL_Event event;
    for (;;) {
        if (!isOpen() || quit_) break;
        const std::int64_t asked = monotonicNanoseconds();
        if (!SDL_PollEvent(&event)) {
            drainedAt_ = asked;
            break;
        }
        take(event);
    }
}

void WindowHost::readAllTheServerSent() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdlWindow_ && SDL_GetWindowWMInfo(sdlWindow_, &info) && info.subsystem == SDL_SYSWM_X11)
        XSync(info.info.x11.display, False);
#endif
    drain();
}

void WindowHost::requestClose() { endingCame(monotonicNanoseconds()); }

void WindowHost::endingCame(std::int64_t at) {
    const std::int64_t started = markEndingAt(at);
    if (finishing_) {
        if (!withinJoining(started, at)) quit_ = true;
        return;
    }
    finishing_ = true;
    if (router_) router_->cancelAll();
    mouseDown_ = false;
    pressText_.reset();
    held_.clear();
    heldSince_ = 0;
    unread_.clear();
    finishDeadline_ = RunLoop::main().now() + kFinishBound;
    // Off the screen at once, as an app leaves the phone's (not on a display that is gone).
    if (sdlWindow_ && !windowGone_ && !watchedWindowGone.load()) SDL_HideWindow(sdlWindow_);
    Application::shared().terminate();
    HttpClient::stopReads();
}

std::int64_t WindowHost::cameAt(unsigned long serverTime) const {
    const std::int64_t now = monotonicNanoseconds();
    std::optional<std::int64_t> at;
    if (serverTime != 0 && keys_) at = keys_->monotonicAt(serverTime);
    // What the loop reads came after it last found nothing waiting, and before now: a stamp
    // outside that (a window manager's reuse of an older event's time) is held to it. Without
    // one, the event is taken to have come as early as it can have.
    return at ? std::clamp(*at, std::min(drainedAt_, now), now) : drainedAt_;
}

std::int64_t WindowHost::goneAt() const {
    std::optional<std::int64_t> heard = keys_ ? keys_->goneAt() : std::nullopt;
    return heard ? std::min(*heard, monotonicNanoseconds()) : drainedAt_;
}

void WindowHost::endWithoutDisplay() {
    windowGone_ = true;
    if (!finishing_) endingCame(goneAt());
    RunLoop& loop = RunLoop::main();
    loop.runUntil(
        [this, &loop] { return quit_ || !sendsUnderWay() || loop.now() >= finishDeadline_; },
        std::max(0.0, finishDeadline_ - loop.now()), RunLoop::ManualTime::Holds);
    // Without the exit-time destructors: the stack below is still inside an Xlib call of SDL's,
    // and files are written whole or not at all (a temporary file renamed).
    std::fflush(nullptr);
    ::_exit(kDisplayLostExit);
}

void WindowHost::takeOutsideEnds() {
    // A window destroyed under an ending already under way ends nothing more: the wait goes on.
    if (!windowGone_ && watchedWindowGone.load()) {
        windowGone_ = true;
        const std::int64_t at = goneAt();
        if (!finishing_) endingCame(at);
        else markEndingAt(at);
    }
    // The handler let only signals within the joining time through.
    if (signalsReceived.exchange(0) > 0 && !quit_) endingCame(endingStartedAt.load());
}

void WindowHost::installSignalHandlers() {
    if (signalsInstalled_) return;
    previousSignals_ = std::make_unique<PreviousSignals>();
    struct sigaction action {};
    action.sa_handler = noteEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    signalsReceived = 0;
    endingStartedAt = 0;
    sigaction(SIGTERM, &action, &previousSignals_->term);
    sigaction(SIGINT, &action, &previousSignals_->interrupt);
    // The terminal that started the app closed, or the session ended.
    sigaction(SIGHUP, &action, &previousSignals_->hangup);
    signalsInstalled_ = true;
}

void WindowHost::restoreSignalHandlers() {
    if (!signalsInstalled_) return;
    sigaction(SIGTERM, &previousSignals_->term, nullptr);
    sigaction(SIGINT, &previousSignals_->interrupt, nullptr);
    sigaction(SIGHUP, &previousSignals_->hangup, nullptr);
    previousSignals_.reset();
    signalsInstalled_ = false;
}

int WindowHost::run() {
    while (pumpOnce()) {
        SDL_Event event;
        const std::int64_t asked = monotonicNanoseconds();
        if (SDL_WaitEventTimeout(&event, int(kIdleWaitMs))) take(event);
        else drainedAt_ = asked;
    }
    close();
    return 0;
}

void WindowHost::take(const SDL_Event& event) {
    HeldInput held;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event.syswm.msg->msg.x11.event;
        switch (x.type) {
        case KeyPress:
        case KeyRelease: {
            held.kind = HeldInput::Kind::Key;
            held.time = std::uint32_t(x.xkey.time);
            // Heard in the server's order with the clicks, whose times may share its millisecond.
            const bool fromKeyboard = x.type == KeyPress && keys_ && !x.xkey.send_event;
            if (fromKeyboard) keys_->catchUp(x.xkey.keycode, x.xkey.time);
            takeClicks();
            std::optional<std::uint64_t> before;
            if (fromKeyboard) before = keys_->buttonsBefore(x.xkey.keycode, x.xkey.time);
            held.order = before ? *before : buttonsHeard_;
            // A key pressed on the keyboard waits behind a click before it, the bound counted
            // from when the click was heard.
            if (fromKeyboard && heldSince_ == 0)
                if (const std::optional<std::int64_t> heard = clickBefore(held.order, held.time)) heldSince_ = *heard;
            break;
        }
        case ButtonPress:
        case ButtonRelease:
            held.kind = HeldInput::Kind::Pointer;
            held.time = std::uint32_t(x.xbutton.time);
            held.release = x.type == ButtonRelease;
            takeClicks();
            held.order = readButton(x.xbutton.button, x.type == ButtonPress, held.time);
            break;
        case MotionNotify:
            held.kind = HeldInput::Kind::Pointer;
            held.time = std::uint32_t(x.xmotion.time);
            break;
        default: break;
        }
    }
#endif
    // What is no input (an end, the window shown or hidden) is never held: only input waits.
    const bool input = isInput(event) || held.kind != HeldInput::Kind::Attached;
    if (!input || heldSince_ == 0) {
        handle(event);
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(&event);
    held.event.assign(bytes, bytes + sizeof event);
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg) {
        const auto* message = reinterpret_cast<const unsigned char*>(event.syswm.msg);
        held.message.assign(message, message + sizeof *event.syswm.msg);
    }
    held_.push_back(std::move(held));
}

void WindowHost::takeClicks() {
    if (!keys_) return;
    for (const X11KeyListener::Button& button : keys_->takeButtons()) {
        buttonsHeard_ = button.index;
        std::uint64_t order = button.index;
        if (button.press) lastPressHeard_[button.button] = button.index;
        else order = lastPressHeard_[button.button];
        // The window read it already (the listener came to it late).
        auto read = lastRead_.find({button.button, button.press});
        if (read != lastRead_.end() && !laterThan(button.time, read->second)) continue;
        unread_.push_back({button.button, button.press, button.time, order, monotonicNanoseconds()});
    }
}

std::uint64_t WindowHost::readButton(unsigned button, bool press, std::uint32_t time) {
    lastRead_[{button, press}] = time;
    std::uint64_t order = press ? buttonsHeard_ + 1 : lastPressRead_[button];
    for (auto it = unread_.begin(); it != unread_.end(); ++it) {
        if (it->button != button || it->press != press || laterThan(it->time, time)) continue;
        order = it->order;
        unread_.erase(it);
        break;
    }
    if (press) lastPressRead_[button] = order;
    return order;
}

std::optional<std::int64_t> WindowHost::clickBefore(std::uint64_t heard, std::uint32_t time) const {
    // A press heard before the key; a release of such a press no later than the key (a release
    // held back is heard only as it is let go, after the key).
    std::optional<std::int64_t> first;
    for (const Unread& button : unread_)
        if (button.order != 0 && button.order <= heard && (button.press || !laterThan(button.time, time)))
            first = std::min(first.value_or(button.heardAt), button.heardAt);
    return first;
}

void WindowHost::applyHeld() {
    if (heldSince_ == 0) return;
    takeClicks();
    bool all = monotonicNanoseconds() - heldSince_ > kOrderBoundNanoseconds;
    // Before giving up on a click, the server is asked for all it has sent this window: a click a
    // window manager let go may still be on its way (a busy server, or a loop that read late), and
    // only one the manager still holds, or kept, is given up on.
    if (all && askedServerFor_ != heldSince_) {
        const std::int64_t since = heldSince_;
        readAllTheServerSent();
        takeClicks();
        askedServerFor_ = since;
        all = heldSince_ != 0;
        // A click past the bound that has not come even now, the window manager kept for itself
        // (a move of the window by Alt and the button): no key waits for it again. One heard
        // long ago is given up on only here, never on the time alone: a loop that read late,
        // on a busy machine, has the click still on its way.
        const std::int64_t now = monotonicNanoseconds();
        std::erase_if(unread_, [&](const Unread& button) { return now - button.heardAt > kOrderBoundNanoseconds; });
    }
    if (heldSince_ == 0) return;
    using Kind = HeldInput::Kind;
    // Each X event with the SDL events it brought.
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t i = 0; i < held_.size(); ++i) {
        if (groups.empty() || held_[i].kind != Kind::Attached) groups.push_back({i, i + 1});
        else groups.back().second = i + 1;
    }
    std::vector<bool> done(groups.size(), false);
    const auto apply = [&](std::size_t g) {
        done[g] = true;
        for (std::size_t i = groups[g].first; i < groups[g].second && !finishing_; ++i) {
            SDL_Event event;
            std::memcpy(&event, held_[i].event.data(), sizeof event);
            SDL_SysWMmsg message;
            if (!held_[i].message.empty()) {
                std::memcpy(&message, held_[i].message.data(), sizeof message);
                event.syswm.msg = &message;
            }
            handle(event);
        }
    };
    // The pointer's events keep their order, and so do the keys; a key comes after the pointer's
    // events before it, however late those were read.
    std::size_t kept = groups.size();
    for (std::size_t g = 0; g < groups.size() && !finishing_; ++g) {
        if (done[g]) continue;
        const HeldInput& first = held_[groups[g].first];
        if (first.kind == Kind::Key) {
            if (!all && clickBefore(first.order, first.time)) {
                kept = g;
                break;
            }
            for (std::size_t p = g + 1; p < groups.size(); ++p) {
                const HeldInput& pointer = held_[groups[p].first];
                if (done[p] || pointer.kind != Kind::Pointer) continue;
                const bool before = pointer.order != 0 ? pointer.order <= first.order &&
                                                             (!pointer.release || !laterThan(pointer.time, first.time))
                                                       : laterThan(first.time, pointer.time);
                if (before) apply(p);
            }
        }
        apply(g);
    }
    if (finishing_) kept = groups.size();
    // What waits keeps its order; what was applied goes.
    std::vector<HeldInput> left;
    for (std::size_t g = kept; g < groups.size(); ++g)
        if (!done[g])
            for (std::size_t i = groups[g].first; i < groups[g].second; ++i) left.push_back(std::move(held_[i]));
    held_ = std::move(left);
    if (held_.empty()) heldSince_ = 0;
}

void WindowHost::handle(const SDL_Event& event) {
    std::shared_ptr<Window> window = window_.lock();
    // An app being ended takes no more touches or keys.
    if (finishing_ && isInput(event)) return;
    switch (event.type) {
    case SDL_QUIT: endingCame(drainedAt_); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            endingCame(cameAt(closeStamp_));
            closeStamp_ = 0;
        } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            if (!finishing_) Application::shared().enterBackground();
        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
            if (!finishing_) Application::shared().enterForeground();
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && router_) {
            router_->cancelAll();
            mouseDown_ = false;
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED && window) {
            window->setNeedsRedraw();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && router_) {
            mouse_ = pointForPixel(event.button.x, event.button.y);
            mouseDown_ = true;
            router_->touchDown(kMouseFinger, mouse_);
        }
        break;
    case SDL_MOUSEMOTION:
        mouse_ = pointForPixel(event.motion.x, event.motion.y);
        if (mouseDown_ && router_) router_->touchMove(kMouseFinger, mouse_);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_ && router_) {
            mouse_ = pointForPixel(event.button.x, event.button.y);
            mouseDown_ = false;
            router_->touchUp(kMouseFinger, mouse_);
        }
        break;
    case SDL_MOUSEWHEEL: {
        const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        // Where the pointer was at the notch, and how far the wheel turned (a fraction of a
        // notch from a touchpad).
        const Point at = pointForPixel(event.wheel.mouseX, event.wheel.mouseY);
        const double x = event.wheel.preciseX * flip, y = event.wheel.preciseY * flip;
        // Wheel up shows what is above, wheel right what is to the right.
        wheel(at, {x * kWheelStep, -y * kWheelStep});
        break;
    }
    case SDL_SYSWMEVENT:
#if defined(SDL_VIDEO_DRIVER_X11)
        if (event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
            const XEvent& x = event.syswm.msg->msg.x11.event;
            // SDL puts the text of a press right after the press itself.
            settlePress();
            if (x.type == KeyPress) notePress(x.xkey.keycode, x.xkey.time, x.xkey.send_event);
            else if (x.type == DestroyNotify && std::uint64_t(x.xdestroywindow.window) == watchedWindow.load())
                watchedWindowGone = true;
            else if (x.type == ClientMessage && x.xclient.format == 32 &&
                     std::uint64_t(x.xclient.message_type) == protocolsAtom_ &&
                     std::uint64_t(x.xclient.data.l[0]) == deleteWindowAtom_)
                closeStamp_ = (unsigned long)(x.xclient.data.l[1]);  // the close's time, when its sender gave one
        }
#endif
        break;
    case SDL_TEXTINPUT:
        if (pressText_) {
            std::string text = std::move(*pressText_);
            pressText_.reset();
            typeText(text);
        } else {
            typeText(event.text.text);
        }
        break;
    case SDL_TEXTEDITING:
        if (TextInput* input = focusedInput(window)) input->setMarkedText(event.edit.text);
        break;
    case SDL_KEYDOWN:
        if (TextInput* input = focusedInput(window)) {
            SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_BACKSPACE) input->deleteBackward();
            else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) input->insertText("\n");
            else if (key == SDLK_LEFT) input->moveCaret(CaretMove::Backward);
            else if (key == SDLK_RIGHT) input->moveCaret(CaretMove::Forward);
            else if (key == SDLK_HOME) input->moveCaret(CaretMove::ToStart);
            else if (key == SDLK_END) input->moveCaret(CaretMove::ToEnd);
        }
        break;
    default: break;
    }
}

void WindowHost::notePress(unsigned keycode, unsigned long time, bool sent) {
    pressText_.reset();
    if (!keys_) return;
    // The listener is told of every press from the keyboard that the window is, but its thread
    // may come to it later than the window's did.
    std::optional<X11KeyListener::Heard> heard = keys_->take(keycode, time, !sent);
    if (!heard) return;
    // Remapped before anyone could tell what it had: SDL's reading is later still, and would
    // type the key's next character. Nothing is typed for it.
    if (!heard->known) pressText_ = std::string();
    if (heard->text.empty()) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL read the press with the key map as it is now: right unless the key was mapped anew.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow_, &info) || info.subsystem != SDL_SYSWM_X11) return;
    int perCode = 0;
    KeySym* now = XGetKeyboardMapping(info.info.x11.display, KeyCode(keycode), 1, &perCode);
    const KeySym first = now && perCode > 0 ? now[0] : NoSymbol;
    if (now) XFree(now);
    if (first != KeySym(heard->keysym)) pressText_ = std::move(heard->text);
#endif
}

void WindowHost::settlePress() {
    if (!pressText_) return;
    std::string text = std::move(*pressText_);
    pressText_.reset();
    typeText(text);
}

void WindowHost::typeText(const std::string& text) {
    if (text.empty()) return;
    if (TextInput* input = focusedInput(window_.lock())) input->insertText(text);
}

void WindowHost::wheel(Point at, Point by) {
    if (router_) router_->wheel(at, by);
}

void WindowHost::replaceFailedBacking(const char* failure) {
    // Cairo keeps an error on the surface for good: a backing store in error would never draw
    // again and the window would stay as it is. The frame is dropped and the whole window drawn
    // anew into fresh pixels on the next turn.
    if (!failureReported_)
        std::fprintf(stderr, "quvessa: drawing the window failed (%s); drawing it again on new pixels\n", failure);
    failureReported_ = true;
    if (auto fresh = Bitmap::create(backing_->width(), backing_->height(), backing_->format())) backing_ = std::move(fresh);
    ++failedFrames_;
}

bool WindowHost::redrawIfNeeded() {
    std::shared_ptr<Window> window = window_.lock();
    // An app being ended has left the screen.
    if (!window || !renderer_ || finishing_ || windowGone_ || watchedWindowGone.load()) return false;
    window->layoutTree();
    if (!window->needsRedraw()) return false;
    if (!backing_ && shown_) backing_ = Bitmap::create(shown_->width(), shown_->height(), shown_->format());
    if (!backing_) return false;  // drawn on a later turn, once there are pixels for it
    window->clearNeedsRedraw();
    {
        Canvas canvas(backing_, scale_);
        canvas.setFillColor(Color::blackColor());
        canvas.fillRect(Rect{Point{}, size_});
        renderView(*window, canvas);
        if (const char* failure = canvas.failure()) {
            replaceFailedBacking(failure);
            window->setNeedsRedraw();
            return false;
        }
    }
    backing_->flush();
    std::shared_ptr<Bitmap> drawn = std::move(backing_);
    window->setLastDrawnFrame(Image::make(drawn, scale_));
    SDL_UpdateTexture(texture_, nullptr, drawn->row(0), drawn->stride());
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    ++frames_;
    takeNextBacking(std::move(drawn));
    return true;
}

void WindowHost::takeNextBacking(std::shared_ptr<Bitmap> drawn) {
    // The frame just drawn is the window's last drawn frame as it is, never a copy: a copy of
    // some megabytes a frame, and its fresh pages, cost more than the drawing on a busy core.
    // Every frame is drawn whole, so the next goes into the pixels of the frame before, once
    // nothing holds those any more (an animation may still show them); else the next frame gets
    // fresh pixels when it comes.
    std::shared_ptr<Bitmap> before = std::exchange(shown_, std::move(drawn));
    if (before && before.use_count() == 1) backing_ = std::move(before);
}

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's own handlers end the process from inside whatever call met the error (a frame put on a
// window another client destroyed, say), running the exit-time destructors under the loop's
// feet. Here an error on the host's window means the window is gone, and is taken as a close;
// other errors are told and passed over.
int onXError(Display*, XErrorEvent* error) {
    const bool ours = error->resourceid != 0 && std::uint64_t(error->resourceid) == watchedWindow.load();
    if (ours && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        watchedWindowGone = true;
        return 0;
    }
    if (!ours)
        std::fprintf(stderr, "X error %d on request %d.%d (resource 0x%lx), passed over\n", int(error->error_code),
                     int(error->request_code), int(error->minor_code), error->resourceid);
    return 0;
}

// Nothing of the display can be used any more, the loop's events included, but the network
// still works: on the loop's thread the app is ended from here, without going back to Xlib
// (whose default would exit at once, dropping what the app was about to send). The key
// listener's thread, whose connection of its own is lost too, waits for that end.
int onXConnectionLost(Display*) {
    static const char message[] = "the connection to the X display was lost\n";
    ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    if (!RunLoop::main().isLoopThread())
        for (;;) ::pause();
    static bool ending = false;
    // No host to end, or the display met again on the way out.
    if (ending || !hostOfDisplay) ::_exit(WindowHost::kDisplayLostExit);
    ending = true;
    hostOfDisplay->endWithoutDisplay();
}
#endif

void installXHandlers() {
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL's own error handler, installed as its video started, passes errors on to Xlib's.
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
#endif
}

}  // namespace

}  // namespace qvs
