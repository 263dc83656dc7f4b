#pragma once
// Puts the routes on the HTTP server with what every reply shares: the session of the cookie,
// one transaction per write (a refusal rolls everything back), the envelope
// {"code", "obj", "message"}, the request log, and the slow, fault and hostile modes.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace qvs::sample {

class SampleCall;
class SampleFaults;
class SampleHostile;
class SampleHostileStalls;
enum class SampleFault;
struct SampleContext;

class SampleRouter {
public:
    using JsonHandler = std::function<nlohmann::json(SampleCall&)>;
    using RawHandler = std::function<void(SampleCall&, httplib::Response&)>;

    SampleRouter(httplib::Server& server, SampleContext& context);
    ~SampleRouter();

    // A read: the handler's value becomes "obj".
    void get(const std::string& pattern, JsonHandler handler);
    // A write: the handler runs in one transaction, committed only when it returns.
    void post(const std::string& pattern, JsonHandler handler);
    // Pictures and pages: the handler writes the reply itself; refusals still become envelopes.
    void raw(const std::string& method, const std::string& pattern, RawHandler handler);

    // The fault mode from now on (SampleFaults::set).
    void setFaults(double rate, unsigned kinds);
    // Ends the replies that would go on for as long as their clients stay (the stalls): the server
    // is stopping.
    void stop();
    const SampleFaults& faults() const { return *faults_; }

private:
    void serve(const httplib::Request& request, httplib::Response& response, bool write, const JsonHandler& handler);
    // Slow and fault modes: true when the reply was replaced by a failure; `fault` is what the
    // dice gave, for finishing the reply after the route.
    bool misbehave(const httplib::Request& request, httplib::Response& response, SampleFault& fault);
    // The hostile mode over a reply a raw route wrote as JSON.
    void hostileRaw(const httplib::Request& request, httplib::Response& response);
    // The padding of the hostile mode (SampleHostilePad.h) over a reply a raw route wrote as JSON.
    void padRaw(const httplib::Request& request, httplib::Response& response);
    // The hostile mode's shown texts: of every kind in turn, or all of one markup shape.
    void rewriteTexts(const std::string& path, nlohmann::json& value) const;
    std::optional<long long> viewerOf(const httplib::Request& request, std::string& token);

    httplib::Server& server_;
    SampleContext& context_;
    std::unique_ptr<SampleFaults> faults_;
    std::unique_ptr<SampleHostile> hostile_;
    std::unique_ptr<SampleHostileStalls> stalls_;  // with the stalls on
};

// The envelope as text.
std::string envelopeText(int code, const nlohmann::json& obj, const std::string& message);

}  // namespace qvs::sample
