/*
 * Collects the ids of the chosen items and fills a composed record with placeholders before a
 * screen copies real values in.
 */
#include "business/diary/QVSLivePostBean.h"

#include "business/reference/QVSSelectItemBean.h"
#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserDataCenter.h"

namespace {
constexpr std::size_t kContentPlaceholderLength = 6;
}

std::vector<long> QVSLivePostBean::getOperationItemIds() const
{
    std::vector<long> ids;
    if (!operateSubTypes)
        return ids;
    // Null entries are skipped too, so the result can be shorter than the list.
    for (const auto& item : *operateSubTypes) {
        if (item && item->itemid)
            ids.push_back(*item->itemid);
    }
    return ids;
}

// Fields not set here, such as gid, the pictures and the chosen items, keep their values.
void QVSLivePostBean::setHardCodeData()
{
    postTitle = "";
    postDescrition = "";
    userHeaderUrl = "";
    dateStr = "";
    hospital = "";
    doctorName = "";
    operationTime = "";
    content = QVSReplyValue::spaces(kContentPlaceholderLength);
    painLevel = 0;
    position = 0;
    isOneFloor = true;
    price = kPlaceholderPrice;
    userInfoBean = QVSUserDataCenter::shareInstance().getCurrentUser();
}
