#pragma once
// The sample server in a child process, for the memory benchmarks: the measured process then
// holds the app alone, not the server's database and drawn pictures. Make it before anything
// starts a thread (the child is forked). The child ends when the parent closes its pipe, also
// when the parent dies.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "bench/BenchSampleServer.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::bench {

class BenchServerProcess {
public:
    // A fresh sample of `scalePercent` in a temporary folder named after `name`.
    BenchServerProcess(const std::string& name, int scalePercent) {
        int address[2], hold[2];
        if (::pipe(address) != 0) return;
        if (::pipe(hold) != 0) {
            ::close(address[0]);
            ::close(address[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(address[0]);
            ::close(hold[1]);
            ::_exit(serve(name, scalePercent, address[1], hold[0]));
        }
        ::close(address[1]);
        ::close(hold[0]);
        hold_ = hold[1];
        char buffer[256];
        ssize_t got;
        while ((got = ::read(address[0], buffer, sizeof buffer)) > 0) baseURL_.append(buffer, std::size_t(got));
        ::close(address[0]);
    }
    ~BenchServerProcess() {
        if (hold_ >= 0) ::close(hold_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    BenchServerProcess(const BenchServerProcess&) = delete;
    BenchServerProcess& operator=(const BenchServerProcess&) = delete;

    // Empty when the server did not start.
    const std::string& baseURL() const { return baseURL_; }

private:
    static int serve(const std::string& name, int scalePercent, int addressOut, int holdIn) {
        std::filesystem::path folder;
        int status = 0;
        try {
            folder = benchSampleFolder(name);
            sample::SampleServer server(benchSampleOptions(folder, scalePercent));
            server.start();
            const std::string url = server.baseURL();
            if (::write(addressOut, url.data(), url.size()) != ssize_t(url.size())) status = 1;
            ::close(addressOut);
            char byte;
            while (::read(holdIn, &byte, 1) > 0) {
            }
            server.stop();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "sample server: %s\n", error.what());
            status = 1;
        }
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
        return status;
    }

    pid_t pid_ = -1;
    int hold_ = -1;
    std::string baseURL_;
};

}  // namespace qvs::bench
