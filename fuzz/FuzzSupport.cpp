#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "platform/foundation/Sandbox.h"
#include "tests/support/LeakSuppressions.h"

namespace qvs::fuzz {

namespace {

std::filesystem::path makeSandbox()
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                : std::filesystem::temp_directory_path();
    std::string pattern = (base / "qvs-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    std::filesystem::path root = pattern;
    Sandbox::setRoot(root);
    static const std::filesystem::path removeAtExit = root;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removeAtExit, ignored);
    });
    return root;
}

}  // namespace

const std::filesystem::path& sandbox()
{
    static const std::filesystem::path root = makeSandbox();
    return root;
}

bool writeFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace qvs::fuzz

extern "C" const char* __lsan_default_suppressions() { return kQvsLeakSuppressions; }

// Before the first input: every program reads and writes kept files in its own sandbox only.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)qvs::fuzz::sandbox();
    return 0;
}
