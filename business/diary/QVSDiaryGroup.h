#pragma once
// The series ("group") object of the diary replies, read once for the beans that show it:
// the record card, the series head and the record page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "business/community/QVSPicBean.h"
#include "business/reference/QVSItemBean.h"

class QVSDiaryGroup {
public:
    // Thumbnail width of the photos before the operation.
    static constexpr char kBeforeThumbnailWidth[] = "200";

    // Every field with its default when the group, or the object holding it, is missing.
    explicit QVSDiaryGroup(const nlohmann::json* group);

    // One item bean per element of an "items" array, in order.
    static QVSItemList itemBeans(const nlohmann::json* items);
    // A number that may be a decimal (the price); 0 when missing.
    static double decimal(const nlohmann::json* object, const char* key);

    // The series fields that the record card and the series head share, by their names.
    template <class Bean>
    void fillSeriesFields(Bean& bean) const
    {
        bean.gid = gid;
        bean.bodypostion = topItemId;
        bean.topItemName = topItemName;
        bean.items = items;
        bean.operationBeforeUrls = QVSPicBean::smallUrls(beforePhotoes, kBeforeThumbnailWidth);
        bean.operationBeforeBigUrls = QVSPicBean::bigUrls(beforePhotoes);
        bean.hospitalId = hospitalId;
        bean.hospitalName = hospitalName;
        bean.doctorId = doctorId;
        bean.doctorName = doctorName;
        bean.operationTime = operationTime;
        bean.price = price;
    }

    long gid = 0;
    const nlohmann::json* topItem = nullptr;  // the object, when there is one
    long topItemId = 0;
    std::string topItemName;
    QVSItemList items;
    std::int32_t articleNum = 0;  // "groupNum" counters
    std::int32_t commentNum = 0;
    std::int32_t viewNum = 0;
    std::int32_t dingNum = 0;
    QVSPicList beforePhotoes;
    const nlohmann::json* hospital = nullptr;
    long hospitalId = 0;
    std::string hospitalName;
    const nlohmann::json* doctor = nullptr;
    long doctorId = 0;
    std::string doctorName;
    long operationTime = 0;
    double price = 0;
};
