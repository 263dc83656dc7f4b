/*
 * Turns a reply already filled in for one of a few GET paths into one that hardly moves. stall()
 * takes a place in the shared state and swaps the body for a content provider, which the HTTP
 * library then calls again and again to send the bytes. The providers share that state with the
 * object through a shared pointer, so they may outlive it. stop() sets a flag there and wakes the
 * waiting ones.
 */
#include "tools/sample-server/SampleHostileStalls.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <httplib.h>

namespace qvs::sample {

namespace {

using StallClock = std::chrono::steady_clock;

StallClock::duration stallSeconds(double count) {
    return std::chrono::duration_cast<StallClock::duration>(std::chrono::duration<double>(count));
}

// How often a stall looks whether its client left between two bytes.
const StallClock::duration kStallLook = stallSeconds(0.5);

}  // namespace

SampleHostileStalls::SampleHostileStalls() = default;

SampleHostileStalls::~SampleHostileStalls() { stop(); }

bool SampleHostileStalls::isStalledPath(const std::string& method, const std::string& path) {
    return method == "GET" && (path == "/api/my/message/num" || path == "/api/like/gets" || path == "/api/version" ||
                               path == "/api/index/ad");
}

bool SampleHostileStalls::stall(const std::string& method, const std::string& path, httplib::Response& response) {
    if (!isStalledPath(method, path)) return false;
    {
        std::lock_guard lock(state_->mutex);
        // Tested and counted under one lock, so two requests can't both take the last place; on
        // false the reply is left untouched.
        if (state_->stopped || state_->inFlight >= kInFlight) return false;
        ++state_->inFlight;
    }
    // Its place comes back when the provider goes: when the client leaves or the server stops.
    struct Place {
        explicit Place(std::shared_ptr<State> taken) : state(std::move(taken)) {}
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;
        // Takes the mutex, so the last owner of a Place must not let go of it while holding that
        // lock.
        ~Place() {
            std::lock_guard lock(state->mutex);
            --state->inFlight;
        }
        std::shared_ptr<State> state;
    };
    // Copies of the provider share this one Place, so the count drops once, with the last copy.
    auto place = std::make_shared<Place>(state_);
    std::string first = response.body.substr(0, kFirstBytes);
    // A 20-byte body gets 44 spaces after it.
    first.resize(kFirstBytes, ' ');
    const std::string type = response.get_header_value("Content-Type");
    response.status = 200;
    response.body.clear();
    // The headers are a multimap and setting the provider adds a Content-Type, so the old one
    // would be sent as well.
    response.headers.erase("Content-Type");
    response.set_content_provider(
        kDeclaredBytes, type.empty() ? "application/json; charset=utf-8" : type,
        [place, first](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset < first.size()) return sink.write(first.data() + offset, first.size() - offset);
            // A space every kTrickleSeconds, looking every kStallLook whether the client is gone.
            const StallClock::time_point next = StallClock::now() + stallSeconds(kTrickleSeconds);
            for (;;) {
                {
                    std::unique_lock lock(place->state->mutex);
                    const StallClock::time_point look = std::min(next, StallClock::now() + kStallLook);
                    // True only once stopped; a time-out gives false and goes on to the client
                    // check, with the lock released before any sending.
                    if (place->state->stopping.wait_until(lock, look, [&] { return place->state->stopped; }))
                        return false;
                }
                if (!sink.is_writable()) return false;
                if (StallClock::now() >= next) return sink.write(" ", 1);
            }
        });
    return true;
}

void SampleHostileStalls::stop() {
    std::lock_guard lock(state_->mutex);
    // Set under the mutex, so no provider misses it between testing the flag and falling asleep.
    state_->stopped = true;
    state_->stopping.notify_all();
}

std::size_t SampleHostileStalls::inFlight() const {
    std::lock_guard lock(state_->mutex);
    return state_->inFlight;
}

}  // namespace qvs::sample
