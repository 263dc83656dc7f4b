#pragma once
// One item chosen in the operation-item picker, with the sub-items chosen under it. The
// picker posts a list of new ones; the diary composer keeps them in its record.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "business/reference/QVSSelectSubItemBean.h"

class QVSSelectItemBean {
public:
    std::optional<std::string> title;  // the item's name
    std::shared_ptr<std::vector<std::shared_ptr<QVSSelectSubItemBean>>> subTitle;
    std::optional<long> itemid;
    std::atomic<bool> isSelect{false};
};
