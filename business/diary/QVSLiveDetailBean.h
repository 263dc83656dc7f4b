#pragma once
// A record page: the record, its series' operation data and the series' days index, built
// from {"group", "article", "days"}.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/community/QVSPicBean.h"
#include "business/reference/QVSItemBean.h"

class QVSDoctorBean;
class QVSExtandBean;
class QVSHospitalBean;
class QVSSerieDay;
class QVSUserInfoBean;

class QVSLiveDetailBean {
public:
    QVSLiveDetailBean() = default;
    explicit QVSLiveDetailBean(const nlohmann::json* dic);

    // Every field from "group", "article" and "days" with its default. "days" null leaves
    // serieDays holding nothing; a missing "days" gives an empty list. A liked record shows
    // at least 1 like.
    void initWithDic(const nlohmann::json* dic);
    // After the operation data were edited: reads the group part again from a group object,
    // as initWithDic() reads "group". The record part, the days and isLike stay.
    void setUpInfoOprWithData(const nlohmann::json* dic);

    // Fields in declaration order.
    std::optional<long> gid;  // the record's own series ("beautify" "gid")
    std::shared_ptr<QVSItemBean> topItem;
    QVSItemList items;
    std::shared_ptr<QVSDoctorBean> doctor;
    std::shared_ptr<QVSHospitalBean> hospital;
    QVSUrlList beforePhotoesArray;
    QVSPicList beforePhotoesBigArray;
    QVSUrlList beforePhotoesBigUrls;
    QVSPicList afterPhotosArray;
    std::optional<long> articleNum;  // not read from replies
    std::optional<long> commentNum;
    std::optional<long> dingNum;
    std::optional<long> viewNum;
    std::optional<double> price;
    std::optional<long> operationTime;
    std::optional<long> aid;
    std::shared_ptr<QVSUserInfoBean> userInfo;
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<long> createTime;
    std::optional<long> day;  // not read from replies
    std::optional<long> isPrivate;
    std::optional<long> pain;
    std::shared_ptr<QVSUserInfoBean> suggestDoctor;  // the doctor whose advice is shown
    std::optional<std::string> suggestContent;
    std::shared_ptr<std::vector<std::shared_ptr<QVSSerieDay>>> serieDays;
    std::shared_ptr<QVSExtandBean> expandInfo;
    std::optional<std::string> summery;
    bool isLike = false;
};
