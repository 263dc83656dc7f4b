#pragma once
// What every libcurl transfer of the app shares. Kept free of <curl/curl.h>: the handle is
// passed as the CURL* it is (libcurl's CURL is void).

#include <optional>
#include <string>

namespace qvs {

// libcurl's global start-up, once per process, before the first handle.
void initCurlOnce();

// http and https only (after redirects too), redirects followed (at most 10), loopback never
// through a proxy whatever the environment says, the error text written to `errorBuffer`
// (CURL_ERROR_SIZE bytes). TLS peer and host verification stay at libcurl's defaults (on).
void applyCommonCurlOptions(void* easy, const std::string& url, char* errorBuffer);

// A header line for libcurl's list. Names that are not HTTP tokens give nothing and line
// breaks in values become spaces, so no caller can smuggle in a header or a request line.
// An empty value is written "Name;", libcurl's way to send it rather than drop it.
std::optional<std::string> curlHeaderLine(const std::string& name, const std::string& value);

}  // namespace qvs
