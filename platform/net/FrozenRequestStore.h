#pragma once
// The on-disk store of frozen requests: non-GET requests made while their host was not
// reachable, kept so that the client can send them again once the host is back. Each request
// is two private files (0600) in the store's folder: <id>.body with the body bytes and
// <id>.json with the rest; the .json is written last, so a half-written request is never
// loaded. Safe to use from several threads.

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/HttpHeaders.h"

namespace qvs {

struct FrozenRequest {
    std::string id;    // given by save()
    std::string host;  // the host of the client that made it
    std::string url;
    std::string method;
    HttpHeaders headers;
    std::string body;
    double timeout = 60;
};

class FrozenRequestStore {
public:
    explicit FrozenRequestStore(std::filesystem::path directory);

    const std::filesystem::path& directory() const { return directory_; }

    // Stores a copy; answers its id, or the empty text when it could not be written.
    std::string save(const FrozenRequest& request);
    // The stored requests of one host, oldest first. Unreadable entries are removed.
    std::vector<FrozenRequest> load(const std::string& host) const;
    void remove(const std::string& id) const;

private:
    std::filesystem::path directory_;
    mutable std::mutex mutex_;
};

}  // namespace qvs
