/*
 * Copies what QVSDiaryRecord reads from one article object into the bean's own fields, then
 * adjusts the like count with the user's local like.
 */
#include "business/diary/QVSLiveSerieBean.h"

#include <nlohmann/json.hpp>

#include "business/community/QVSExtandBean.h"
#include "business/diary/QVSDiaryRecord.h"
#include "business/user/QVSMyLikeHandler.h"

using nlohmann::json;

namespace {

constexpr std::size_t kSerieContentSpaces = 6;
constexpr std::size_t kSerieSummerySpaces = 5;

}  // namespace

QVSLiveSerieBean::QVSLiveSerieBean(const json* dic) { initWithDic(dic); }

void QVSLiveSerieBean::initWithDic(const json* dic)
{
    QVSDiaryRecord record(dic);
    isPrivate = record.isPrivate.value_or(0);
    pain = record.pain;
    day = record.day;
    gid = record.gid;
    content = QVSDiaryRecord::textOrSpaces(record.content, kSerieContentSpaces);
    summery = QVSDiaryRecord::textOrSpaces(record.summery, kSerieSummerySpaces);
    aid = record.aid;
    create_time = record.createTime;
    like = record.dingNum;
    comment = record.commentNum;
    visit = record.viewNum;
    gold = record.money;
    record.fillPhotoFields(*this);
    expandInfo = record.expandInfo();

    // The lookup goes by record id, so aid must already be set.
    isLike = QVSMyLikeHandler::defaultHandler().isLike(aid);
    // The local like can be ahead of the server's count: a liked record with 0 shows 1, while one
    // with 7 keeps 7.
    if (isLike && like == 0)
        like = 1;
}
