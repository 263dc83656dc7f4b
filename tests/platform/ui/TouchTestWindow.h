#pragma once
// A visible key window on the manual clock with an input driver, and a recorder of actions
// that notes the clock time of each, for the input tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/view/Window.h"

namespace qvs::test {

struct Note {
    std::string what;
    double time;
    friend bool operator==(const Note&, const Note&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Note& n) { return os << n.what << "@" << n.time; }

class TouchTestWindow : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().useManualClock(0);
        window->makeKeyAndVisible();
        RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        driver.router().cancelAll();
        RunLoop::main().runUntilIdle();
    }

    template <class V = View> std::shared_ptr<V> add(const Rect& frame, View* parent = nullptr) {
        auto v = std::make_shared<V>(frame);
        (parent ? parent : window.get())->addSubview(v);
        return v;
    }
    void note(const std::string& what) { notes.push_back({what, RunLoop::main().now()}); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& n : notes) out.push_back(n.what);
        return out;
    }

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    InputDriver driver{window};
    std::vector<Note> notes;
};

}  // namespace qvs::test
