/*
 * Builds a record page from one reply in steps: the series' operation data, the record itself,
 * then the days index and the like state. QVSDiaryGroup and QVSDiaryRecord read the JSON, and the
 * code here copies their values and fills in defaults. setUpInfoOprWithData() can also be called
 * alone after an edit, since it writes only the group's fields.
 */
#include "business/diary/QVSLiveDetailBean.h"

#include <nlohmann/json.hpp>

#include "business/community/QVSExtandBean.h"
#include "business/diary/QVSDiaryGroup.h"
#include "business/diary/QVSDiaryRecord.h"
#include "business/diary/QVSSerieDay.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;
using namespace QVSReplyValue;

namespace {

constexpr std::size_t kDetailContentSpaces = 5;
constexpr std::size_t kSuggestSpaces = 6;
// A record page without privacy flag is private.
constexpr long kPrivateByDefault = 1;

}  // namespace

QVSLiveDetailBean::QVSLiveDetailBean(const json* dic) { initWithDic(dic); }

void QVSLiveDetailBean::initWithDic(const json* dic)
{
    setUpInfoOprWithData(dictionary(dic, "group"));

    QVSDiaryRecord record(dictionary(dic, "article"));
    aid = record.aid;
    userInfo = std::make_shared<QVSUserInfoBean>(record.user);
    title = record.title.value_or("");
    content = QVSDiaryRecord::textOrSpaces(record.content, kDetailContentSpaces);
    summery = record.summery.value_or("");
    afterPhotosArray = record.photoes;
    dingNum = record.dingNum;
    commentNum = record.commentNum;
    viewNum = record.viewNum;
    createTime = record.createTime;
    gid = record.gid;
    pain = record.pain;
    isPrivate = record.isPrivate.value_or(kPrivateByDefault);
    expandInfo = record.expandInfo();
    suggestDoctor = std::make_shared<QVSUserInfoBean>(record.suggestUser);
    suggestContent = QVSDiaryRecord::textOrSpaces(record.suggest, kSuggestSpaces);

    // "days": null leaves the index unset, unlike a reply without it.
    const json* days = dic && dic->is_object() && dic->contains("days") ? &dic->at("days") : nullptr;
    // A missing key leaves the pointer null and gives an empty list, as does a "days" of another
    // kind such as a string; a JSON null skips the block and leaves serieDays as it was.
    if (!days || !days->is_null()) {
        serieDays = std::make_shared<std::vector<std::shared_ptr<QVSSerieDay>>>();
        if (days && days->is_array()) {
            for (const auto& day : *days)
                serieDays->push_back(std::make_shared<QVSSerieDay>(&day));
        }
    }

    // Comes last because it needs aid and dingNum from above. A liked record with a count of 0 or
    // none shows 1; a count of 5 stays 5.
    isLike = QVSMyLikeHandler::defaultHandler().isLike(aid);
    if (isLike && dingNum.value_or(0) == 0)
        dingNum = 1;
}

void QVSLiveDetailBean::setUpInfoOprWithData(const json* dic)
{
    QVSDiaryGroup group(dic);
    // With no topItem in the group, the field keeps its former value.
    if (group.topItem)
        topItem = std::make_shared<QVSItemBean>(group.topItem);
    items = group.items;
    beforePhotoesBigArray = group.beforePhotoes;
    beforePhotoesArray = QVSPicBean::bigUrls(group.beforePhotoes);
    beforePhotoesBigUrls = QVSPicBean::bigUrls(group.beforePhotoes);
    // New objects on each call, even without group data, so neither pointer is null afterwards and
    // holders of the earlier objects see no change.
    hospital = std::make_shared<QVSHospitalBean>();
    hospital->hospitalId = number(group.hospital, "hospitalId");
    hospital->hospitalName = shownText(group.hospital, "hospitalName", TextLength::Short);
    doctor = std::make_shared<QVSDoctorBean>();
    doctor->doctorId = number(group.doctor, "doctorId");
    doctor->doctorName = shownText(group.doctor, "doctorName", TextLength::Short);
    operationTime = group.operationTime;
    price = group.price;
}
