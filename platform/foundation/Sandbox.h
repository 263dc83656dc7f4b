#pragma once
// The app's sandbox: one root folder holding Documents/ (JSON caches, the archived user),
// Library/Preferences (user defaults), Library/Caches (image cache), Library/tmp (the upload
// file) and the credential store. The root is the --data-dir flag (setRoot from main), else
// $QVS_DATA_DIR, else $XDG_DATA_HOME/quvessa (~/.local/share/quvessa). Folders are created on
// first use.

#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

namespace qvs {

class Sandbox {
public:
    static Sandbox& shared();

    // Moves the sandbox; an empty path goes back to the default root. Called by main() before
    // anything reads a file, and by tests. Observers are told afterwards.
    static void setRoot(std::filesystem::path root);
    // The root set by setRoot(), empty when none.
    static std::filesystem::path explicitRoot();
    // The root when setRoot() was not called: $QVS_DATA_DIR, else the XDG data folder.
    static std::filesystem::path defaultRoot();

    // Process-wide services that keep files of the sandbox (user defaults, credential store)
    // register here to re-read them when the root moves.
    void addRootObserver(std::function<void()> observer);

    // The references stay valid until the root moves.
    const std::filesystem::path& root();
    const std::filesystem::path& documents();
    const std::filesystem::path& library();
    const std::filesystem::path& libraryPreferences();
    const std::filesystem::path& libraryCaches();
    const std::filesystem::path& libraryTmp();

private:
    enum Folder { Root, Documents, Library, Preferences, Caches, Tmp, FolderCount };
    struct Entry {
        std::filesystem::path path;
        bool created = false;
    };

    Sandbox() = default;
    const std::filesystem::path& folder(Folder which);
    void resolveLocked();

    std::mutex mutex_;
    std::filesystem::path explicitRoot_;
    bool resolved_ = false;
    Entry folders_[FolderCount];
    std::vector<std::function<void()>> observers_;
};

}  // namespace qvs
