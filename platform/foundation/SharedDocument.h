#pragma once
// A parsed document shared between threads (a reply handed from the parsing thread to the
// screens, a catalogue kept for its readers), freed off the main thread: freeing the values of a
// large document takes about as long as making them did, which the main thread must not spend,
// however it comes to hold the document last (an operation released after its handler ran, a
// kept catalogue replaced by a newer copy).

#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

// The document, shared; when its last holder lets it go on the main thread, a worker frees it.
std::shared_ptr<const nlohmann::json> shareDocument(nlohmann::json&& document);

}  // namespace qvs
