#pragma once
// The hostile mode's replies: what another user or anyone on the plain-HTTP path could put in
// front of the app. The texts every screen shows (diary and post texts, comments, nicknames,
// introductions, hospital and doctor names) become hostile texts, spread so that each screen
// meets several kinds, and the first pages of the diary and community lists come nested far
// deeper than any reply of the API every other time they are asked.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qvs::sample {

struct SampleHostileText {
    const char* kind;
    std::string text;
};

class SampleHostile {
public:
    // How deep the deep replies nest.
    static constexpr std::size_t kDeepLevels = 100000;
    // The largest hostile text: taken at most once per reply, so that a list of them stays a
    // reply the app takes in (a few MB).
    static constexpr std::size_t kLongTextBytes = 1 << 20;

    // Every hostile text, one of each kind, in the order the rewrite hands them out.
    static const std::vector<SampleHostileText>& texts();
    // Whether a member of this name is a text the screens show (and the rewrite replaces).
    static bool isShownText(const std::string& key);

    // Replaces the shown texts in a reply's value in place. `path` spreads the kinds: each
    // path starts the round at another kind.
    static void rewrite(const std::string& path, nlohmann::json& value);
    // The reply body as sent: every other time a deep path is asked, `"deep":[[[…]]]` goes
    // into the first element of its list.
    void deepen(const std::string& path, std::string& body);

private:
    std::mutex mutex_;
    std::map<std::string, unsigned> asked_;
};

}  // namespace qvs::sample
