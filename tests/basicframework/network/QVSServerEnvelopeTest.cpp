// Every list a reply carries keeps, as the reply is parsed, at most what a screen shows of it,
// wherever it stands: a page of records and each record's photos, each floor's replies in a
// page of floors, a reply that is a list itself, a hospital's doctors, the catalogues. The
// counts the screens show stay as the reply gave them.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSContentLimits.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/JsonReading.h"

using nlohmann::json;

namespace {

constexpr std::size_t kPage = qvs::limits::kMaxListItems;

json many(std::size_t count, const std::function<json(std::size_t)>& item) {
    json list = json::array();
    for (std::size_t i = 0; i < count; ++i) list.push_back(item(i));
    return list;
}
json pictures(std::size_t count) {
    return many(count, [](std::size_t i) { return json{{"url", "http://h/p" + std::to_string(i) + ".jpg"}, {"w", 800}, {"h", 600}}; });
}
json items(std::size_t count) {
    return many(count, [](std::size_t i) { return json{{"itemId", i}, {"itemName", "项目"}}; });
}
json card(std::size_t photos, std::size_t before, std::size_t itemCount) {
    return {{"group", {{"gid", 1}, {"beforePhotoes", pictures(before)}, {"items", items(itemCount)}}},
            {"article", {{"aid", 2}, {"photoes", pictures(photos)}}}};
}
json floorOf(std::size_t replies, std::size_t count, std::size_t photos) {
    return {{"cid", 3},
            {"commentNum", {{"commentNum", count}, {"dingNum", 0}}},
            {"photoes", pictures(photos)},
            {"subComments", many(replies, [](std::size_t i) { return json{{"cid", i}, {"content", "回复"}}; })}};
}
json catalogueNode(std::size_t children, std::size_t grandchildren) {
    return {{"itemId", 1},
            {"itemName", "类"},
            {"subList", many(children, [grandchildren](std::size_t) {
                 return json{{"itemId", 2}, {"itemName", "项"}, {"subList", items(grandchildren)}};
             })}};
}
json envelope(json obj) { return {{"code", 0}, {"message", ""}, {"obj", std::move(obj)}}; }

// The number of elements of every list under `key` in the value, together.
std::size_t countUnder(const json& value, const std::string& key) {
    std::size_t count = 0;
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) {
            if (name == key && member.is_array()) count += member.size();
            count += countUnder(member, key);
        }
    } else if (value.is_array()) {
        for (const auto& element : value) count += countUnder(element, key);
    }
    return count;
}

struct Kept {
    const char* at;  // a JSON pointer
    std::size_t size;
};
struct Total {
    const char* key;
    std::size_t count;
};
struct Shape {
    const char* name;
    const char* path;
    json reply;
    std::vector<Kept> kept;
    std::vector<Total> totals = {};
    std::vector<std::pair<const char*, json>> values = {};  // left as sent
};

TEST(QVSServerEnvelope, EachListOfAReplyKeepsWhatItsScreenShowsWhereverItStands) {
    const std::size_t photos = QVSContentLimits::kMaxPhotos, before = QVSContentLimits::kMaxBeforePhotos,
                      replies = QVSContentLimits::kMaxFloorReplies;
    const Shape shapes[] = {
        {"a page of records", "/api/beautify/list/2",
         envelope({{"hasNext", true}, {"listData", many(100, [](std::size_t) { return card(1, 1, 1); })}}),
         {{"/obj/listData", kPage}},
         {},
         {{"/obj/hasNext", true}}},
        {"the lists inside each kept record", "/api/beautify/list/1",
         envelope({{"listData", many(3, [](std::size_t) { return card(300, 300, 300); })}}),
         {{"/obj/listData", 3}, {"/obj/listData/2/article/photoes", photos},
          {"/obj/listData/2/group/beforePhotoes", before}, {"/obj/listData/2/group/items", kPage}}},
        {"each floor's replies in a page of floors", "/api/comment/12/list/1",
         envelope({{"listData", many(70, [](std::size_t) { return floorOf(20, 3800, 20); })}}),
         {{"/obj/listData", kPage}, {"/obj/listData/0/subComments", replies},
          {"/obj/listData/59/subComments", replies}, {"/obj/listData/59/photoes", photos}},
         {},
         {{"/obj/listData/59/commentNum/commentNum", 3800}}},
        {"a floor page's replies", "/api/comment/sub/3/list/1",
         envelope({{"listData", many(500, [](std::size_t i) { return json{{"cid", i}}; })}}),
         {{"/obj/listData", kPage}}},
        {"a reply that is a list itself, and its records' photos", "/api/beautify/related/5/1",
         envelope(many(100, [](std::size_t) { return card(20, 0, 0); })),
         {{"/obj", kPage}, {"/obj/59/article/photoes", photos}}},
        {"a record page", "/api/beautify/get/2",
         envelope({{"group", {{"beforePhotoes", pictures(300)}, {"items", items(300)}}},
                   {"article", {{"photoes", pictures(300)}}},
                   {"days", many(300, [](std::size_t i) { return json{{"aid", i}, {"day", i}}; })}}),
         {{"/obj/group/beforePhotoes", before}, {"/obj/group/items", kPage}, {"/obj/article/photoes", photos},
          {"/obj/days", kPage}}},
        {"a post", "/api/article/get/9", envelope({{"aid", 9}, {"photoes", pictures(300)}}),
         {{"/obj/photoes", photos}}},
        {"a hospital's page", "/api/home/7",
         envelope({{"type", 2},
                   {"hospital", {{"doctorNum", 32776},
                                 {"doctors", many(300, [](std::size_t i) {
                                      return json{{"doctorId", i}, {"palce", items(i == 0 ? 300 : 1)}};
                                  })}}}}),
         {{"/obj/hospital/doctors", kPage}, {"/obj/hospital/doctors/0/palce", kPage}},
         {},
         {{"/obj/hospital/doctorNum", 32776}}},
        {"a user's and a doctor's items", "/api/home/8",
         envelope({{"user", {{"beautifyWhere", items(100)}, {"wantWhere", items(100)}}},
                   {"doctor", {{"place", items(100)}}}}),
         {{"/obj/user/beautifyWhere", kPage}, {"/obj/user/wantWhere", kPage}, {"/obj/doctor/place", kPage}}},
        {"a list the app does not read", "/api/home/9", envelope({{"junk", many(1000, [](std::size_t i) { return i; })}}),
         {{"/obj/junk", kPage}}},
        {"the item catalogue's categories", "/api/item/all",
         envelope(many(300, [](std::size_t) { return catalogueNode(1, 1); })),
         {{"/obj", kPage}, {"/obj/59/subList", 1}}},
        {"the item catalogue's items and sub-items", "/api/item/all",
         envelope(many(2, [](std::size_t) { return catalogueNode(kPage + 1, kPage + 1); })),
         {{"/obj", 2}, {"/obj/0/subList", kPage}, {"/obj/0/subList/0/subList", kPage}},
         {{"subList", kPage * kPage}}},
        {"the doctor titles and hospital types", "/api/hospital/type/all",
         envelope({{"doctorPosition", many(100, [](std::size_t) { return "主任医师"; })},
                   {"hospitalType", many(100, [](std::size_t) { return "公立医院"; })}}),
         {{"/obj/doctorPosition", kPage}, {"/obj/hospitalType", kPage}}},
        {"the hospitals the composer suggests", "/api/hospital/all",
         envelope(many(10050, [](std::size_t i) { return i; })),
         {{"/obj", 10000}}},
        {"the doctors the composer suggests", "/api/doctor/all",
         envelope(many(510, [](std::size_t i) {
             return json{{"hospitalId", i}, {"doctors", many(kPage + 1, [](std::size_t d) { return d; })}};
         })),
         {{"/obj", 510}, {"/obj/0/doctors", kPage}},
         {{"doctors", 30000}}},
        {"the liked ids", "/api/like/gets", envelope(many(10050, [](std::size_t i) { return i; })), {{"/obj", 10000}}},
        {"a catalogue's path without its slash", "api/like/gets", envelope(many(10050, [](std::size_t i) { return i; })),
         {{"/obj", 10000}}},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const json parsed = QVSServerEnvelope::parseBoundingLists(shape.reply.dump(), shape.path);
        ASSERT_FALSE(parsed.is_discarded());
        for (const auto& kept : shape.kept) {
            SCOPED_TRACE(kept.at);
            const json::json_pointer at(kept.at);
            ASSERT_TRUE(parsed.contains(at));
            EXPECT_EQ(parsed.at(at).size(), kept.size);
            // The first ones, in order.
            EXPECT_EQ(parsed.at(at).back().type(), shape.reply.at(at)[kept.size - 1].type());
        }
        for (const auto& total : shape.totals) EXPECT_EQ(countUnder(parsed, total.key), total.count) << total.key;
        for (const auto& [at, value] : shape.values) EXPECT_EQ(parsed.at(json::json_pointer(at)), value) << at;
    }
}

// The values of a document: every object, list, member value and element, the top level too.
std::size_t valuesOf(const json& value) {
    std::size_t values = 1;
    if (value.is_structured())
        for (const auto& inner : value) values += valuesOf(inner);
    return values;
}

// A member no screen reads, whose lists and objects are each within their bounds but nest:
// 60 x 60 x 60 empty objects, past the budget of an ordinary reply, the item catalogue's and the titles'.
const std::string& pad() {
    static const std::string text = [] {
        auto listOf = [](std::size_t count, const std::string& element) {
            std::string list = "[" + element;
            for (std::size_t i = 1; i < count; ++i) list += "," + element;
            return list + "]";
        };
        return listOf(kPage, listOf(kPage, listOf(kPage, "{}")));
    }();
    return text;
}
// The reply's text with the pad as its last member.
std::string padded(const json& reply) {
    std::string text = reply.dump();
    text.pop_back();
    return text + R"(,"pad":)" + pad() + "}";
}

// Each reply at the most its lists' bounds keep, every element as an honest one (a record's
// photos, items and the photos before, a floor's replies, a catalogue's nodes and names), parses
// within its path's budget; the same reply with a member nothing reads, nested within every
// list's and object's bound, is over it.
TEST(QVSServerEnvelope, AReplyIsHeldToABudgetThatItsListsAtTheirBoundsFitAndNestingDoesNot) {
    const std::size_t photos = QVSContentLimits::kMaxPhotos, before = QVSContentLimits::kMaxBeforePhotos,
                      replies = QVSContentLimits::kMaxFloorReplies;
    const json names = many(kPage, [](std::size_t) { return "主任医师"; });
    const struct {
        const char* name;
        const char* path;
        json reply;
    } shapes[] = {
        {"a page of records, each list at its bound", "/api/beautify/list/1",
         envelope({{"hasNext", true}, {"listData", many(kPage, [&](std::size_t) { return card(photos, before, kPage); })}})},
        {"a page of floors", "/api/comment/12/list/1",
         envelope({{"listData", many(kPage, [&](std::size_t) { return floorOf(replies, 3800, photos); })}})},
        {"a record page", "/api/beautify/get/2",
         envelope({{"group", {{"beforePhotoes", pictures(before)}, {"items", items(kPage)}}},
                   {"article", {{"photoes", pictures(photos)}}},
                   {"days", many(kPage, [](std::size_t i) { return json{{"aid", i}, {"day", i}}; })}})},
        // Its nodes below the categories at their bound together: half of them items, half sub-items.
        {"the item catalogue", "/api/item/all",
         envelope(many(kPage, [](std::size_t) { return catalogueNode(kPage / 2, 1); }))},
        {"the doctor titles and hospital types", "/api/hospital/type/all",
         envelope({{"doctorPosition", names}, {"hospitalType", names}})},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        qvs::JsonOutcome outcome = qvs::JsonOutcome::Malformed;
        const json parsed = QVSServerEnvelope::parseBoundingLists(shape.reply.dump(), shape.path, &outcome);
        ASSERT_EQ(outcome, qvs::JsonOutcome::Parsed);
        const std::size_t values = valuesOf(parsed);
        EXPECT_EQ(values, valuesOf(shape.reply)) << "nothing of it is cut";
        EXPECT_LE(values, QVSServerEnvelope::valueBudget(shape.path));

        const json over = QVSServerEnvelope::parseBoundingLists(padded(shape.reply), shape.path, &outcome);
        EXPECT_EQ(outcome, qvs::JsonOutcome::OverBudget);
        EXPECT_TRUE(over.is_discarded());
    }
    // The tables the composer searches, at their bounds, by their honest elements: an envelope
    // and a list of as many as the bounds keep.
    const json hospital = {{"hospitalId", 1}, {"hospitalName", "医院"}, {"approve", 1}};
    const json doctor = {{"doctorId", 1}, {"doctorName", "医生"}, {"approve", 1}};
    const json group = {{"hospitalId", 1}, {"doctors", json::array()}};
    const std::size_t envelopeValues = valuesOf(envelope(json::array()));
    const struct {
        const char* path;
        std::size_t values;
    } tables[] = {
        {"/api/hospital/all", envelopeValues + 10000 * valuesOf(hospital)},
        {"/api/doctor/all", envelopeValues + 10000 * valuesOf(group) + 30000 * valuesOf(doctor)},
        {"/api/like/gets", envelopeValues + 10000},
    };
    for (const auto& table : tables) EXPECT_LE(table.values, QVSServerEnvelope::valueBudget(table.path)) << table.path;
    // An ordinary reply and a kept one read back with no path have the ordinary budget.
    EXPECT_EQ(QVSServerEnvelope::valueBudget(), QVSServerEnvelope::kMaxReplyValues);
    EXPECT_EQ(QVSServerEnvelope::valueBudget("/api/beautify/list/1"), QVSServerEnvelope::kMaxReplyValues);
    qvs::JsonOutcome outcome = qvs::JsonOutcome::Parsed;
    EXPECT_TRUE(QVSServerEnvelope::parseBoundingLists(padded(envelope(json::object())), {}, &outcome).is_discarded());
    EXPECT_EQ(outcome, qvs::JsonOutcome::OverBudget);
}

TEST(QVSServerEnvelope, AnObjectKeepsItsFirstMembersAndAKeptFileReadsAsItsReply) {
    json user = json::object();
    for (int i = 0; i < 1100; ++i) user["k" + std::to_string(100000 + i)] = i;
    const json parsed = QVSServerEnvelope::parseBoundingLists(envelope({{"user", user}}).dump(), "/api/home/1");
    EXPECT_EQ(parsed.at("/obj/user"_json_pointer).size(), QVSServerEnvelope::kMaxObjectMembers);
    EXPECT_EQ(parsed.at("/obj/user/k100000"_json_pointer), 0);
    // No path: an ordinary reply (a kept first page).
    const json page = envelope({{"listData", many(100, [](std::size_t) { return card(20, 0, 0); })}});
    const json kept = QVSServerEnvelope::parseBoundingLists(page.dump());
    EXPECT_EQ(kept.at("/obj/listData"_json_pointer).size(), kPage);
    EXPECT_EQ(kept.at("/obj/listData/0/article/photoes"_json_pointer).size(), QVSContentLimits::kMaxPhotos);
    EXPECT_TRUE(QVSServerEnvelope::parseBoundingLists("{\"code\":0,").is_discarded());
}

}  // namespace
