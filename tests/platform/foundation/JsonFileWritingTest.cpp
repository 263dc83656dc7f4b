#include "platform/foundation/JsonFileWriting.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "tests/support/TempSandbox.h"

namespace {

using nlohmann::json;

// Many members, so that the text crosses the writer's buffer many times over.
json manySmallMembers() {
    json list = json::array();
    for (int i = 0; i < 20000; ++i) list.push_back({{"aid", i}, {"title", "标题 " + std::to_string(i)}});
    return json{{"obj", {{"listData", list}}}};
}

}  // namespace

// The file holds what dump() with replacement gives, byte for byte, whatever the size of the
// strings against the buffer (the list cache reads it back with the same parser).
TEST(JsonFileWriting, WritesTheCompactTextThatDumpGives) {
    const struct {
        const char* name;
        json value;
    } cases[] = {
        {"empty object", json::object()},
        {"null", nullptr},
        {"invalid UTF-8 replaced", json{{"text", std::string("ok\xff\xfe end")}, {"n", 1.5}}},
        {"one string far past the buffer", json{{"content", std::string(300000, 'w')}}},
        {"many members past the buffer", manySmallMembers()},
    };
    qvs::test::TempSandbox temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = temp.root() / "list.json";
        ASSERT_TRUE(qvs::writeJsonFileAtomically(file, c.value));
        EXPECT_EQ(qvs::readWholeFile(file), c.value.dump(-1, ' ', false, json::error_handler_t::replace));
    }
}

// A write that fails part way leaves the file as it was and no temporary file beside it.
TEST(JsonFileWriting, AFailedPieceKeepsTheOldFile) {
    qvs::test::TempSandbox temp;
    const auto file = temp.root() / "list.json";
    ASSERT_TRUE(qvs::writeFileAtomically(file, "old"));
    EXPECT_FALSE(qvs::writeFileAtomicallyInChunks(file, [](const qvs::ChunkWriter& write) {
        return write("new, ") && false;
    }));
    EXPECT_EQ(qvs::readWholeFile(file), "old");
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(temp.root())) ++entries;
    EXPECT_EQ(entries, 1);
}
