/*
 * Checks the resource files packaged in the main bundle against what the app's code expects of
 * them. Nothing goes over a network: a test finds its file through the bundle, parses it and walks
 * the result. Two helpers serve the JSON catalogues, one loading a file and one descending through
 * the item tree with a shared set of ids, while the property lists go through readPropertyList.
 * Shape is asserted before content is compared, so a damaged file stops its test early.
 */
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSTypeConverter.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

using nlohmann::json;

namespace {

// A missing file gives a null value and unparsable text a discarded one, since parse runs with
// exceptions off. Neither is an object, so the callers' is_object() assertion catches both.
json packagedJson(const char* name)
{
    auto path = qvs::Bundle::main().pathForResource(name, "json");
    EXPECT_TRUE(path) << name;
    auto text = path ? qvs::readWholeFile(*path) : std::nullopt;
    return text ? json::parse(*text, nullptr, false) : json();
}

// Checks one node and its subtree; collects the ids.
void expectNode(const json& node, int level, std::set<long>& ids)
{
    // A failed ASSERT leaves only this call: the caller's loop goes on with the next sibling, so
    // one run can report several broken nodes.
    ASSERT_TRUE(node.is_object());
    ASSERT_TRUE(node.contains("itemId") && node["itemId"].is_number_integer()) << node;
    ASSERT_TRUE(node.contains("itemName") && node["itemName"].is_string()) << node;
    EXPECT_FALSE(node["itemName"].get<std::string>().empty()) << node;
    ASSERT_TRUE(node.contains("subList") && node["subList"].is_array()) << node;
    // The set is shared by all ten trees, so an id has to be unique in the whole catalogue and not
    // just among its siblings.
    EXPECT_TRUE(ids.insert(node["itemId"].get<long>()).second) << "duplicate id " << node["itemId"];
    // The tree has three levels at most, with the categories as level 1.
    if (level == 3) {
        EXPECT_TRUE(node["subList"].empty()) << node;
    }
    for (const auto& child : node["subList"])
        expectNode(child, level + 1, ids);
}

}  // namespace

TEST(PackageResources, OperationItemsAreTheTenCategoriesWithTheirTrees)
{
    json catalogue = packagedJson("projectitem");
    ASSERT_TRUE(catalogue.is_object());
    EXPECT_EQ(catalogue["code"], 0);
    EXPECT_TRUE(catalogue["sign"].is_string());
    const json& categories = catalogue["obj"];
    ASSERT_TRUE(categories.is_array());
    ASSERT_EQ(categories.size(), 10u);
    std::set<long> ids;
    for (std::size_t i = 0; i < categories.size(); ++i) {
        long id = categories[i]["itemId"];
        // Ties the order of the file to the converter: the category at index 0 must map to project
        // item 1, the one at index 9 to 10, and back again. Reordering the file alone breaks this.
        EXPECT_EQ(QVSTypeConverter::getProjectItemByID(id), static_cast<int>(i + 1)) << "category " << id;
        EXPECT_EQ(QVSTypeConverter::getProjectItemID(static_cast<int>(i + 1)), id);
        EXPECT_FALSE(categories[i]["subList"].empty()) << id;
        expectNode(categories[i], 1, ids);
    }
}

TEST(PackageResources, DoctorTitlesAndHospitalTypes)
{
    json catalogue = packagedJson("doctorhospitaltitle");
    ASSERT_TRUE(catalogue.is_object());
    EXPECT_EQ(catalogue["code"], 0);
    EXPECT_TRUE(catalogue["sign"].is_string());
    for (const char* key : {"doctorPosition", "hospitalType"}) {
        // On a non-const value a missing key yields null, so an absent list fails the is_array()
        // check below.
        const json& list = catalogue["obj"][key];
        ASSERT_TRUE(list.is_array()) << key;
        EXPECT_GE(list.size(), 3u) << key;
        std::set<std::string> seen;
        for (const auto& entry : list) {
            ASSERT_TRUE(entry.is_string()) << key;
            EXPECT_TRUE(seen.insert(entry.get<std::string>()).second) << entry;
        }
    }
}

TEST(PackageResources, EveryProvinceLevelDivisionWithItsCities)
{
    auto path = qvs::Bundle::main().pathForResource("ProvincesAndCities", "plist");
    ASSERT_TRUE(path);
    auto provinces = qvs::readPropertyList(*path);
    ASSERT_TRUE(provinces && provinces->is_object());
    EXPECT_EQ(provinces->size(), 34u) << "23 provinces, 5 autonomous regions, 4 municipalities, 2 SARs";
    for (const char* name : {"北京", "上海", "天津", "重庆", "广东", "内蒙古", "新疆", "西藏", "台湾", "香港", "澳门"})
        EXPECT_TRUE(provinces->contains(name)) << name;
    for (const auto& [province, cities] : provinces->items()) {
        ASSERT_TRUE(cities.is_array()) << province;
        EXPECT_FALSE(cities.empty()) << province;
        for (const auto& city : cities)
            EXPECT_TRUE(city.is_string() && !city.get<std::string>().empty()) << province;
    }
    // The search compares whole JSON values, so the city must be spelled exactly so, suffix
    // included.
    EXPECT_NE(std::find((*provinces)["广东"].begin(), (*provinces)["广东"].end(), json("深圳市")),
              (*provinces)["广东"].end());
}

TEST(PackageResources, SocialLoginConfigurationLoads)
{
    auto path = qvs::Bundle::main().pathForResource("LoginConfigure", "plist");
    ASSERT_TRUE(path);
    auto configuration = qvs::readPropertyList(*path);
    ASSERT_TRUE(configuration && configuration->is_object());
}
