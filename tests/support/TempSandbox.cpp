/*
 * Swaps the process-wide sandbox root for a new folder and later restores the one it found, so
 * nested objects must end in reverse order.
 */
#include "tests/support/TempSandbox.h"

#include "platform/foundation/Sandbox.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace qvs::test {

TempSandbox::TempSandbox() : previous_(Sandbox::explicitRoot())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qvs-sandbox-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("TempSandbox: cannot create " + pattern);
    // mkdtemp filled in the X's, so pattern is now the real folder.
    root_ = pattern;
    Sandbox::setRoot(root_);
}

TempSandbox::~TempSandbox()
{
    Sandbox::setRoot(previous_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

}  // namespace qvs::test
