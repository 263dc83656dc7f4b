#pragma once
// One row of the mine tab's menu and of the other-settings list.

#include <optional>
#include <string>

class QVSMineMainViewCellBean {
public:
    // A package picture name ("reply_icon.png"), or the avatar address on the profile row.
    std::optional<std::string> imgURL;
    std::optional<std::string> title;
    std::optional<long> messageNum;  // unread messages
    bool isNeedUpdate = false;
    std::optional<std::string> cacheCapacity;  // the image cache's size text
};
