/*
 * Converts three kinds of bean into the QVSLiveDetailInfo form: a diary detail, a discussion post
 * and a post held as a QVSLivePostBean. Texts and numbers go into its JSON under the shared view
 * keys, while picture lists and flags go into typed fields beside it. An absent optional value
 * usually leaves its key out, so a reader has to test for keys, but the title, user and operation
 * parts differ in when they are written. The conversions return a new info, and
 * convertPostBeanToDic also writes a creation time back into its bean when there is none.
 */
#include "UI/diary/LiveDetailMainCellConvert.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/diary/QVSOperationInfoView.h"
#include "UI/diary/QVSOprCommentView.h"
#include "UI/diary/QVSUserInfoView.h"
#include "basicframework/DateExtension.h"
#include "basicframework/StringExtension.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSSerieDay.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/reference/QVSItemBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Date.h"

using nlohmann::json;

namespace {

constexpr char kConvertFirstFloor[] = "1楼";

template <class T> void putIfPresent(json& dic, const char* key, const std::optional<T>& value) {
    // The test comes first because indexing a JSON object with a new key would already create a
    // null entry. A missing value therefore means a missing key.
    if (value) dic[key] = *value;
}

// Province and city joined by one blank; a missing one is left empty.
std::string convertPlace(const std::optional<std::string>& province, const std::optional<std::string>& city) {
    // The blank is there even when a part is missing: only a city "X" gives " X", and with neither
    // the result is a single blank, not an empty string.
    return province.value_or("") + " " + city.value_or("");
}

std::string convertDay(long seconds) {
    return DateExtension::stringWithDateFormat(qvs::dateFromSeconds(static_cast<double>(seconds)), "yyyy-MM-dd");
}

// The author line of a record or post from the server: the author is the diary's owner.
void convertAuthorLine(json& user, const QVSUserInfoBean& author, const std::optional<std::string>& location) {
    putIfPresent(user, QVSUserInfoUserName, author.nickname);
    putIfPresent(user, QVSUserInfoAge, author.age);
    putIfPresent(user, QVSUserInfoLevel, author.levelString);
    putIfPresent(user, QVSUserInfoHeader, author.headUrl);
    putIfPresent(user, QVSUserInfoRenzhen, author.approve);
    putIfPresent(user, QVSUserInfoLocation, location);
    // Written whatever the author's fields hold, so an author without a name or picture still gets
    // the floor mark.
    user[QVSUserInfoFloor] = kConvertFirstFloor;
    user[QVSUserInfoOneFloor] = true;
}

bool convertHasText(const json& value) {
    // The type is checked first because get<std::string>() throws on other types. Numbers and
    // nulls count as no text, and so does a string of blanks.
    return value.is_string() && !StringExtension::trim(value.get<std::string>()).empty();
}

}  // namespace

namespace LiveDetailMainCellConvert {

QVSLiveDetailInfo convertDetailBeanToDic(const QVSLiveDetailBean& bean) {
    QVSLiveDetailInfo info;
    // A reference into `info`, so what is written here is part of the returned object.
    json& dic = info.dic();

    json title = json::object();
    putIfPresent(title, QVSUserInfoTitle, bean.title);
    putIfPresent(title, QVSUserInfoDeepCount, bean.pain);
    if (bean.topItem) title[QVSUserInfoPosition] = bean.topItem->itemId;
    // Stored even when no field was present, so the title key is there with an empty object. The
    // user and operation parts below are treated the same way.
    dic[_kQVSLiveDetailInfoTitleDic_] = title;

    json user = json::object();
    if (const QVSUserInfoBean* author = bean.userInfo.get())
        convertAuthorLine(user, *author, convertPlace(author->fromProvince, author->fromCity));
    dic[_kQVSLiveDetailInfoUserDic_] = user;

    // Set whether or not there are pictures; an empty picBeans list is what says there are none.
    info.hasPicArray = true;
    info.picBeans = std::make_shared<std::vector<std::shared_ptr<QVSPicBean>>>();
    // Only the first entry is tested: if it is null the list stays empty, otherwise the vector is
    // copied as it stands. The copy has its own order and length but shares the picture beans.
    if (bean.afterPhotosArray && !bean.afterPhotosArray->empty() && bean.afterPhotosArray->front())
        *info.picBeans = *bean.afterPhotosArray;

    json operation = json::object();
    if (bean.hospital && bean.hospital->hospitalName) operation[QVSOperationInfoViewHospital] = *bean.hospital->hospitalName;
    if (bean.doctor && bean.doctor->doctorName) operation[QVSOperationInfoViewDoctor] = *bean.doctor->doctorName;
    // The cast cuts the fraction off and does not round: 1999.9 is written as "1999".
    if (bean.price) operation[QVSOperationInfoViewPrice] = std::to_string(static_cast<int>(*bean.price));
    if (bean.operationTime) operation[QVSOperationInfoViewTime] = convertDay(*bean.operationTime);
    dic[_kQVSLiveDetailInfoOprDic_] = operation;

    putIfPresent(dic, _kQVSLiveDetailInfoContent_, bean.content);
    if (bean.items && !bean.items->empty()) {
        json tags = json::array();
        // A null item becomes an empty tag and is not skipped, so tag i still belongs to item i.
        for (const auto& item : *bean.items) tags.push_back(item ? item->itemName : std::string());
        dic[_kQVSLiveDetailInfoTagArray_] = tags;
    }
    if (bean.createTime) dic[_kQVSLiveDetailInfoTime_] = DateExtension::timeAgo(*bean.createTime);
    // Without a count hasComment keeps its initial value; a count of 0 sets it to false.
    if (bean.commentNum) info.hasComment = *bean.commentNum > 0;
    if (bean.beforePhotoesArray && !bean.beforePhotoesArray->empty())
        dic[_kQVSLiveDetailInfoOprImgArray_] = *bean.beforePhotoesArray;

    if (const QVSUserInfoBean* doctor = bean.suggestDoctor.get()) {
        json comment = json::object();
        putIfPresent(comment, _kQVSOpriCommentInfoName_, doctor->nickname);
        // This entry is always present, so testing the object for emptiness would not show whether
        // there is anything to say. That is why the values are searched for real text below.
        comment[_kQVSOpriCommentInfoDescpription_] = "";
        putIfPresent(comment, _kQVSOpriCommentInfoImgUrl_, doctor->headUrl);
        putIfPresent(comment, _kQVSOpriCommentInfoComment_, bean.suggestContent);
        bool hasText = false;
        for (const auto& [key, value] : comment.items()) hasText = hasText || convertHasText(value);
        // A doctor without name or picture whose comment is "  " leaves the key out entirely.
        if (hasText) dic[_kQVSLiveDetailInfoOprCommentDic_] = comment;
    }
    if (bean.serieDays && !bean.serieDays->empty()) {
        json days = json::array();
        // A null entry or one without a day becomes 0, which keeps the array as long as serieDays
        // and in its order.
        for (const auto& day : *bean.serieDays) days.push_back(day && day->day ? *day->day : 0);
        dic[_kQVSLiveDetailInfoOprArray_] = days;
    }
    return info;
}

QVSLiveDetailInfo convertDiscussBeanToDic(const QVSDiscussBean& bean, const std::vector<qvs::ImagePtr>& sendingPics,
                                          const QVSUserInfoBean* currentUser) {
    QVSLiveDetailInfo info;
    json& dic = info.dic();

    json title = json::object();
    putIfPresent(title, QVSUserInfoTitle, bean.title);
    // Both marks depend on istop: without it neither key is written, even if hightlight has a
    // value. With istop present, a missing hightlight counts as false.
    if (bean.istop) {
        title[QVSUserInfoIsTop] = *bean.istop != 0;
        title[QVSUserInfoIsGood] = bean.hightlight.value_or(0) != 0;
    }
    dic[_kQVSLiveDetailInfoTitleDic_] = title;

    json user = json::object();
    // Only the province is passed as the location, and it may be absent, in which case the
    // location key is left out.
    if (const QVSUserInfoBean* author = bean._userInfo.get()) convertAuthorLine(user, *author, author->fromProvince);
    dic[_kQVSLiveDetailInfoUserDic_] = user;

    info.hasPicArray = true;
    info.picBeans = std::make_shared<std::vector<std::shared_ptr<QVSPicBean>>>();
    // Pictures with addresses win over sendingPics. If the addresses exist but their beans do not,
    // picBeans stays empty and sendingPics is still not used.
    if (bean._bigUrls && !bean._bigUrls->empty()) {
        if (bean._bigUrlsBean) *info.picBeans = *bean._bigUrlsBean;
    } else if (!sendingPics.empty()) {
        info.picImages = sendingPics;
    }

    putIfPresent(dic, _kQVSLiveDetailInfoContent_, bean.content);
    // The tag key is always written here, as an array of one mark or none, while
    // convertDetailBeanToDic leaves it out when there are no items.
    dic[_kQVSLiveDetailInfoTagArray_] = bean.mark ? json::array({*bean.mark}) : json::array();
    if (bean.create_time) dic[_kQVSLiveDetailInfoTime_] = DateExtension::timeAgo(*bean.create_time);
    if (bean.comment_num) info.hasComment = *bean.comment_num > 0;

    // Only an ordinary post can be deleted by its author; pinned and recommended ones keep "举报".
    if (bean.istop && *bean.istop == 0 && bean.hightlight && *bean.hightlight == 0 && currentUser &&
        currentUser->userid && bean.userid)
        info.isOwnPost = *currentUser->userid == *bean.userid;
    return info;
}

QVSLiveDetailInfo convertPostBeanToDic(QVSLivePostBean& bean, bool isDiscuss) {
    QVSLiveDetailInfo info;
    // `isDiscuss` decides which parts apply: a discussion gets the top and recommend marks, a
    // diary post gets pain, position, operation details, comment and days.
    json& dic = info.dic();

    json title = json::object();
    putIfPresent(title, QVSUserInfoTitle, bean.postTitle);
    if (isDiscuss) {
        title[QVSUserInfoIsTop] = bean.isTopPost;
        title[QVSUserInfoIsGood] = bean.isRecommend;
    } else {
        title[QVSUserInfoDeepCount] = bean.painLevel;
        title[QVSUserInfoPosition] = bean.position;
    }
    dic[_kQVSLiveDetailInfoTitleDic_] = title;

    json user = json::object();
    const QVSUserInfoBean* author = bean.userInfoBean.get();
    if (author) {
        putIfPresent(user, QVSUserInfoUserName, author->nickname);
        putIfPresent(user, QVSUserInfoAge, author->age);
        putIfPresent(user, QVSUserInfoLevel, author->levelString);
        putIfPresent(user, QVSUserInfoRenzhen, author->approve);
    }
    // Written even without an author, in which case both parts are missing and the location is a
    // single blank.
    user[QVSUserInfoLocation] = convertPlace(author ? author->fromProvince : std::nullopt, author ? author->fromCity : std::nullopt);
    user[QVSUserInfoOneFloor] = bean.isOneFloor;
    if (author) putIfPresent(user, QVSUserInfoHeader, author->headUrl);
    user[QVSUserInfoFloor] = kConvertFirstFloor;
    dic[_kQVSLiveDetailInfoUserDic_] = user;

    info.hasPicArray = true;
    // The images are taken only for a post marked as just sent; they go to picImages as images and
    // not into the JSON.
    if (bean.isJustnowSend && bean.jusnowContentPics) info.picImages = *bean.jusnowContentPics;

    json operation = json::object();
    putIfPresent(operation, QVSOperationInfoViewHospital, bean.hospital);
    putIfPresent(operation, QVSOperationInfoViewDoctor, bean.doctorName);
    putIfPresent(operation, QVSOperationInfoViewTime, bean.operationTime);
    operation[QVSOperationInfoViewPrice] = std::to_string(bean.price);
    // A discussion drops the details gathered above but still stores an empty object, so the
    // operation key exists in both cases.
    if (isDiscuss) operation = json::object();
    dic[_kQVSLiveDetailInfoOprDic_] = operation;

    putIfPresent(dic, _kQVSLiveDetailInfoContent_, bean.content);
    if (bean.tags) dic[_kQVSLiveDetailInfoTagArray_] = *bean.tags;

    if (!isDiscuss) {
        // Addresses take precedence over images held in memory, even when the address list is
        // empty. The images go to info.oprImages, since they have no place in the JSON.
        if (bean.oprImgUrls)
            dic[_kQVSLiveDetailInfoOprImgArray_] = *bean.oprImgUrls;
        else if (bean.jusnowOprImg && bean.isJustnowSend)
            info.oprImages = *bean.jusnowOprImg;

        json comment = json::object();
        putIfPresent(comment, _kQVSOpriCommentInfoName_, bean.oprCommentDrName);
        putIfPresent(comment, _kQVSOpriCommentInfoType_, bean.oprCommentType);
        putIfPresent(comment, _kQVSOpriCommentInfoDescpription_, bean.oprCommentDescpription);
        putIfPresent(comment, _kQVSOpriCommentInfoImgUrl_, bean.oprCommentImgUrl);
        putIfPresent(comment, _kQVSOpriCommentInfoComment_, bean.oprComment);
        // Being present is enough here: an optional field holding "" still stores the comment.
        // convertDetailBeanToDic is stricter and asks for text beyond blanks.
        if (!comment.empty()) dic[_kQVSLiveDetailInfoOprCommentDic_] = comment;
    }

    // A missing or zero time becomes the current whole second and is kept in the bean. Converting
    // the same bean again then counts from that moment and does not start anew, which is why the
    // parameter is not const.
    if (!bean.createTime || *bean.createTime == 0)
        bean.createTime = static_cast<long>(std::floor(qvs::secondsSince1970(qvs::WallClock::now())));
    dic[_kQVSLiveDetailInfoTime_] = DateExtension::timeAgo(*bean.createTime);

    if (!isDiscuss && bean.operationDays) {
        json days = json::array();
        // Days 3, missing and 7 become [3, 0, 7], so positions still match operationDays.
        for (const auto& day : *bean.operationDays) days.push_back(day && day->day ? *day->day : 0);
        dic[_kQVSLiveDetailInfoOprArray_] = days;
    }
    return info;
}

}  // namespace LiveDetailMainCellConvert
