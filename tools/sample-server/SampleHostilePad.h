#pragma once
// The hostile mode's padding ("--hostile-pad"): the replies of some paths gain a member that
// nothing of the app reads, "pad": lists of 60 empty objects nested four deep, as many as fit
// until the reply is just under the app's 8 MB bound on a reply (some 2.6 million objects). Every
// list and object in it is within the app's bounds on one (60 elements, 1,000 members, 64
// levels), so nothing of it is cut as the reply is parsed: only a bound on the whole document
// holds it. The shapes: every JSON reply (`all`), the catalogues (`catalogues`: the operation
// items, the doctor titles and hospital types, the hospitals, the doctors), the first page of
// every list (`lists`), or the home feed's replies (`index`, /api/index/).

#include <cstddef>
#include <string>

namespace qvs::sample {

class SampleHostilePad {
public:
    // A padded reply's size at most, in bytes.
    static constexpr std::size_t kPaddedReplyBytes = 7'900'000;
    // The elements of each list of the pad, and how deep its lists nest.
    static constexpr std::size_t kListItems = 60;
    static constexpr std::size_t kLevels = 4;

    static bool isShape(const std::string& shape);
    // Whether the reply to `path` is padded under `shape`; `firstPage` says that it carries the
    // first page of a list.
    static bool pads(const std::string& shape, const std::string& path, bool firstPage);
    // Adds the member to a reply's text, a JSON object, while the text stays within
    // kPaddedReplyBytes; another text (or one already past it) is left as it is.
    static void pad(std::string& body);
    // The pad's text in at most `bytes` bytes: whole lists, the last of each level cut short.
    static std::string padText(std::size_t bytes);
};

}  // namespace qvs::sample
