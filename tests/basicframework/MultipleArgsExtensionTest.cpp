/*
 * Checks how a list of arguments is spread over a selector that takes a fixed number of them. A
 * Recorder fills a selector table with handlers that note what they receive; the tests perform
 * selectors through that table and compare the notes. The colons in the selector set the argument
 * count: a short list is padded with null, a long one is cut, and a selector without colons is not
 * called.
 */
#include "basicframework/MultipleArgsExtension.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSSelectorTable.h"

using nlohmann::json;
namespace ma = MultipleArgsExtension;

namespace {

struct Recorder {
    std::vector<std::pair<std::string, std::vector<json>>> calls;
    QVSSelectorTable table;

    Recorder()
    {
        for (const char* selector : {"connectWeChatWithAppId:wechatCls:", "connectQQWithAppKey:", "refresh"})
            table.add(selector, [this, selector](const std::vector<json>& arguments) { calls.emplace_back(selector, arguments); });
    }
};

TEST(MultipleArgsExtensionTest, CallsOnlyRegisteredSelectorsThatTakeArguments)
{
    struct Case {
        const char* selector;
        json arguments;
        std::optional<std::vector<json>> received;  // nothing: not called
    };
    const Case cases[] = {
        {"connectWeChatWithAppId:wechatCls:", {"wx123", "WXApi"}, std::vector<json>{"wx123", "WXApi"}},
        {"connectWeChatWithAppId:wechatCls:", {"wx123"}, std::vector<json>{"wx123", nullptr}},
        {"connectWeChatWithAppId:wechatCls:", {"a", "b", "c"}, std::vector<json>{"a", "b"}},
        {"connectQQWithAppKey:", "not a list", std::vector<json>{nullptr}},
        {"connectSinaWeiboWithAppKey:", {"k"}, std::nullopt},  // not registered: skipped silently
        {"refresh", json::array(), std::nullopt},              // takes no argument
        {"", json::array(), std::nullopt},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        ma::performSelectorWithMultiObjectArray(recorder.table, c.selector, c.arguments);
        if (!c.received) {
            EXPECT_TRUE(recorder.calls.empty()) << c.selector;
            continue;
        }
        // Stops the test before calls[0] is read from an empty vector.
        ASSERT_EQ(recorder.calls.size(), 1u) << c.selector;
        EXPECT_EQ(recorder.calls[0].second, *c.received) << c.selector;
    }
}

TEST(MultipleArgsExtensionTest, ListedArgumentsPadWithNull)
{
    Recorder recorder;
    ma::performSelectorWithMultiObjects(recorder.table, "connectWeChatWithAppId:wechatCls:", {"only"});
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].second, (std::vector<json>{"only", nullptr}));
    EXPECT_TRUE(recorder.table.respondsToSelector("refresh"));
    // The colon is part of the name, so "refresh:" is a different selector from "refresh".
    EXPECT_FALSE(recorder.table.respondsToSelector("refresh:"));
    EXPECT_EQ(QVSSelectorTable::argumentCount("a:b:c:"), 3u);
}

}  // namespace
