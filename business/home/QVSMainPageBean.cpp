/*
 * Maps a server card onto the bean, with the card's type choosing which nested bean or link is
 * built. The picture address and title are read for every type. Values that are absent get
 * placeholders, so the display strings are filled after each run.
 */
#include "business/home/QVSMainPageBean.h"

#include <nlohmann/json.hpp>

#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "business/user/QVSReplyValue.h"

using nlohmann::json;
using namespace QVSReplyValue;

namespace {
constexpr char kNoAddress[] = "http://";
constexpr std::size_t kTitlePlaceholderLength = 6;
}  // namespace

QVSMainPageBean::QVSMainPageBean(const json* dic) { initWithDic(dic); }

void QVSMainPageBean::initWithDic(const json* dic)
{
    // A card without a type becomes 0, which matches no case below and so gets only the common
    // fields.
    type = number(dic, "type").value_or(0);
    // The bean can be filled again, so fields of the previous type are emptied first; otherwise a
    // post turned into a link would still carry its discussion.
    aid.reset();
    disscussInfo.reset();
    liveInfo.reset();
    liveHeaderInfo.reset();
    link.reset();

    const json* article = member(dic, "article");
    switch (type) {
        case Post:
            // The id is set even when "article" is absent; disscussInfo then stays null, so
            // readers must check it separately.
            aid = number(dic, "id").value_or(0);
            if (article)
                disscussInfo = std::make_shared<QVSDiscussBean>(article);
            break;
        case DiaryRecord:
            aid = number(dic, "id").value_or(0);
            // Both parts are needed: with only one of them the record keeps its id but liveInfo
            // stays null.
            if (const json* group = member(dic, "group"); group && article) {
                // The two parts are repacked into a local object that lasts only until the end of
                // this block.
                json card = {{"group", *group}, {"article", *article}};
                liveInfo = std::make_shared<QVSLiveBean>(&card);
            }
            break;
        case WebLink:
            link = text(dic, "link").value_or(kNoAddress);
            break;
        case DiarySeries:
            liveHeaderInfo = std::make_shared<QVSLiveSerieHeadBean>(dic);
            // The series id goes into the head bean's gid, set after construction; aid stays empty
            // for this type.
            liveHeaderInfo->gid = number(dic, "id").value_or(0);
            break;
        default:
            break;
    }
    url = text(dic, "url").value_or(kNoAddress);
    // A card without a title gets six spaces rather than an empty string.
    title = shownText(dic, "title", TextLength::Short).value_or(spaces(kTitlePlaceholderLength));
    advArray.clear();
}
