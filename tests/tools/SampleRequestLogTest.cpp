// The record of the paths a sample server answered: oldest first, and only the newest kept
// however long the server runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/sample-server/SampleRequestLog.h"

namespace qvs::sample {
namespace {

TEST(SampleRequestLogTest, KeepsTheNewestPathsInOrder) {
    SampleRequestLog log;
    EXPECT_TRUE(log.paths().empty());
    log.answered("/m/privacy");
    log.answered("/api/article/one/7");
    EXPECT_EQ(log.paths(), (std::vector<std::string>{"/m/privacy", "/api/article/one/7"}));

    for (std::size_t i = 0; i < SampleRequestLog::kKept * 3; ++i) log.answered("/pic/" + std::to_string(i));
    const std::vector<std::string> kept = log.paths();
    ASSERT_EQ(kept.size(), SampleRequestLog::kKept);
    EXPECT_EQ(kept.front(), "/pic/" + std::to_string(SampleRequestLog::kKept * 2));
    EXPECT_EQ(kept.back(), "/pic/" + std::to_string(SampleRequestLog::kKept * 3 - 1));
}

}  // namespace
}  // namespace qvs::sample
