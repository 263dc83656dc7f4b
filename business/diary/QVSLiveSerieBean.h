#pragma once
// One day record on the page of a series, built from one article object.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "business/community/QVSPicBean.h"

class QVSExtandBean;

class QVSLiveSerieBean {
public:
    QVSLiveSerieBean() = default;
    explicit QVSLiveSerieBean(const nlohmann::json* dic);

    // Every field from the article object with its default; a liked record shows at least 1
    // like.
    void initWithDic(const nlohmann::json* dic);

    // Fields in declaration order.
    std::optional<long> aid;
    std::optional<long> gid;
    std::optional<long> isPrivate;
    std::optional<long> pain;
    std::optional<long> day;
    std::optional<std::string> content;
    std::optional<long> create_time;
    std::optional<long> opertion_time;  // copied in by screens from the series
    std::int32_t like = 0;
    std::int32_t comment = 0;
    std::int32_t visit = 0;
    bool isLike = false;
    std::optional<long> gold;  // "money"
    QVSUrlList operationAfterUrls;
    QVSUrlList operationAfterBigUrls;
    QVSPicList operationAfterBigBeans;
    std::shared_ptr<QVSExtandBean> expandInfo;
    std::optional<std::string> summery;
};
