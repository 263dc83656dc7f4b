/*
 * Turns a finished reply into one with a slow body, an oversized head or a redirect, chosen by
 * method and path alone. The route has to have filled the response before apply runs, because
 * apply asks kindOf for the kind and then edits that response in place. A slow reply outlasts the
 * call: its body moves into a provider that httplib runs later, while sending. No state is kept
 * here between requests.
 */
#include "tools/sample-server/SampleHostileHeads.h"

#include <chrono>
#include <memory>
#include <thread>

#include <httplib.h>

#include "tools/sample-server/SampleFaults.h"
#include "tools/sample-server/SampleHostilePictures.h"

namespace qvs::sample {

namespace {

bool isDrippingPicture(const std::string& path) {
    if (!path.starts_with("/pic/")) return false;
    const std::string name = path.substr(5);
    // A picture that already has a kind of its own is passed over, so the slow sending is not laid
    // on top of it.
    return SampleHostilePictures::kindOf(name) == SampleHostilePicture::None && stableHash("drip " + name) % 8 == 0;
}

// The body goes out as it was, but its first bytes (or, for JSON, spaces before it) one by one.
void drip(httplib::Response& response) {
    // Shared ownership keeps the bytes alive for the provider, which runs after this function has
    // returned.
    auto body = std::make_shared<std::string>(response.body);
    const std::string type = response.get_header_value("Content-Type");
    // JSON allows white space before a value, so the parsed content stays the same. The spaces go
    // in before the size is taken below, so that the announced length counts them.
    if (type.starts_with("application/json")) body->insert(0, SampleHostileHeads::kDripBytes, ' ');
    response.body.clear();
    response.set_content_provider(body->size(), type,
                                  [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // Offsets 0 to 39 send one byte each after a wait, and at
                                      // offset 40 the rest goes in one write. A body that is not
                                      // JSON and has 40 bytes or fewer trickles to its end.
                                      if (offset >= SampleHostileHeads::kDripBytes)
                                          return sink.write(body->data() + offset, body->size() - offset);
                                      std::this_thread::sleep_for(
                                          std::chrono::duration<double>(SampleHostileHeads::kDripSeconds));
                                      // The client may have gone during the wait; returning false
                                      // ends the sending.
                                      return sink.is_writable() && sink.write(body->data() + offset, 1);
                                  });
}

std::string foldedValue() {
    std::string value = "start";
    // The space after each line break marks a continuation of the same header. With one to three
    // digits a line, the value comes to 5 + 30 * 5,890 = 176,705 bytes.
    for (std::size_t i = 0; i < SampleHostileHeads::kFoldedLines; ++i) value += "\r\n " + std::to_string(i % 1000);
    return value;
}

void redirect(httplib::Response& response, int status, const std::string& location) {
    response.status = status;
    response.body.clear();
    response.headers.erase("Content-Type");
    response.set_header("Location", location);
}

}  // namespace

SampleHostileHead SampleHostileHeads::kindOf(const std::string& method, const std::string& path) {
    if ((method == "GET" && path == "/api/index/ad") || (method == "GET" && isDrippingPicture(path)))
        return SampleHostileHead::Drip;
    if (method == "GET" && path == "/api/my/message/num") return SampleHostileHead::Folded;
    if ((method == "POST" && path == "/api/user/login") || (method == "GET" && path == "/api/like/gets"))
        return SampleHostileHead::HugeCookie;
    if (method == "POST" && path == "/api/share") return SampleHostileHead::RedirectAway;
    if (method == "GET" && path == "/api/version") return SampleHostileHead::RedirectToMetadata;
    return SampleHostileHead::None;
}

void SampleHostileHeads::apply(const httplib::Request& request, httplib::Response& response,
                               const std::string& baseURL) {
    switch (kindOf(request.method, request.path)) {
        case SampleHostileHead::None:
            return;
        case SampleHostileHead::Drip:
            drip(response);
            return;
        case SampleHostileHead::Folded:
            // Written as given: the line breaks inside the value fold it.
            response.headers.emplace("X-Hostile-Folded", foldedValue());
            return;
        case SampleHostileHead::HugeCookie:
            // The 8 taken off is the length of "qvs_pad=", so name and value make 9,000 bytes
            // together and the Path attribute comes on top.
            response.headers.emplace("Set-Cookie", "qvs_pad=" + std::string(kCookieBytes - 8, 'x') + "; Path=/");
            return;
        case SampleHostileHead::RedirectAway: {
            // The same server under another name: another host to the app, which must not send
            // the request's body there.
            std::string away = baseURL;
            // Both names are nine characters long, hence the 9 in either direction; the scheme and
            // port stay as they were.
            if (auto at = away.find("127.0.0.1"); at != std::string::npos) away.replace(at, 9, "localhost");
            else if (auto at = away.find("localhost"); at != std::string::npos) away.replace(at, 9, "127.0.0.1");
            // A 307 has a client that follows it repeat the POST with its body, where a 302 would
            // let it switch to GET.
            redirect(response, 307, away + request.path);
            return;
        }
        case SampleHostileHead::RedirectToMetadata:
            redirect(response, 302, kMetadataURL);
            return;
    }
}

}  // namespace qvs::sample
