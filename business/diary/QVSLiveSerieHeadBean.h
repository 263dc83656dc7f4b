#pragma once
// The head of a series page: operation, items, hospital, doctor, price, photos before the
// operation and the author, built from {"group", "user"}.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "business/community/QVSPicBean.h"
#include "business/reference/QVSItemBean.h"

class QVSUserInfoBean;

class QVSLiveSerieHeadBean {
public:
    QVSLiveSerieHeadBean() = default;
    explicit QVSLiveSerieHeadBean(const nlohmann::json* dic);

    // Every field from "group" and the top-level "user" with its default.
    void initWithDic(const nlohmann::json* dic);
    // After the operation data were edited, from a group object: the photos before the
    // operation (only a non-empty list), doctor and hospital (only both id and name), price
    // (only when present). Everything else keeps its value.
    void refreshDataFromOprInfo(const nlohmann::json* dic);

    // Fields in declaration order.
    std::shared_ptr<QVSUserInfoBean> userInfo;
    std::optional<long> gid;
    std::optional<long> aid;  // copied in by screens
    long bodypostion = 0;
    std::optional<std::string> topItemName;
    std::optional<std::string> title;  // the item names joined by "，"
    std::optional<long> doctorId;
    std::optional<long> hospitalId;
    std::optional<std::string> doctorName;
    std::optional<std::string> hospitalName;
    std::optional<double> price;
    std::optional<long> operationTime;
    QVSItemList items;
    QVSUrlList operationBeforeUrls;
    QVSUrlList operationBeforeBigUrls;
};
