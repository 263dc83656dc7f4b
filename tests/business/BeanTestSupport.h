#pragma once
// What the bean tests share: a clean liked-ids cache around each test (beans read it for
// their like counts), and small readers of optional inputs and address lists.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "business/community/QVSPicBean.h"
#include "business/user/QVSMyLikeHandler.h"

namespace qvs::test {

using Strings = std::vector<std::string>;

class BeanTest : public ::testing::Test {
protected:
    void SetUp() override { QVSMyLikeHandler::defaultHandler().resetForTesting(); }
    void TearDown() override { QVSMyLikeHandler::defaultHandler().resetForTesting(); }
    void liked(long id) { QVSMyLikeHandler::defaultHandler().like(id, 1); }
};

// The dictionary a bean is given: nullptr for "no dictionary at all".
inline const nlohmann::json* ptr(const std::optional<nlohmann::json>& value) { return value ? &*value : nullptr; }

inline Strings urls(const QVSUrlList& list) { return list ? *list : Strings{"<nothing>"}; }

}  // namespace qvs::test
