/*
 * Builds a tree of nodes from nested JSON by recursion: the public initWithDic() starts at depth
 * 1, and each child is read one level deeper.
 */
#include "business/reference/QVSProjectItemBean.h"

#include <nlohmann/json.hpp>

#include "business/user/QVSReplyValue.h"

using nlohmann::json;

QVSProjectItemBean::QVSProjectItemBean(const json* dic) { initWithDic(dic); }

void QVSProjectItemBean::initWithDic(const json* dic) { initWithDic(dic, 1); }

void QVSProjectItemBean::initWithDic(const json* dic, int depth)
{
    itemId = QVSReplyValue::number(dic, "itemId").value_or(0);
    itemName = QVSReplyValue::shownText(dic, "itemName", QVSReplyValue::TextLength::Short).value_or("");
    // Cleared before the early return, so a node filled a second time drops its earlier children.
    subList.clear();
    const json* children = QVSReplyValue::array(dic, "subList");
    // A node at kMaxDepth still has its own id and name.
    if (!children || depth >= kMaxDepth)
        return;
    for (const auto& child : *children) {
        auto node = std::make_shared<QVSProjectItemBean>();
        node->initWithDic(&child, depth + 1);
        subList.push_back(std::move(node));
    }
}
