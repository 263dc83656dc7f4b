#pragma once
// One record card of a diary list: a day record together with its series, built from
// {"group", "article"}. Screens also make cards by hand to pass a record on.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "business/community/QVSPicBean.h"
#include "business/reference/QVSItemBean.h"

class QVSExtandBean;
class QVSUserInfoBean;

class QVSLiveBean {
public:
    // Plain init: every object field holds nothing, every scalar 0 or false.
    QVSLiveBean() = default;
    // alloc + initWithDic().
    explicit QVSLiveBean(const nlohmann::json* dic);

    // The series fields from "group" with their defaults; the record fields from "article"
    // only when it is present and not null (else they hold nothing). A liked record shows at
    // least 1 like.
    void initWithDic(const nlohmann::json* dic);

    // Fields in declaration order.
    std::shared_ptr<QVSUserInfoBean> userInfo;
    std::optional<long> gid;  // series id
    std::optional<long> aid;  // record id
    long bodypostion = 0;     // the main item's id
    std::optional<std::string> topItemName;
    std::optional<std::string> title;
    std::int32_t pageCount = 0;  // records in the series
    std::optional<long> isPrivate;
    std::optional<long> pain;
    std::optional<long> day;  // day after the operation
    std::optional<long> doctorId;
    std::optional<long> hospitalId;
    std::optional<std::string> doctorName;
    std::optional<std::string> hospitalName;
    std::optional<double> price;
    std::optional<long> operationTime;  // seconds since 1970
    QVSUrlList operationAfterUrls;      // thumbnails of the record's photos
    QVSUrlList operationAfterBigUrls;
    QVSPicList operationAfterBigBeans;
    std::optional<std::string> content;
    QVSUrlList operationBeforeUrls;  // thumbnails of the photos before the operation
    QVSUrlList operationBeforeBigUrls;
    std::optional<long> create_time;
    QVSItemList items;
    std::shared_ptr<QVSExtandBean> expandInfo;
    std::optional<std::string> summery;
    std::int32_t like = 0;  // the series' counters
    std::int32_t comment = 0;
    std::int32_t visit = 0;
    std::int32_t subcomment = 0;  // the record's counters
    std::int32_t subvisit = 0;
    std::int32_t sublike = 0;
    bool isLike = false;
    bool onefloor = false;
};
