#pragma once
// One entry of the user's own diary list, made by that list from a diary record card.

#include <optional>
#include <string>

class QVSLiveSendBean {
public:
    std::optional<long> aid;                // the card's record
    std::optional<std::string> title;
    std::optional<std::string> dateString;  // operation date, "yyyy-MM-dd"
    long liveNum = 0;                       // records of the diary
    long privateNum = 0;                    // private records
    std::optional<std::string> imgURL;      // the first photo after the operation
    bool isHasRecord = false;               // the diary has record photos
    bool isOperationInfoHalf = false;       // the operation information is partly filled
    bool isHasOperationInfo = false;        // the diary has photos before the operation
    std::optional<long> isPrivate;
};
