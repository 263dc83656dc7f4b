#pragma once
// Reads back every cache file of the sandbox with the app's own readers, the way the next
// launch would: the diary and post list caches, the picture cache, the user defaults and their
// domains, the frozen requests and the SQLite files. A file that reads back, or that its reader
// sets aside as unusable (the next launch then asks the server), is fine; a file that was torn
// (its writer goes through a temporary file and a rename, so that never should be) or that
// the reader cannot take is a problem.

#include <filesystem>
#include <string>
#include <vector>

struct CacheAuditReport {
    std::vector<std::string> read;      // read back as a usable cache
    std::vector<std::string> ignored;   // set aside by its reader
    std::vector<std::string> problems;  // torn, undecodable or failing its check: "path: why"
};

// Over the current sandbox (qvs::Sandbox::shared()).
CacheAuditReport auditCaches();
