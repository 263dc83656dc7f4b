#pragma once
// One request as the handlers see it: the path's values, the JSON body, the signed-in user,
// and strict readers that refuse a missing field or a value of the wrong type.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace httplib {
struct Request;
}

namespace qvs::sample {

struct SampleContext;
class SampleShapes;

// The content type of every JSON answer.
inline constexpr const char* kSampleJsonType = "application/json; charset=utf-8";
// What one record or post may carry: photos, and bytes of text.
inline constexpr std::size_t kSampleMaxPhotos = 9;
inline constexpr std::size_t kSampleMaxContentBytes = 20000;
inline constexpr std::size_t kSampleMaxTitleBytes = 200;

// Seconds since 1970: the times the server stamps.
long long sampleNow();

class SampleCall {
public:
    SampleCall(const httplib::Request& request, SampleContext& context, std::optional<long long> viewer,
               std::string sessionToken);

    const httplib::Request& request;
    SampleContext& context;

    // The n-th value captured from the path, as a non-negative id; refused when not a number.
    long long pathId(std::size_t n) const;
    // The n-th captured value as a page number from 1.
    int pathPage(std::size_t n) const;

    // The JSON object of the body; refused when it is not one.
    const nlohmann::json& body() const;

    // The reply shapes over this call's database and picture address.
    SampleShapes shapes() const;

    // The signed-in user, or a refusal asking to log in.
    long long user() const;
    std::optional<long long> viewer() const { return viewer_; }
    const std::string& sessionToken() const { return sessionToken_; }

    // Headers the reply takes (Set-Cookie at login).
    void addHeader(std::string name, std::string value) { headers_.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }

    // Strict readers of an object's members.
    static long long integer(const nlohmann::json& object, const char* key);
    static std::optional<long long> optionalInteger(const nlohmann::json& object, const char* key);
    static double number(const nlohmann::json& object, const char* key);
    static std::string text(const nlohmann::json& object, const char* key, std::size_t maxBytes = 4000);
    static std::optional<std::string> optionalText(const nlohmann::json& object, const char* key,
                                                   std::size_t maxBytes = 4000);
    static const nlohmann::json& object(const nlohmann::json& object, const char* key);
    static const nlohmann::json* optionalArray(const nlohmann::json& object, const char* key);

private:
    std::optional<long long> viewer_;
    std::string sessionToken_;
    mutable std::shared_ptr<nlohmann::json> body_;  // parsed on first use
    std::vector<std::pair<std::string, std::string>> headers_;
};

// A decimal id of at most 15 digits; nothing for anything else.
std::optional<long long> parseId(const std::string& text);

}  // namespace qvs::sample
