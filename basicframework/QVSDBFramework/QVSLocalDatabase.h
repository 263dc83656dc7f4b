#pragma once
// Where the app's SQLite database is. The package's resource "local.db" is read-only, as a
// phone's package is: the reference-data refresh writes to the database, so the app opens a copy
// in the sandbox's library folder, made once from the package's copy and kept from then on. Each
// sandbox has its own, even when they share one build tree.

#include <optional>
#include <string>

class QVSLocalDatabase {
public:
    static constexpr const char* kResourceName = "local";
    static constexpr const char* kResourceType = "db";

    // The database path every DAO and the bootstrap use.
    static std::string path();
    // The package's copy; nothing when the package holds none.
    static std::optional<std::string> packagePath();
    // The sandbox copy's path (made or not).
    static std::string sandboxCopyPath();
    // Copies the package's file to sandboxCopyPath() unless a copy is there already; the
    // copy's path either way.
    static std::string copyIntoSandbox(const std::string& packageFile);

    // Tests: a database file of their own; nothing goes back to the rules above.
    static void setPathForTesting(std::optional<std::string> path);
};
