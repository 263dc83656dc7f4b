#include "basicframework/network/QVSServerEnvelope.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include <nlohmann/json.hpp>

#include "basicframework/QVSContentLimits.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/JsonReading.h"

namespace {

// The integer a "code" value stands for; nothing when it is not one.
std::optional<long> integerCode(const nlohmann::json& code) {
    switch (code.type()) {
        case nlohmann::json::value_t::number_integer:
            return code.get<long>();
        case nlohmann::json::value_t::number_unsigned: {
            auto value = code.get<unsigned long>();
            return value > static_cast<unsigned long>(std::numeric_limits<long>::max())
                       ? std::nullopt
                       : std::optional<long>(static_cast<long>(value));
        }
        case nlohmann::json::value_t::number_float: {
            double value = code.get<double>();
            if (!std::isfinite(value) || std::fabs(value) > 9e18) return std::nullopt;
            return static_cast<long>(value);
        }
        case nlohmann::json::value_t::boolean:
            return code.get<bool>() ? 1 : 0;
        case nlohmann::json::value_t::string: {
            // A number written as text, "3" or " -1", reads as that number; other text does not.
            const auto& text = code.get_ref<const std::string&>();
            auto begin = text.data(), end = text.data() + text.size();
            while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
            if (begin < end && *begin == '+') ++begin;
            long value = 0;
            auto [rest, error] = std::from_chars(begin, end, value);
            if (error != std::errc() || rest != end) return std::nullopt;
            return value;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

QVSServerEnvelope QVSServerEnvelope::read(const nlohmann::json* reply) {
    QVSServerEnvelope envelope;
    if (!reply || !reply->is_object()) return envelope;
    envelope.missing = false;
    if (auto code = reply->find("code"); code != reply->end()) {
        auto value = integerCode(*code);
        envelope.malformed = !value;
        envelope.code = value.value_or(0);
    }
    if (auto obj = reply->find("obj"); obj != reply->end()) envelope.obj = &*obj;
    if (auto message = reply->find("message"); message != reply->end()) envelope.message = &*message;
    return envelope;
}

namespace {

using Bound = qvs::JsonListBound;
using qvs::limits::kMaxListItems;

// Every list the app reads from a reply, and how many of its items it keeps: each as many as a
// screen shows of it, never as many as the reply says it has (the paging and the counts the
// screens show come from the reply's own "hasNext" and counters). A place is the path from the
// reply's top ("obj.listData"), or "*." and a member name for a list of that name wherever it
// stands (each record's "photoes" in a page of records). The first entry that names a list
// bounds it.
constexpr Bound kReplyLists[] = {
    // A page of any list: the diaries, posts, floors, a floor's replies, messages, the feed.
    {"obj.listData", kMaxListItems},
    // A page that is "obj" itself: the first page of a diary's related diaries.
    {"obj", kMaxListItems},
    {"*.photoes", QVSContentLimits::kMaxPhotos},
    {"*.beforePhotoes", QVSContentLimits::kMaxBeforePhotos},
    // Each floor's replies in a page of floors ("subComments").
    {"*.subComments", QVSContentLimits::kMaxFloorReplies},
    // A hospital's doctors, which one list screen shows whole: a page's bound.
    {"*.doctors", kMaxListItems},
    // A series' days on the record page (the index of its records), a page's bound as the
    // series' own page of records.
    {"*.days", kMaxListItems},
    // Operation items: a diary's, the places a user had done or wants done, a doctor's fields
    // ("palce" in a hospital's list of doctors). Each is at most a level of the catalogue.
    {"*.items", kMaxListItems},
    {"*.beautifyWhere", kMaxListItems},
    {"*.wantWhere", kMaxListItems},
    {"*.place", kMaxListItems},
    {"*.palce", kMaxListItems},
};

// The catalogue of operation items: categories, their items, the items' sub-items. The picker
// shows a level at a time (a grid, a list, a card), each at most a page; and no more nodes in
// all than a page of items with a page of sub-items each (the package has 125).
constexpr std::size_t kMaxCatalogueNodes = kMaxListItems * kMaxListItems;
constexpr Bound kItemCatalogueLists[] = {
    {"obj", kMaxListItems},
    {"*.subList", kMaxListItems, kMaxCatalogueNodes},
};
// The doctor titles and hospital types, each a picker sheet's rows.
constexpr Bound kTitleCatalogueLists[] = {
    {"obj.doctorPosition", kMaxListItems},
    {"obj.hospitalType", kMaxListItems},
};
// The hospitals and doctors that the composer suggests as a name is typed: a table searched,
// not shown. The package has 300 hospitals and 1,000 doctors; these leave room for a country's
// clinics, each with as many doctors as its page shows.
constexpr std::size_t kMaxReferenceHospitals = 10000;
constexpr std::size_t kMaxReferenceDoctors = 30000;
constexpr Bound kHospitalCatalogueLists[] = {
    {"obj", kMaxReferenceHospitals},
};
constexpr Bound kDoctorCatalogueLists[] = {
    {"obj", kMaxReferenceHospitals},
    {"obj.[].doctors", kMaxListItems, kMaxReferenceDoctors},
};
// The ids of what the user liked: the hearts on what the screens show. Years of likes.
constexpr std::size_t kMaxLikedIds = 10000;
constexpr Bound kLikedIdsLists[] = {
    {"obj", kMaxLikedIds},
};

// The replies whose lists are bounded otherwise, by their path (without the leading "/"), and the
// values each keeps: its lists' elements at their bounds, each as large as kMaxCatalogueItemValues.
struct RepliesOfTheirOwn {
    std::string_view path;
    std::span<const Bound> lists;
    std::size_t maxValues;
};
constexpr std::size_t kItemValues = QVSServerEnvelope::kMaxCatalogueItemValues;
constexpr RepliesOfTheirOwn kRepliesOfTheirOwn[] = {
    {"api/item/all", kItemCatalogueLists, (kMaxListItems + kMaxCatalogueNodes) * kItemValues},
    {"api/hospital/type/all", kTitleCatalogueLists, 2 * kMaxListItems * kItemValues},
    {"api/hospital/all", kHospitalCatalogueLists, kMaxReferenceHospitals * kItemValues},
    {"api/doctor/all", kDoctorCatalogueLists, (kMaxReferenceHospitals + kMaxReferenceDoctors) * kItemValues},
    {"api/like/gets", kLikedIdsLists, kMaxLikedIds * kItemValues},
};

// The reply of its own at `path`; null for an ordinary one.
const RepliesOfTheirOwn* repliesAt(std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    if (auto query = path.find('?'); query != std::string_view::npos) path = path.substr(0, query);
    for (const auto& replies : kRepliesOfTheirOwn)
        if (replies.path == path) return &replies;
    return nullptr;
}

}  // namespace

std::size_t QVSServerEnvelope::valueBudget(std::string_view path) {
    const RepliesOfTheirOwn* own = repliesAt(path);
    return own ? own->maxValues : kMaxReplyValues;
}

nlohmann::json QVSServerEnvelope::parseBoundingLists(std::string_view text, std::string_view path,
                                                     qvs::JsonOutcome* outcome) {
    const RepliesOfTheirOwn* own = repliesAt(path);
    // A document's strings never hold more than a reply's text: another user's texts may fill
    // a reply to its bound, and a kept copy holds no more.
    const qvs::JsonBounds bounds{own ? own->lists : std::span<const Bound>(kReplyLists), kMaxListItems,
                                 kMaxObjectMembers, valueBudget(path), qvs::limits::kMaxReplyBytes};
    return qvs::parseJson(text, bounds, outcome);
}
