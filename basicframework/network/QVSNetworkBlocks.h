#pragma once
// The callback shapes of the request engines. Both run on the main thread. The reply is the
// body parsed as JSON (nullptr when it does not parse), or the body as a JSON string or binary
// value for the text and bytes keys; the response is nullptr when none arrived.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class QVSNetworkError;
namespace qvs {
struct HttpResponse;
}

using QVSResponseBlock = std::function<void(const nlohmann::json* reply, const qvs::HttpResponse* response)>;
using QVSErrorBlock = std::function<void(const QVSNetworkError& error, const qvs::HttpResponse* response)>;
using QVSProgressBlock = std::function<void(double fraction)>;

// Keys of a success-block dictionary: what the success callback receives.
inline constexpr char QVSNetworkResponseJSONKey[] = "QVSNetworkResponseJSONKey";
inline constexpr char QVSNetworkResponseStringKey[] = "QVSNetworkResponseStringKey";
inline constexpr char QVSNetworkResponseDataKey[] = "QVSNetworkResponseDataKey";

// An ordered dictionary key → success callback; the first known key decides.
using QVSSuccessBlocks = std::vector<std::pair<std::string, QVSResponseBlock>>;
