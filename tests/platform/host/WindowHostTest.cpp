// The SDL2 window host on a real (virtual) X display: the test starts its own Xvfb on a free
// display number, shows a small window, clicks and types through the X server's test
// extension, and reads the window's pixels back from the server.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/TextInput.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/host/XTestClient.h"

extern char** environ;

namespace qvs {
namespace {

std::optional<std::string> findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (!candidate.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return std::nullopt;
}

// An Xvfb of our own; it picks a free display number and tells it through a pipe.
class VirtualDisplay {
public:
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool start(const std::string& program) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd = std::to_string(fds[1]);
        // -terminate: the server also ends when its last client goes, should this process die.
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",      "480x700x24",
                              "-terminate", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid_ = 0;
            close(fds[0]);
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return false;
        name_ = ":" + number;
        return true;
    }

    const std::string& name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

class HostField : public View, public TextInput {
public:
    using View::View;
    std::string text;
    bool canBecomeFirstResponder() const override { return true; }
    bool hasText() const override { return !text.empty(); }
    void insertText(std::string_view t) override { text += t; }
    void deleteBackward() override {
        if (!text.empty()) text.pop_back();
    }
};

// Closes the host before the test's own views and counters go, whichever way the test ends.
struct Closing {
    WindowHost& host;
    ~Closing() { host.close(); }
};

class WindowHostTest : public ::testing::Test {
protected:
    // One display for the whole run, started on first use and stopped at exit: SDL keeps its
    // connection to the display it first opened until the process ends.
    static VirtualDisplay* display() {
        static VirtualDisplay* shared = [] {
            static VirtualDisplay xvfb;
            auto program = findProgram("Xvfb");
            if (!program || !xvfb.start(*program)) return static_cast<VirtualDisplay*>(nullptr);
            setenv("DISPLAY", xvfb.name().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            return &xvfb;
        }();
        return shared;
    }

    void SetUp() override {
        if (!findProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(display()) << "Xvfb did not start";
        // A real window runs in real time (earlier tests may have left the manual clock).
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
        x_ = std::make_unique<test::XTestClient>(display()->name());
        ASSERT_TRUE(x_->isOpen());
    }
    void TearDown() override {
        host_.close();
        x_.reset();
    }

    // Pumps the host (real time: the X server answers when it does) until `done`.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            host_.pumpOnce();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The window's pixel at a point, as the X server holds it.
    test::Rgb pixelAt(Point p) {
        return x_->pixel(host_.nativeWindowId(), int(p.x * host_.zoom()), int(p.y * host_.zoom()));
    }
    static bool near(test::Rgb c, int r, int g, int b) {
        return std::abs(c.r - r) <= 8 && std::abs(c.g - g) <= 8 && std::abs(c.b - b) <= 8;
    }

    void click(Point p) {
        int x = int(p.x * host_.zoom()), y = int(p.y * host_.zoom());
        x_->button(host_.nativeWindowId(), x, y, true);
        pumpUntil([] { return false; }, 0.1);
        x_->button(host_.nativeWindowId(), x, y, false);
    }

    std::unique_ptr<test::XTestClient> x_;
    WindowHost host_;
};

TEST_F(WindowHostTest, ClickOnAButtonRepaintsAndTypingReachesTheFirstResponder) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setBackgroundColor(Color::whiteColor());
    auto panel = std::make_shared<View>(Rect{20, 20, 280, 100});
    panel->setBackgroundColor(Color::greenColor());
    auto button = std::make_shared<Button>(Rect{60, 300, 200, 80});
    button->setBackgroundColor(Color::redColor());
    button->setTitle("点我", ControlState::Normal);
    int clicks = 0;
    button->addTarget(nullptr, [&](Control&) {
        ++clicks;
        panel->setBackgroundColor(Color::blueColor());
    }, ControlEvent::TouchUpInside);
    auto field = std::make_shared<HostField>(Rect{20, 450, 280, 40});
    window->addSubview(panel);
    window->addSubview(button);
    window->addSubview(field);
    window->makeKeyAndVisible();
    ASSERT_TRUE(field->becomeFirstResponder());

    WindowHost::Options options;
    options.zoom = 1;
    ASSERT_TRUE(host_.open(window, options)) << host_.error();
    Closing closing{host_};
    ASSERT_NE(host_.nativeWindowId(), 0u);
    ASSERT_TRUE(pumpUntil([&] { return host_.framesDrawn() > 0 && near(pixelAt({160, 70}), 0, 255, 0); }));
    EXPECT_TRUE(near(pixelAt({80, 320}), 255, 0, 0));
    EXPECT_TRUE(near(pixelAt({10, 200}), 255, 255, 255));

    click({160, 340});
    EXPECT_TRUE(pumpUntil([&] { return near(pixelAt({160, 70}), 0, 0, 255); }));
    EXPECT_EQ(clicks, 1);
    // Nothing changes until something does: no more frames.
    std::size_t frames = host_.framesDrawn();
    pumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(host_.framesDrawn(), frames);

    x_->key("a");
    x_->key("b");
    x_->key("BackSpace");
    EXPECT_TRUE(pumpUntil([&] { return field->text == "a"; }, 5)) << "typed: " << field->text;
}

TEST_F(WindowHostTest, WheelDragsWhatIsUnderThePointer) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setBackgroundColor(Color::whiteColor());
    std::vector<GestureRecognizerState> states;
    Point translation;
    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->addTarget([&](GestureRecognizer&) {
        states.push_back(pan->state());
        translation = pan->translationInView(nullptr);
    });
    window->addGestureRecognizer(pan);
    window->makeKeyAndVisible();
    WindowHost::Options options;
    options.zoom = 1;
    ASSERT_TRUE(host_.open(window, options)) << host_.error();
    Closing closing{host_};
    ASSERT_TRUE(pumpUntil([&] { return host_.framesDrawn() > 0; }));

    // Two notches down: the content moves up, as a finger dragging up moves it.
    for (int i = 0; i < 2; ++i) {
        x_->button(host_.nativeWindowId(), 160, 300, true, 5);
        x_->button(host_.nativeWindowId(), 160, 300, false, 5);
    }
    ASSERT_TRUE(pumpUntil([&] { return !states.empty() && states.back() == GestureRecognizerState::Ended; }));
    EXPECT_EQ(states.front(), GestureRecognizerState::Began);
    EXPECT_EQ(translation, (Point{0, -2 * WindowHost::kWheelStep}));
}

}  // namespace
}  // namespace qvs
