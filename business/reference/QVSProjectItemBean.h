#pragma once
// One node of the operation-item tree: a category, an item or a sub-item, with its children.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/InputLimits.h"

class QVSProjectItemBean {
public:
    // Nodes deeper than this keep an empty subList: the tree has three levels, and a runaway
    // nesting must not exhaust the stack. No deeper than outside JSON may nest at all.
    static constexpr int kMaxDepth = qvs::limits::kMaxJsonDepth;

    // alloc + initWithDic(); nothing gives a node with the defaults.
    explicit QVSProjectItemBean(const nlohmann::json* dic = nullptr);

    // "itemId" (0 when missing), "itemName" ("" when missing) and one child per element of a
    // non-empty "subList" array, in order. Accepts nothing or a non-object.
    void initWithDic(const nlohmann::json* dic);

    long itemId = 0;
    std::string itemName;
    std::vector<std::shared_ptr<QVSProjectItemBean>> subList;

private:
    void initWithDic(const nlohmann::json* dic, int depth);
};
