#pragma once
// A fresh sandbox root for one test: a new temporary folder that the Sandbox (and with it the
// user defaults, the credential store and the app's kept paths) points at while the object
// lives. The destructor puts the previous root back and removes the folder.

#include <filesystem>

namespace qvs::test {

class TempSandbox {
public:
    TempSandbox();
    ~TempSandbox();
    TempSandbox(const TempSandbox&) = delete;
    TempSandbox& operator=(const TempSandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::filesystem::path previous_;
};

}  // namespace qvs::test
