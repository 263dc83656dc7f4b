#pragma once
// A randomized walk of the running app, as an impatient user would go: taps on what is on
// screen (buttons, cells, tabs, bar items), drags and swipes (swipe-back among them, often in
// the middle of a push or a pop), typing, back, tab switches, pull to refresh and scrolling
// to the end, with random clock steps between (0 to 2 s, often inside animations). Every
// event goes through the input driver at a place on screen. While an animation runs, the window
// is drawn right after each step and half-way through each wait, and no frame may leave Cairo
// in error (a window's pixels would stay so). After each step the walk checks
// the screen rules (MonkeyInvariants.h) once no animation runs, and now and then lets every
// reply come back and checks that no screen is left loading. Everything it picks comes from
// the seed; replies arrive in real time, so a replay may part from the first run where a
// reply came later.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace qvs {
class HeadlessHost;
class InputDriver;
class View;
struct Point;
}  // namespace qvs
class QVSAppDelegate;

class MonkeyWalk {
public:
    MonkeyWalk(qvs::HeadlessHost& host, qvs::InputDriver& input, QVSAppDelegate& app, std::uint64_t seed);

    // Runs `steps` steps or until a rule breaks; true when none broke. `onStep` hears each
    // step's line as it starts (a log that outlives a crash).
    bool run(int steps, const std::function<void(const std::string&)>& onStep = {});

    // Takes the steps of an earlier walk again, from its lines (as steps() gives them), checking
    // as the walk does; true when no rule broke. Replies may still land at other moments.
    bool replay(const std::vector<std::string>& lines, const std::function<void(const std::string&)>& onStep = {});

    // One line per step taken, numbered from 1.
    const std::vector<std::string>& steps() const { return steps_; }
    // What broke, at the last step.
    const std::vector<std::string>& broken() const { return broken_; }

    // The longest transition of the app (pushes, pops, sheets, fades) is shorter than this.
    static constexpr double kRestSeconds = 2.5;
    // Clock seconds the loading check waits for replies and timeouts (past the API timeout).
    static constexpr double kLoadingBound = 20;

private:
    void step();
    void record(const std::string& line);
    // Moves the clock by a random step: none, a moment inside an animation, or up to 2 s.
    void randomPause();
    // Advances the clock by `seconds`, drawing half-way.
    void wait(double seconds);
    // Draws the window when an animation runs in it; a frame Cairo failed on breaks the walk.
    void drawIfAnimating(const std::string& when);
    void tapSomething();
    void tapAnywhere();
    void back();
    void tabSwitch();
    void swipeBack(bool hurried);
    void scroll();
    void pullToRefresh();
    void scrollToEnd();
    void swipeSideways();
    void typeSomething();
    void longPress();
    // Views on screen that take a tap at their middle: controls, cells, views with a recognizer.
    std::vector<qvs::View*> tappables() const;
    // Lets the clock run past every transition; then the screen rules must hold.
    void rest();
    // Lets every reply come back; then no screen may still show that it loads.
    void restAndWaitForReplies();
    void check(const std::string& when);
    void replayLine(const std::string& line);
    void checkUnlessAnimating();

    qvs::HeadlessHost& host_;
    qvs::InputDriver& input_;
    QVSAppDelegate& app_;
    std::mt19937_64 random_;
    std::vector<std::string> steps_;
    std::vector<std::string> broken_;
    std::function<void(const std::string&)> onStep_;
};
