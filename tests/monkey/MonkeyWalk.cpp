/*
 * Drives the app with touches, typing and pauses drawn from one seeded generator, and stops at the
 * first broken rule. Each action writes its line to the step log before it is carried out, and
 * replay parses those same lines back into input, so the wording of a record call and its branch
 * in replayLine have to change together. After a step the window is drawn if something animates,
 * time may pass, and the screen rules are checked once nothing moves. Failures gather in broken_,
 * which ends both loops; a run or replay that reaches its end unbroken finishes by waiting for
 * outstanding replies and checking once more.
 */
#include "tests/monkey/MonkeyWalk.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSCycleScrollView.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "app/LoadingProbe.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/input/LongPressGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/monkey/MonkeyInvariants.h"
#include "tests/support/ClockAndReplies.h"

using qvs::Point;
using qvs::View;

namespace {

// What the walk types: Chinese, digits (a phone number, a password), emoji, a long text,
// blanks and a line break.
const char* const kTexts[] = {"你好", "变美", "abc", "13800000000", "123456", "😀👍", " ", "\n",
                              "我的变美记第一天，消肿了很多，医生说恢复得不错。我的变美记第一天，消肿了很多。"};

// Two decimals are all the log keeps: 0.456 is written as 0.46. The walk itself uses the unrounded
// value, so a replayed touch can land up to 0.005 points away from the first one.
std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string at(Point p) { return "(" + fixed(p.x) + "," + fixed(p.y) + ")"; }

// The point written by at() that starts at `from` in `line`; `from` moves past it.
Point pointIn(const std::string& line, std::size_t& from) {
    Point p;
    from = line.find('(', from);
    // A missing or malformed point throws, which replay turns into a broken line that quotes the
    // step.
    if (from == std::string::npos || std::sscanf(line.c_str() + from, "(%lf,%lf)", &p.x, &p.y) != 2)
        throw std::invalid_argument("no point in: " + line);
    // Leaves `from` on the closing bracket, so a second call on "from (10.00,20.00) to
    // (30.00,40.00)" finds the second point.
    from = line.find(')', from);
    return p;
}

// The number after `key` in `line`.
double numberAfter(const std::string& line, const std::string& key) {
    // The last occurrence counts. std::stod stops at the first character that is no part of a
    // number, so the " s" or " times" behind it does no harm, and it throws when no number
    // follows.
    const std::size_t at = line.rfind(key);
    if (at == std::string::npos) throw std::invalid_argument("no \"" + key + "\" in: " + line);
    return std::stod(line.substr(at + key.size()));
}

// A search that may only match at position 0 compares the prefix without scanning the rest of the
// text.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Looks at the view's own flags only; collect covers the ancestors by not descending below a view
// that fails.
bool takesTouches(const View& view) {
    return !view.isHidden() && view.alpha() >= 0.01 && view.isUserInteractionEnabled();
}

// A view counts by its type, or by carrying a tap or long press recognizer; other recognizers do
// not make it a target.
bool isTappable(const View& view) {
    if (dynamic_cast<const qvs::Control*>(&view) || dynamic_cast<const qvs::TableViewCell*>(&view) ||
        dynamic_cast<const qvs::TextView*>(&view))
        return true;
    for (const auto& recognizer : view.gestureRecognizers())
        if (dynamic_cast<const qvs::TapGestureRecognizer*>(recognizer.get()) ||
            dynamic_cast<const qvs::LongPressGestureRecognizer*>(recognizer.get()))
            return true;
    return false;
}

// Parents come before their children, and both are kept when both are tappable, such as a cell and
// a button inside it. A view that takes no touches drops its whole subtree.
void collect(View& view, std::vector<View*>& found) {
    if (!takesTouches(view)) return;
    if (isTappable(view)) found.push_back(&view);
    for (const auto& sub : view.subviews())
        if (sub) collect(*sub, found);
}

// This label is for whoever reads the log; replay goes by the point behind it. The cut is at 24
// bytes, which is eight Chinese characters of three bytes each.
std::string named(const View& view) {
    std::string line = view.className();
    if (std::string text = view.visibleText(); !text.empty()) {
        if (text.size() > 24) text = text.substr(0, 24) + "…";
        line += " \"" + text + "\"";
    }
    return line;
}

}  // namespace

// The generator is seeded once and all choices draw from it in turn, so adding, removing or
// reordering a draw anywhere changes what a given seed does from there on.
MonkeyWalk::MonkeyWalk(qvs::HeadlessHost& host, qvs::InputDriver& input, QVSAppDelegate& app, std::uint64_t seed)
    : host_(host), input_(input), app_(app), random_(seed) {}

bool MonkeyWalk::run(int steps, const std::function<void(const std::string&)>& onStep) {
    onStep_ = onStep;
    for (int i = 0; i < steps && broken_.empty(); ++i) {
        step();
        // Drawing now and then runs the drawing code of whatever shows over the sanitizers.
        if (broken_.empty() && i % 25 == 24) {
            // With i counted from 0 this falls after steps 25, 50, 75 and so on, ten times in 250
            // steps. It is not logged, so a replay leaves these drawings out.
            host_.render();
            if (!host_.frameFailure().empty()) broken_.push_back("drawing the window failed: " + host_.frameFailure());
        }
    }
    // Skipped after a failure, so the app is left as it was when the rule broke.
    if (broken_.empty()) restAndWaitForReplies();
    return broken_.empty();
}

bool MonkeyWalk::replay(const std::vector<std::string>& lines, const std::function<void(const std::string&)>& onStep) {
    onStep_ = onStep;
    for (const auto& numbered : lines) {
        if (!broken_.empty()) break;
        // Strips the number that record put in front: "12: rest" becomes "rest". A line without ":
        // " is taken whole.
        const std::size_t colon = numbered.find(": ");
        const std::string line = colon == std::string::npos ? numbered : numbered.substr(colon + 2);
        if (line.empty()) continue;
        // Recording again numbers the lines afresh from 1, so the log of a replay can itself be
        // replayed.
        record(line);
        try {
            replayLine(line);
        } catch (const std::exception& error) {
            // A line that cannot be read ends the replay as a broken rule would, instead of being
            // passed over.
            broken_.push_back(std::string("cannot replay: ") + error.what());
        }
    }
    if (broken_.empty()) restAndWaitForReplies();
    return broken_.empty();
}

void MonkeyWalk::replayLine(const std::string& line) {
    std::size_t from = 0;
    if (startsWith(line, "wait ")) {
        // Waits and rests return early because they do their own drawing and checking; in a replay
        // the rules are checked on these lines, not after each touch.
        wait(numberAfter(line, "wait "));
        return checkUnlessAnimating();
    }
    if (line == "rest until every reply is back") return restAndWaitForReplies();
    if (line == "rest") return rest();
    if (startsWith(line, "flick up ")) {
        // The line holds only the count, so the gesture and the pause here must stay equal to
        // those in scrollToEnd.
        for (int i = 0, flicks = static_cast<int>(numberAfter(line, "flick up ")); i < flicks; ++i) {
            input_.drag({160, 480}, {160, 100}, 0.1, 5);
            host_.advance(0.3);
        }
    } else if (startsWith(line, "type \"")) {
        // Drops the six characters of the opening and the closing quote: `type "abc"` is 10 long,
        // so 3 characters are taken from position 6.
        std::string text = line.substr(6, line.size() - 7);
        input_.type(text == "\\n" ? "\n" : text);
    } else if (startsWith(line, "delete backward ")) {
        input_.deleteBackward(static_cast<int>(numberAfter(line, "delete backward ")));
    } else if (startsWith(line, "long press ")) {
        // The last " at (" is the one record wrote; a label quoted earlier in the line may contain
        // the same characters.
        from = line.rfind(" at (");
        input_.longPress(pointIn(line, from));
    } else if (startsWith(line, "pull to refresh from ") || startsWith(line, "swipe left from ") ||
               startsWith(line, "swipe right from ")) {
        const Point a = pointIn(line, from);
        const Point b = pointIn(line, from);
        const bool pull = startsWith(line, "pull");
        // Duration and the last argument are not in the line; they repeat the values of
        // pullToRefresh and swipeSideways.
        input_.drag(a, b, pull ? 0.5 : 0.25, pull ? 10 : 8);
    } else if (startsWith(line, "swipe back from ") || startsWith(line, "drag from ")) {
        const Point a = pointIn(line, from);
        const Point b = pointIn(line, from);
        input_.drag(a, b, numberAfter(line, " in "), 8);
    } else if (startsWith(line, "tap") || startsWith(line, "double tap")) {
        // Covers plain taps and those on the back button, a tab or a text input: their lines all
        // begin with "tap" and end with the point.
        from = line.rfind(" at (");
        input_.tap(pointIn(line, from), startsWith(line, "double") ? 2 : 1);
    } else {
        throw std::invalid_argument("unknown step: " + line);
    }
    drawIfAnimating("right after the step");
}

// The screen rules hold only between transitions, so a moving layer tree puts the check off to a
// later step or rest.
void MonkeyWalk::checkUnlessAnimating() {
    if (!host_.window()->layer().isAnimatingInTree()) check("with no animation running");
}

// Called before the action runs, so if the app crashes in it, the last line handed to onStep_
// names the step responsible.
void MonkeyWalk::record(const std::string& line) {
    steps_.push_back(std::to_string(steps_.size() + 1) + ": " + line);
    if (onStep_) onStep_(steps_.back());
}

void MonkeyWalk::step() {
    // Weights of the actions, in the order of the switch.
    std::discrete_distribution<int> pick({34, 5, 10, 7, 4, 5, 10, 5, 5, 4, 6, 3, 2});
    // The thirteen weights add up to 100, so each is a percentage: 34 for tapSomething, 2 for the
    // rest in the default case. A new action needs both a weight and a case at the same position.
    switch (pick(random_)) {
    case 0: tapSomething(); break;
    case 1: tapAnywhere(); break;
    case 2: back(); break;
    case 3: tabSwitch(); break;
    case 4: swipeBack(false); break;
    case 5: swipeBack(true); break;
    case 6: scroll(); break;
    case 7: pullToRefresh(); break;
    case 8: scrollToEnd(); break;
    case 9: swipeSideways(); break;
    case 10: typeSomething(); break;
    case 11: longPress(); break;
    // Returns at once, since rest moves the clock and checks by itself.
    default: record("rest"); rest(); return;
    }
    drawIfAnimating("right after the step");
    randomPause();
    checkUnlessAnimating();
    // About 4 steps in 100 are followed by a full wait, so loading that does not end shows up
    // during the walk and not just at its end.
    if (broken_.empty() && std::uniform_int_distribution<int>(0, 99)(random_) < 4) {
        record("rest until every reply is back");
        restAndWaitForReplies();
    }
}

void MonkeyWalk::randomPause() {
    std::uniform_int_distribution<int> kind(0, 9);
    double seconds = 0;
    switch (kind(random_)) {
    case 0: case 1: break;
    case 2: case 3: case 4: case 5: seconds = std::uniform_real_distribution<double>(0.01, 0.5)(random_); break;
    default: seconds = std::uniform_real_distribution<double>(0.5, 2)(random_); break;
    }
    if (seconds > 0) {
        record("wait " + fixed(seconds) + " s");
        wait(seconds);
    }
}

void MonkeyWalk::wait(double seconds) {
    // Half-way, often inside what the step started (a push, a fade, cells growing into a list).
    host_.advance(seconds / 2);
    drawIfAnimating("half-way through a wait");
    host_.advance(seconds / 2);
}

// Does nothing once a rule is broken, so the first failure stays the one reported. A still window
// is left to the periodic drawing in run.
void MonkeyWalk::drawIfAnimating(const std::string& when) {
    if (!broken_.empty() || !host_.window()->layer().isAnimatingInTree()) return;
    host_.render();
    if (!host_.frameFailure().empty())
        broken_.push_back(when + ": drawing the window inside an animation failed: " + host_.frameFailure());
}

std::vector<View*> MonkeyWalk::tappables() const {
    qvs::Window& window = *host_.window();
    // Centres and hit tests below depend on frames, so pending layout has to be done first.
    window.layoutTree();
    std::vector<View*> all;
    for (const auto& sub : window.subviews())
        if (sub) collect(*sub, all);
    const qvs::Rect bounds = window.bounds();
    std::vector<View*> onScreen;
    for (View* view : all) {
        const Point p = qvs::InputDriver::centerInWindow(*view);
        // The far edges are outside: in a window 320 wide, a centre at x 320 is dropped.
        if (p.x < 0 || p.y < 0 || p.x >= bounds.width() || p.y >= bounds.height()) continue;
        View* hit = window.hitTest(p, nullptr);
        // A hit on a descendant counts, such as a label inside a button. A view whose centre is
        // covered by something else is left out, because a tap there would not reach it.
        if (hit && (hit == view || hit->isDescendantOfView(view))) onScreen.push_back(view);
    }
    return onScreen;
}

void MonkeyWalk::tapSomething() {
    const auto views = tappables();
    if (views.empty()) return tapAnywhere();
    View* view = views[std::uniform_int_distribution<std::size_t>(0, views.size() - 1)(random_)];
    // The point is taken and logged before the tap, which may remove the view and leave the
    // pointer dangling.
    const Point p = qvs::InputDriver::centerInWindow(*view);
    const int taps = std::uniform_int_distribution<int>(0, 9)(random_) == 0 ? 2 : 1;
    record(std::string(taps == 2 ? "double tap " : "tap ") + named(*view) + " at " + at(p));
    input_.tap(p, taps);
}

// Aims at the window without regard to what is there, so empty areas get touched too. Taking 1 off
// each side keeps the point inside the bounds.
void MonkeyWalk::tapAnywhere() {
    const qvs::Rect b = host_.window()->bounds();
    const Point p{std::uniform_real_distribution<double>(0, b.width() - 1)(random_),
                  std::uniform_real_distribution<double>(0, b.height() - 1)(random_)};
    record("tap at " + at(p));
    input_.tap(p);
}

void MonkeyWalk::back() {
    const auto& nav = app_.rootViewController;
    auto* screen = nav ? dynamic_cast<QVSBasicViewController*>(nav->topViewController().get()) : nullptr;
    View* button = screen && screen->navigationBar ? screen->navigationBar->backBtn().get() : nullptr;
    // Without a usable back button the step becomes a tap on something else, and the log shows
    // that tap.
    if (!button || !button->window() || button->isHidden()) return tapSomething();
    const Point p = qvs::InputDriver::centerInWindow(*button);
    record("tap the back button at " + at(p));
    input_.tap(p);
}

void MonkeyWalk::tabSwitch() {
    const auto& tabs = app_.mainController;
    if (!tabs || !tabs->tabbar() || tabs->tabbar()->tabbarButtons.empty()) return tapSomething();
    const auto& buttons = tabs->tabbar()->tabbarButtons;
    const std::size_t index = std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random_);
    // The tab bar can exist while its buttons are in no window, and then there is no point to tap.
    if (!buttons[index]->window()) return tapSomething();
    const Point p = qvs::InputDriver::centerInWindow(*buttons[index]);
    record("tap tab " + std::to_string(index) + " at " + at(p));
    input_.tap(p);
}

void MonkeyWalk::swipeBack(bool hurried) {
    if (hurried) {
        // Back or a push first, then the finger comes down while that transition still runs.
        if (std::uniform_int_distribution<int>(0, 1)(random_)) back();
        else tapSomething();
        // Moves the clock directly, with no drawing or check in between, so the drag below can
        // begin in the middle of the transition.
        const double gap = std::uniform_real_distribution<double>(0, 0.5)(random_);
        record("wait " + fixed(gap) + " s");
        host_.advance(gap);
    }
    std::uniform_real_distribution<double> unit(0, 1);
    const double y = 80 + unit(random_) * 400;
    // Starts at x 5 to 85 and ends 20 to 260 points further right, drifting up to 30 points up or
    // down. With 0.5 for each draw it goes from (45,280) to (185,280) in 0.33 s.
    const Point from{5 + unit(random_) * 80, y};
    const Point to{from.x + 20 + unit(random_) * 240, y + (unit(random_) - 0.5) * 60};
    const double seconds = 0.08 + unit(random_) * 0.5;
    record("swipe back from " + at(from) + " to " + at(to) + " in " + fixed(seconds) + " s");
    input_.drag(from, to, seconds, 8);
}

void MonkeyWalk::scroll() {
    std::uniform_real_distribution<double> unit(0, 1);
    // The end height is drawn independently of the start, so the vertical drag goes up or down,
    // over a long or short way.
    const Point from{40 + unit(random_) * 240, 100 + unit(random_) * 400};
    const Point to{from.x, 80 + unit(random_) * 440};
    const double seconds = 0.08 + unit(random_) * 0.4;
    record("drag from " + at(from) + " to " + at(to) + " in " + fixed(seconds) + " s");
    input_.drag(from, to, seconds, 8);
}

void MonkeyWalk::pullToRefresh() {
    const Point from{160, 140};
    const Point to{160, 460};
    record("pull to refresh from " + at(from) + " to " + at(to));
    input_.drag(from, to, 0.5, 10);
}

void MonkeyWalk::scrollToEnd() {
    // Each flick moves the finger 380 points, so eight of them cover 3040, and the pause between
    // them lets the list run on.
    const int flicks = std::uniform_int_distribution<int>(3, 8)(random_);
    record("flick up " + std::to_string(flicks) + " times");
    for (int i = 0; i < flicks; ++i) {
        input_.drag({160, 480}, {160, 100}, 0.1, 5);
        host_.advance(0.3);
    }
}

void MonkeyWalk::swipeSideways() {
    const bool left = std::uniform_int_distribution<int>(0, 1)(random_);
    const double y = std::uniform_real_distribution<double>(120, 420)(random_);
    // A swipe to the right begins at x 120, clear of the 5 to 85 where swipeBack puts its finger
    // down.
    const Point from{left ? 280.0 : 120.0, y};
    const Point to{left ? 40.0 : 300.0, y};
    record(std::string("swipe ") + (left ? "left" : "right") + " from " + at(from) + " to " + at(to));
    input_.drag(from, to, 0.25, 8);
}

void MonkeyWalk::typeSomething() {
    if (!input_.focusedInput()) {
        // Tap a text field or text view on screen first.
        std::vector<View*> fields;
        for (View* view : tappables())
            if (dynamic_cast<qvs::TextField*>(view) || dynamic_cast<qvs::TextView*>(view)) fields.push_back(view);
        // With nothing to type into the step turns into an ordinary tap, and no text is sent.
        if (fields.empty()) return tapSomething();
        View* field = fields[std::uniform_int_distribution<std::size_t>(0, fields.size() - 1)(random_)];
        const Point p = qvs::InputDriver::centerInWindow(*field);
        record("tap the text input " + named(*field) + " at " + at(p));
        input_.tap(p);
    }
    if (std::uniform_int_distribution<int>(0, 4)(random_) == 0) {
        const int times = std::uniform_int_distribution<int>(1, 6)(random_);
        record("delete backward " + std::to_string(times) + " times");
        input_.deleteBackward(times);
        return;
    }
    const char* text = kTexts[std::uniform_int_distribution<std::size_t>(0, std::size(kTexts) - 1)(random_)];
    // A line break is spelled out as \n to keep the step on one line of the log. Only the first
    // character is tested, so an entry of kTexts may be a lone line break but not text containing
    // one.
    record(std::string("type \"") + (text[0] == '\n' ? "\\n" : text) + "\"");
    input_.type(text);
}

void MonkeyWalk::longPress() {
    const auto views = tappables();
    if (views.empty()) return tapAnywhere();
    View* view = views[std::uniform_int_distribution<std::size_t>(0, views.size() - 1)(random_)];
    const Point p = qvs::InputDriver::centerInWindow(*view);
    record("long press " + named(*view) + " at " + at(p));
    input_.longPress(p);
}

// Checks without asking whether something animates: an animation still running after this long
// does not excuse a broken rule.
void MonkeyWalk::rest() {
    host_.advance(kRestSeconds);
    check("at rest");
}

namespace {

// What shows loading, but for two screens meant to keep it after a failure: the picture
// viewer's page whose picture failed to load keeps its spinner turning over the thumbnail, and
// a web page that failed to load (a link to a host out of reach) keeps its loading box.
std::vector<std::string> loadingIndicators(const QVSAppDelegate& app) {
    std::vector<std::string> found;
    if (app.window)
        for (const auto& sub : app.window->subviews())
            if (sub && !dynamic_cast<const QVSCycleScrollView*>(sub.get())) {
                auto more = visibleLoadingIndicators(*sub);
                found.insert(found.end(), more.begin(), more.end());
            }
    if (app.rootViewController)
        for (const auto& screen : app.rootViewController->viewControllers()) {
            auto* web = dynamic_cast<const QVSWebViewController*>(screen.get());
            // A web page still loading keeps its box in the list, so the wait goes on for it.
            if (!web || !web->webView() || web->webView()->isLoading()) continue;
            // The text must match the one visibleLoadingIndicators gives. Each finished web screen
            // takes away at most one box, so a box belonging to another screen still counts.
            auto box = std::find(found.begin(), found.end(), "the page loading box");
            if (box != found.end()) found.erase(box);
        }
    if (qvs::Application::shared().isNetworkActivityIndicatorVisible())
        found.push_back("the network activity indicator");
    return found;
}

}  // namespace

void MonkeyWalk::restAndWaitForReplies() {
    auto quiet = [this] { return loadingIndicators(app_).empty(); };
    // Replies arrive on the transfer threads in real time, awaited with the clock held; the
    // screens' timers run on the manual clock, moved on while no reply is coming.
    qvs::test::runClockAndReplies(host_, quiet, 0.5, kLoadingBound);
    // Asked again after the wait, to tell a quiet app from a wait that ran out.
    const auto left = loadingIndicators(app_);
    if (!left.empty()) {
        std::string line = "a screen is still loading once every reply is back:";
        for (const auto& indicator : left) line += " " + indicator + ";";
        broken_.push_back(line);
        // Several lines make up this one failure: what is loading, where each spinner sits, and
        // which screens are up.
        for (const auto& place : spinningIndicatorPlaces(app_)) broken_.push_back(place);
        broken_.push_back(describeScreens(app_));
        return;
    }
    // Even with nothing loading, the last replies may have changed screens, so the rules are
    // checked after a rest.
    rest();
}

void MonkeyWalk::check(const std::string& when) {
    if (brokenScreenInvariants(app_).empty()) return;
    // A reply that lands during the last settle may just have started a transition: what is
    // broken must still be broken once the clock has run past every transition.
    host_.advance(kRestSeconds);
    // The second look is the one reported, since the broken rules may differ from those of the
    // first.
    auto broken = brokenScreenInvariants(app_);
    if (broken.empty()) return;
    for (auto& line : broken) line = when + ": " + line;
    broken_ = std::move(broken);
}
