/*
 * Combines a series and one of its day records into a list card. Two temporary readers,
 * QVSDiaryGroup and QVSDiaryRecord, parse the reply and copy their values into the card, which
 * keeps none of their raw JSON pointers. The like state is settled last, once the record id is
 * known.
 */
#include "business/diary/QVSLiveBean.h"

#include <nlohmann/json.hpp>

#include "business/community/QVSExtandBean.h"
#include "business/diary/QVSDiaryGroup.h"
#include "business/diary/QVSDiaryRecord.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"

using nlohmann::json;

namespace {

// Placeholders of a card whose record sends no text.
constexpr std::size_t kTitleSpaces = 13;
constexpr std::size_t kContentSpaces = 15;
constexpr std::size_t kSummerySpaces = 5;

}  // namespace

QVSLiveBean::QVSLiveBean(const json* dic) { initWithDic(dic); }

void QVSLiveBean::initWithDic(const json* dic)
{
    // Runs even without a "group": the reader then supplies defaults, so the series fields are
    // still filled.
    QVSDiaryGroup group(QVSReplyValue::dictionary(dic, "group"));
    group.fillSeriesFields(*this);
    pageCount = group.articleNum;
    comment = group.commentNum;
    visit = group.viewNum;
    like = group.dingNum;

    // The card shows a record only when the reply has one.
    if (const json* article = QVSReplyValue::member(dic, "article")) {
        QVSDiaryRecord record(article);
        // The sub counters belong to this one record; like, comment and visit above belong to the
        // whole series.
        sublike = record.dingNum;
        subcomment = record.commentNum;
        subvisit = record.viewNum;
        aid = record.aid;
        isPrivate = record.isPrivate.value_or(0);
        pain = record.pain;
        day = record.day;
        userInfo = std::make_shared<QVSUserInfoBean>(record.user);
        // Only a missing title gets the spaces, and a blank one is kept; content and summery are
        // replaced in both cases.
        title = record.title.value_or(QVSReplyValue::spaces(kTitleSpaces));
        content = QVSDiaryRecord::textOrSpaces(record.content, kContentSpaces);
        summery = QVSDiaryRecord::textOrSpaces(record.summery, kSummerySpaces);
        create_time = record.createTime;
        // The card shares the record's photo list, which therefore outlives the temporary reader.
        record.fillPhotoFields(*this);
        expandInfo = record.expandInfo();
    }

    // Must follow the record block, which sets aid.
    isLike = QVSMyLikeHandler::defaultHandler().isLike(aid);
    // The minimum applies to the series counter: a liked card with 0 shows 1, one with 4 stays at
    // 4, and sublike is untouched.
    if (isLike && like == 0)
        like = 1;
}
