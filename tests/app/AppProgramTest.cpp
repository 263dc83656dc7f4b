// The app's own program, started as a person starts it (headless here, over the fixture server):
// a SIGPIPE, which a write to a socket closed at its other end raises, leaves it running. It is
// ended with SIGTERM after it, which the headless app leaves to the system: a process the system
// ended with SIGTERM had let SIGPIPE by (the lower number is taken first when both are pending).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"

extern char** environ;

namespace qvs::test {
namespace {

// The program while it runs; killed and reaped, whatever the test did, when it goes.
class AppProcess {
public:
    explicit AppProcess(std::vector<std::string> arguments) {
        std::vector<char*> argv;
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Every signal as a shell leaves it: this process's fixture server ignores SIGPIPE, which
        // a program started from here would otherwise inherit.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes, &all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, QVS_APP_PROGRAM, &actions, &attributes, argv.data(), environ) != 0) pid_ = 0;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~AppProcess() {
        if (pid_ == 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for the end; the status waitpid gives.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return status;
    }

private:
    pid_t pid_ = 0;
};

TEST(AppProgramTest, ASigpipeLeavesTheAppRunning) {
    FixtureServer server;
    const auto data = std::filesystem::temp_directory_path() / ("qvs-sigpipe-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    AppProcess app({"quvessa", "--headless", "--data-dir", data.string(), "--api-host", server.baseURL(),
                    "--pic-host", server.baseURL()});
    ASSERT_NE(app.pid(), 0) << "the program did not start";
    // Its launch asks the server for its first lists: main() has long begun.
    ASSERT_TRUE(server.waitForRequests(1, kHangGuardSeconds)) << "the app did not launch";
    ::kill(app.pid(), SIGPIPE);
    ::kill(app.pid(), SIGTERM);
    const int status = app.wait();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM) << "ended by " << strsignal(WTERMSIG(status));
}

}  // namespace
}  // namespace qvs::test
