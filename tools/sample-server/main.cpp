// The sample server's program: parses the flags, starts the server, prints its address and
// answers until it is interrupted.

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/sample-server/SampleServer.h"

#ifndef QVS_SAMPLE_RESOURCES_DIR
#define QVS_SAMPLE_RESOURCES_DIR "resources"
#endif

namespace {

void usage() {
    std::cerr << "usage: qvs-sample-server [--port N] [--data FILE] [--fresh] [--sms-code CODE] [--slow SECONDS]\n"
                 "                         [--faults RATE] [--resources DIR] [--settings FILE] [--address-file FILE]\n"
                 "                         [--scale PERCENT] [--quiet]\n";
}

}  // namespace

int main(int argc, char** argv) {
    qvs::sample::SampleOptions options;
    options.resourcesDir = QVS_SAMPLE_RESOURCES_DIR;
    std::string addressFile;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        try {
            if (flag == "--port") options.port = std::stoi(value());
            else if (flag == "--data") options.dataFile = value();
            else if (flag == "--fresh") options.fresh = true;
            else if (flag == "--sms-code") options.smsCode = value();
            else if (flag == "--slow") options.slowSeconds = std::stod(value());
            else if (flag == "--faults") options.faultRate = std::stod(value());
            else if (flag == "--resources") options.resourcesDir = value();
            else if (flag == "--settings") options.settingsFile = value();
            else if (flag == "--address-file") addressFile = value();
            else if (flag == "--scale") options.sampleScale = std::stoi(value());
            else if (flag == "--quiet") options.quiet = true;
            else {
                usage();
                return 2;
            }
        } catch (const std::exception&) {
            usage();
            return 2;
        }
    }
    if (options.port < 0 || options.port > 65535 || options.slowSeconds < 0 || options.faultRate < 0 ||
        options.faultRate > 1) {
        usage();
        return 2;
    }

    // The signals are taken by sigwait below, not by a handler on some server thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    qvs::sample::SampleServer server(options);
    try {
        server.start();
    } catch (const std::exception& error) {
        std::cerr << "qvs-sample-server: " << error.what() << "\n";
        return 1;
    }
    std::cout << "Quvessa sample server on " << server.baseURL() << " (data: " << server.options().dataFile << ")"
              << std::endl;
    if (!addressFile.empty()) {
        std::ofstream(addressFile) << server.baseURL() << "\n";
    }
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
    return 0;
}
