#include "platform/foundation/JsonFileWriting.h"

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>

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
        {"one string many times the buffer", json{{"content", std::string(300000, 'w')}}},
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

// A disk that fills up midway (here a file size limit) fails the write: the old file stays as it
// was and no temporary file is left beside it.
TEST(JsonFileWriting, AFullDiskKeepsTheOldFile) {
    qvs::test::TempSandbox temp;
    const auto file = temp.root() / "list.json";
    ASSERT_TRUE(qvs::writeFileAtomically(file, "old"));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the limit a write fails with EFBIG rather than ending the process.
    const auto savedHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = qvs::writeJsonFileAtomically(file, manySmallMembers());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(qvs::readWholeFile(file), "old");
    int entries = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(temp.root())) ++entries;
    EXPECT_EQ(entries, 1);
}
