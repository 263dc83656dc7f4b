#pragma once
// A diary record, or the operation information of a diary, composed in the app: the composer
// fills it step by step and hands it to the record page, which shows it before the server has
// it and sends it. The series page and the user's own diary list also make one from a diary
// to add a record or edit the operation information. Scalars start at 0 and false, objects
// hold nothing.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "business/community/QVSPicBean.h"
#include "business/reference/QVSItemBean.h"
#include "platform/graphics/Image.h"

class QVSDoctorBean;
class QVSExtandBean;
class QVSHospitalBean;
class QVSSelectItemBean;
class QVSSerieDay;
class QVSUserInfoBean;

class QVSLivePostBean {
public:
    using SelectItems = std::shared_ptr<std::vector<std::shared_ptr<QVSSelectItemBean>>>;
    using Images = std::shared_ptr<std::vector<qvs::ImagePtr>>;
    using Texts = std::shared_ptr<std::vector<std::string>>;
    using Days = std::shared_ptr<std::vector<std::shared_ptr<QVSSerieDay>>>;

    static constexpr long kPlaceholderPrice = 8000;

    // The itemid of each chosen item, in order (items without an id are left out).
    std::vector<long> getOperationItemIds() const;
    // Placeholder values before a screen copies a diary in: empty texts, a content of six
    // spaces, pain and position 0, the first floor, price 8000 and the signed-in user.
    void setHardCodeData();

    std::optional<std::string> recordDate;  // the photo date, "yyyy-MM-dd"
    long operateType = 0;
    SelectItems operateSubTypes;            // the items chosen in the wizard's first step
    std::optional<std::string> postTitle;
    std::optional<std::string> postDescrition;  // the text of the chosen pain level
    long painLevel = 0;
    long position = 0;  // body position of the operation
    std::shared_ptr<QVSUserInfoBean> userInfoBean;
    bool isOneFloor = false;
    std::optional<std::string> userHeaderUrl;
    std::optional<std::string> content;  // as typed
    QVSPicList contentPics;              // the record's pictures already on the server
    Texts tags;
    std::optional<std::string> dateStr;
    QVSUrlList oprImgUrls;  // photos before the operation already on the server
    std::optional<std::string> hospital;
    std::shared_ptr<QVSHospitalBean> hospitalBean;
    std::optional<std::string> doctorName;
    std::shared_ptr<QVSDoctorBean> doctorBean;
    long price = 0;
    std::optional<std::string> operationTime;  // "yyyy-MM-dd" or ""
    Days operationDays;
    bool isHasReply = false;
    bool isJustnowSend = false;  // composed just now, not yet on the server
    Images jusnowOprImg;         // photos before the operation to upload
    Images jusnowContentPics;    // record photos to upload
    bool isRecommend = false;
    bool isTopPost = false;
    bool isScert = false;  // a private record
    std::optional<std::string> oprCommentDrName;
    std::optional<std::string> oprCommentType;
    std::optional<std::string> oprCommentDescpription;
    std::optional<std::string> oprCommentImgUrl;
    std::optional<std::string> oprComment;
    long gid = 0;  // the diary series
    std::optional<long> aid;
    std::optional<long> createTime;  // seconds since 1970
    std::optional<long> ding_Num;
    std::optional<long> comment_Num;
    std::optional<long> view_Num;
    bool isSending = false;
    QVSItemList releateItems;
    std::optional<std::string> servercontent;  // the text as sent
    bool isToday = false;
    std::shared_ptr<QVSExtandBean> expandInfo;
};
