/*
 * Exercises two sets of helpers for JSON values used as arrays: one reads an array or returns a
 * new one, the other changes the array it is handed. The reading tests concentrate on counts,
 * indexes and ranges at and past the ends. The changing tests mostly run one operation on a small
 * array and compare the whole result, so an element lost, added or moved by mistake shows up.
 * Value comparison runs through both sets: 1 and 1.0 are the same, while a number and a text are
 * not, and several operations also accept a comparator of the caller's own.
 */
#include "basicframework/ArrayExtension.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/MutableArrayExtension.h"

using nlohmann::json;
namespace ae = ArrayExtension;
namespace me = MutableArrayExtension;

namespace {

TEST(ArrayExtensionTest, HeadTailAndSafeAccess)
{
    json two = {1, 2};
    json five = {1, 2, 3, 4, 5};
    EXPECT_EQ(ae::head(two, 3), two);
    // Asking for none gives an empty array, not a JSON null.
    EXPECT_EQ(ae::head(two, 0), json::array());
    EXPECT_EQ(ae::head(five, 2), json({1, 2}));
    EXPECT_EQ(ae::tail(five, 2), json({4, 5}));
    EXPECT_EQ(ae::tail(two, 9), two);  // past the count: all of them

    struct Case {
        long index;
        std::optional<json> expected;
    };
    // Valid indexes run from 0 to 4 for five elements. The index is signed, so negative values
    // down to the smallest long must be refused and not turned into large positions.
    for (const Case& c : {Case{-1, std::nullopt}, Case{0, json(1)}, Case{4, json(5)}, Case{5, std::nullopt},
                          Case{LONG_MIN, std::nullopt}}) {
        const json* found = ae::safeObjectAtIndex(five, c.index);
        // An ASSERT, since the lines below dereference both the pointer and the expected value and
        // need the two to agree.
        ASSERT_EQ(found != nullptr, c.expected.has_value()) << c.index;
        if (found) {
            EXPECT_EQ(*found, *c.expected);
        }
    }
    EXPECT_EQ(ae::safeSubarrayWithRange(five, 0, 5), five);
    // A range must fit completely and is not cut short: 1 + 5 = 6 goes past the count of 5.
    EXPECT_EQ(ae::safeSubarrayWithRange(five, 1, 5), std::nullopt);
    // The start has to be an existing index even for an empty range, so 5 is refused. By the same
    // rule an empty array accepts no range at all.
    EXPECT_EQ(ae::safeSubarrayWithRange(five, 5, 0), std::nullopt);
    // 2 + SIZE_MAX wraps round to 1, which would pass a plain check of the sum against the count.
    EXPECT_EQ(ae::safeSubarrayWithRange(five, 2, SIZE_MAX), std::nullopt);
    EXPECT_EQ(ae::safeSubarrayWithRange(json::array(), 0, 0), std::nullopt);
    EXPECT_EQ(ae::safeSubarrayWithRange(five, 1, 2), json({2, 3}));
}

TEST(ArrayExtensionTest, JoinAndAppend)
{
    EXPECT_EQ(ae::join(json::array(), ","), "");
    EXPECT_EQ(ae::join(json({7}), ","), "7");
    // Texts are joined without their JSON quotes, and true is written as 1.
    EXPECT_EQ(ae::join(json({"a", 1, 2.5, true}), ", "), "a, 1, 2.5, 1");
    // A null adds no text but keeps its place, hence two separators in a row.
    EXPECT_EQ(ae::join(json({"a", nullptr, "b"}), "-"), "a--b");
    json original = {1};
    EXPECT_EQ(ae::APPEND(original, 2), json({1, 2}));
    EXPECT_EQ(original, json({1}));
    EXPECT_EQ(ae::mutableArray(original), original);
}

TEST(ArrayExtensionTest, OwnComparison)
{
    EXPECT_EQ(ae::compare(json(1), json(1.0)), 0);
    // Numbers compare by value; compared as texts, "10" would come before "2".
    EXPECT_EQ(ae::compare(json(2), json(10)), -1);
    EXPECT_EQ(ae::compare(json("b"), json("a")), 1);
    EXPECT_EQ(ae::compare(json(1), json("1")), std::nullopt);
    EXPECT_EQ(ae::compare(json::object(), json::object()), std::nullopt);
    // Read as a signed number, UINT64_MAX would become -1 and sort below INT64_MAX.
    EXPECT_EQ(ae::compare(json(UINT64_MAX), json(INT64_MAX)), 1);
    // compareAny also orders values of different kinds, where compare gives no answer; null comes
    // before a number.
    EXPECT_EQ(ae::compareAny(json(nullptr), json(1)), -1);
}

TEST(MutableArrayExtensionTest, PopPushKeep)
{
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        json expected;
    };
    // Counts past the end are cut to the length, so popTailN 9 empties the array and keepHead 9
    // leaves it whole. Inserting at 5, the count, appends, while 6 changes nothing. The self cases
    // pass the array as its own source, which must be read as it was before the change. In "remove
    // equal" the array first grows to 1, 2, 3, 4, 5, 2, and both twos go.
    const Case cases[] = {
        {"popTailN 2", [](json& a) { me::popTailN(a, 2); }, {1, 2, 3}},
        {"popTailN 9", [](json& a) { me::popTailN(a, 9); }, json::array()},
        {"popHeadN 2", [](json& a) { me::popHeadN(a, 2); }, {3, 4, 5}},
        {"popHead", [](json& a) { me::popHead(a); }, {2, 3, 4, 5}},
        {"popTail", [](json& a) { me::popTail(a); }, {1, 2, 3, 4}},
        {"keepHead 2", [](json& a) { me::keepHead(a, 2); }, {1, 2}},
        {"keepHead 9", [](json& a) { me::keepHead(a, 9); }, {1, 2, 3, 4, 5}},
        {"keepTail 2", [](json& a) { me::keepTail(a, 2); }, {4, 5}},
        {"pushHead", [](json& a) { me::pushHead(a, 0); }, {0, 1, 2, 3, 4, 5}},
        {"pushHeadN", [](json& a) { me::keepHead(a, 1); me::pushHeadN(a, {8, 9}); }, {8, 9, 1}},
        {"pushHeadN self", [](json& a) { me::keepHead(a, 2); me::pushHeadN(a, a); }, {1, 2, 1, 2}},
        {"pushTailN self", [](json& a) { me::keepHead(a, 1); me::pushTailN(a, a); }, {1, 1}},
        {"pushTail", [](json& a) { me::keepHead(a, 1); me::pushTail(a, nullptr); }, {1, nullptr}},
        {"insert", [](json& a) { me::insertObjectNoRetain(a, 9, 5); }, {1, 2, 3, 4, 5, 9}},
        {"insert past end", [](json& a) { me::insertObjectNoRetain(a, 9, 6); }, {1, 2, 3, 4, 5}},
        {"remove equal", [](json& a) { me::APPEND(a, 2); me::removeObjectNoRelease(a, 2.0); }, {1, 3, 4, 5}},
        {"remove all", [](json& a) { me::removeAllObjectsNoRelease(a); }, json::array()},
    };
    for (const auto& c : cases) {
        json array = {1, 2, 3, 4, 5};
        c.change(array);
        EXPECT_EQ(array, c.expected) << c.name;
    }
    json one = {1};
    me::popHead(one);
    EXPECT_EQ(one, json::array());
    me::popHead(one);
    EXPECT_EQ(one, json::array());
    json nothing;  // null counts as an empty array
    me::APPEND(nothing, 1);
    EXPECT_EQ(nothing, json({1}));
    // A value that is not an array stays as it is, and the result of APPEND can still be passed on
    // to the next call.
    json text = "x";
    me::popHead(me::APPEND(text, 1));
    EXPECT_EQ(text, "x");
    EXPECT_EQ(me::nonRetainingArray(), json::array());
}

TEST(MutableArrayExtensionTest, AddUnique)
{
    json array = {1, "a", json::object()};
    me::addUniqueObject(array, 1.0);             // same as 1
    me::addUniqueObject(array, "1");             // a text is not compared with numbers
    me::addUniqueObject(array, json::object());  // dictionaries have no comparison
    EXPECT_EQ(array, json({1, "a", json::object(), "1", json::object()}));

    json words = {"Apple"};
    // Zero means "same", as with std::string::compare. Both values must be texts, because
    // get<std::string> throws on other kinds.
    auto ignoringCase = [](const json& a, const json& b) {
        std::string x = a.get<std::string>(), y = b.get<std::string>();
        for (auto& c : x) c = static_cast<char>(std::tolower(c));
        for (auto& c : y) c = static_cast<char>(std::tolower(c));
        return x.compare(y);
    };
    // "apple" matches "Apple", whose spelling stays. "PEAR" is then dropped because of the "pear"
    // added in this same call, so each new element is checked against those just added too.
    me::addUniqueObjectsFromArray(words, {"apple", "pear", "PEAR"}, ignoringCase);
    EXPECT_EQ(words, json({"Apple", "pear"}));
    json objects[] = {3, 3, 4};
    json numbers = json::array();
    me::addUniqueObjects(numbers, objects, 3);
    EXPECT_EQ(numbers, json({3, 4}));
}

TEST(MutableArrayExtensionTest, SortUniqueAndRemoveByComparator)
{
    json array = {3, "b", 1, "a", 2};
    // The default order puts numbers before texts and sorts by value within each kind; negating it
    // below reverses both.
    me::sort(array);
    EXPECT_EQ(array, json({1, 2, 3, "a", "b"}));
    me::sort(array, [](const json& a, const json& b) { return -ae::compareAny(a, b); });
    EXPECT_EQ(array, json({"b", "a", 3, 2, 1}));

    // A comparator that contradicts itself gives some order and no harm.
    json many = json::array();
    for (int i = 0; i < 200; ++i)
        many.push_back(i % 7);
    // std::sort has undefined behaviour with such a comparator, so sort must not hand it over
    // unguarded. Only the count is checked, as the order is left open.
    me::sort(many, [](const json&, const json&) { return -1; });
    EXPECT_EQ(many.size(), 200u);

    json repeated = {1, 2, 2, 3, 1, 4};
    // The two ones are not neighbours, yet both go, so the whole array is searched for repeats.
    me::unique(repeated);
    EXPECT_EQ(repeated, json({3, 4}));  // no copy of a repeated value stays

    json list = {1, 5, 2, 5, 3};
    // The comparator gets the object first and the element second. Here 5 > 4 returns 0 and both
    // fives go; with the arguments swapped, 1, 2 and 3 would go instead.
    me::removeObject(list, 4, [](const json& object, const json& element) {
        return element.get<int>() > object.get<int>() ? 0 : 1;  // "same" means: above the object
    });
    EXPECT_EQ(list, json({1, 2, 3}));
    // Without a comparator nothing is removed, even though 1 is in the list.
    me::removeObject(list, 1, nullptr);
    EXPECT_EQ(list, json({1, 2, 3}));
}

}  // namespace
