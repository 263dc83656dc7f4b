#pragma once
// One sub-item chosen in the operation-item picker.

#include <atomic>
#include <optional>
#include <string>

class QVSSelectSubItemBean {
public:
    std::optional<std::string> titile;  // the sub-item's name (spelled so by its users)
    std::optional<long> itemid;
    std::atomic<bool> isSelect{false};
};
