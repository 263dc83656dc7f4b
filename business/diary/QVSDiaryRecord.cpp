/*
 * Splits a day record into plain fields, taking some from the article itself and others from its
 * "beautify" and "articleNum" objects. Missing texts stay unset, so that each bean can choose its
 * own placeholder, for instance through textOrSpaces().
 */
#include "business/diary/QVSDiaryRecord.h"

#include <nlohmann/json.hpp>

#include "business/community/QVSExtandBean.h"
#include "business/user/QVSReplyValue.h"

using nlohmann::json;
using namespace QVSReplyValue;

QVSDiaryRecord::QVSDiaryRecord(const json* article)
{
    aid = number(article, "aid").value_or(0);
    // Points into the article without owning it, as suggestUser and extend_ do.
    user = dictionary(article, "user");
    title = shownText(article, "title", TextLength::Short);
    content = shownText(article, "content", TextLength::Long);
    summery = shownText(article, "summery", TextLength::Long);
    createTime = number(article, "createTime").value_or(0);
    photoes = QVSPicBean::picBeans(array(article, "photoes"));
    const json* beautify = dictionary(article, "beautify");
    gid = number(beautify, "gid").value_or(0);
    isPrivate = number(beautify, "isPrivate");
    pain = number(beautify, "pain").value_or(0);
    day = number(beautify, "day").value_or(0);
    suggestUser = dictionary(beautify, "suggestUser");
    suggest = shownText(beautify, "suggest", TextLength::Long);
    const json* counters = dictionary(article, "articleNum");
    dingNum = static_cast<std::int32_t>(number(counters, "dingNum").value_or(0));
    commentNum = static_cast<std::int32_t>(number(counters, "commentNum").value_or(0));
    viewNum = static_cast<std::int32_t>(number(counters, "viewNum").value_or(0));
    money = number(counters, "money").value_or(0);
    // Only the pointer is stored and expandInfo() parses it later, so the article's JSON must
    // still be alive at that call.
    extend_ = member(article, "extend");
}

std::string QVSDiaryRecord::textOrSpaces(const std::optional<std::string>& text, std::size_t count)
{
    // The blank test also covers a missing text, which makes the dereference valid. A missing text
    // with count 5 gives five spaces.
    return isBlank(text) ? spaces(count) : *text;
}

// Each call builds a new bean, so changing one does not affect another.
std::shared_ptr<QVSExtandBean> QVSDiaryRecord::expandInfo() const { return std::make_shared<QVSExtandBean>(extend_); }
