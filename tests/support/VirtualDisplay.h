#pragma once
// An Xvfb of the test process's own for the tests of real windows: it picks a free display
// number, and ends with the process (or when its last client goes).

#include <optional>
#include <string>

#include <sys/types.h>

namespace qvs::test {

// The program's path on $PATH, or nothing.
std::optional<std::string> findProgram(const std::string& name);

class VirtualDisplay {
public:
    ~VirtualDisplay();
    bool start(const std::string& program);
    const std::string& name() const { return name_; }

    // One display for the whole run, started on first use and stopped at exit, with DISPLAY
    // and SDL's video driver pointed at it: SDL keeps its connection to the display it first
    // opened until the process ends. Null when Xvfb is missing or did not start.
    static VirtualDisplay* shared();
    // Ends the server now (a test of a display lost under its windows does).
    void stop();

private:
    pid_t pid_ = 0;
    std::string name_;
};

}  // namespace qvs::test
