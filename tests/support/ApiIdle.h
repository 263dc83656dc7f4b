#pragma once
// Whether the API host's and the picture host's engines have no request out. An engine lets an
// operation go on the main thread as it hands the reply to its handler, so once this holds every
// reply that came (a late one included) has been taken in or dropped: what a test asserts after
// it is final. Header-only so that each layer's tests link only what they use.

#include <cstddef>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "basicframework/network/QVSNetworkPicManager.h"
#include "platform/net/HttpClient.h"

namespace qvs::test {

// The requests the two engines have out: queued, under way, or answered and not yet handed to
// their handlers.
inline std::size_t apiRequestsOut() {
    return QVSNetworkManager::defaultManager().shareNetworkEngine().networkEngine->operationCount() +
           QVSNetworkPicManager::defaultManager().shareNetworkEngine().networkEngine->operationCount();
}

inline bool apiIdle() { return apiRequestsOut() == 0; }

}  // namespace qvs::test
