/*
 * Prepares libcurl for the process, puts the shared options on an easy handle, and turns a name
 * and value into one header line. The global start-up has to come before the first handle; the
 * other two functions work on what the caller passes in.
 */
#include "platform/net/CurlOptions.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <curl/curl.h>

namespace qvs {

namespace {

std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string(value) + "," + list;
    }
    return list;
}

bool isHeaderToken(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void applyCommonCurlOptions(void* easy, const std::string& url, char* errorBuffer) {
    // Never destroyed: transfer threads may still start one while the program exits.
    static const std::string* noProxy = new std::string(noProxyList());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Without this libcurl may use signals to time out name lookups, which does not work with
    // transfers on several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy->c_str());
    // libcopy of the pointer only: the buffer must stay valid for as long as the handle may write
    // to it.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
}

std::optional<std::string> curlHeaderLine(const std::string& name, const std::string& value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), isHeaderToken)) return std::nullopt;
    std::string clean = value;
    for (char& c : clean)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return clean.empty() ? name + ";" : name + ": " + clean;
}

}  // namespace qvs
