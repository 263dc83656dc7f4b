/*
 * Resets the kernel's high-water mark, notes the resident size, runs the work, then reads the mark
 * back.
 */
#include "tests/support/ResidentPeak.h"

#include <fstream>
#include <string>

namespace qvs::test {

namespace {

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string name(field);
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
    // A field that is not listed gives -1; a line "VmRSS: 2048 kB" gives 2048.
    return -1;
}

}  // namespace

double peakRiseMb(const std::function<void()>& work) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = statusKb("VmRSS:");
    work();
    return double(statusKb("VmHWM:") - before) / 1024;
}

}  // namespace qvs::test
