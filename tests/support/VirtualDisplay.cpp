#include "tests/support/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "tests/support/RunLoopPump.h"
#include "tests/support/XTestClient.h"

extern char** environ;

namespace qvs::test {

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

VirtualDisplay::~VirtualDisplay() { stop(); }

void VirtualDisplay::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
}

bool VirtualDisplay::start(const std::string& program) {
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
    // Xvfb writes its display number once it listens. On a crowded machine its start (keymaps
    // compiled, fonts read) takes far longer than on a quiet one: the bound is a hang guard.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHangGuardSeconds);
    pollfd p{fds[0], POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        // No display: nothing is left running behind the failed start.
        stop();
        return false;
    }
    name_ = ":" + number;
    return true;
}

VirtualDisplay* VirtualDisplay::shared() {
    static VirtualDisplay* display = [] {
        static VirtualDisplay xvfb;
        auto program = findProgram("Xvfb");
        if (!program || !xvfb.start(*program)) return static_cast<VirtualDisplay*>(nullptr);
        setenv("DISPLAY", xvfb.name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        // A client for as long as the process runs: with -terminate the server would end as the
        // last of the tests' own clients goes, when no window (whose SDL connection stays) has
        // opened yet.
        static XTestClient keeper(xvfb.name());
        return &xvfb;
    }();
    return display;
}

}  // namespace qvs::test
