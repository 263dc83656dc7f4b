/*
 * Builds the series head in two ways. initWithDic sets the bean from a whole reply through
 * QVSDiaryGroup, while refreshDataFromOprInfo later overwrites just the parts that a group object
 * brings. Lists that already exist are refilled in place, so their holders see the new photos.
 */
#include "business/diary/QVSLiveSerieHeadBean.h"

#include <nlohmann/json.hpp>

#include "business/diary/QVSDiaryGroup.h"
#include "business/user/QVSReplyValue.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Utf16.h"

using nlohmann::json;
using namespace QVSReplyValue;

namespace {

constexpr char kItemSeparator[] = "，";

// The item names, each followed by a full-width comma, without the last character.
std::string joinedItemNames(const QVSItemList& items)
{
    std::string title;
    for (const auto& item : *items)
        title += item->itemName + kItemSeparator;
    // The cut counts UTF-16 units, of which the full-width comma takes one although it is three
    // bytes in UTF-8: "A，B，" becomes "A，B". Without items the title stays empty.
    if (!title.empty())
        title = qvs::utf16::substring(title, 0, qvs::utf16::length(title) - 1);
    return title;
}

// Empties a list that screens may hold and fills it again.
void refill(QVSUrlList& list, QVSUrlList fresh)
{
    // Assigning a new pointer here would leave holders of the old list with the old photos.
    if (list)
        *list = std::move(*fresh);
    else
        list = std::move(fresh);
}

}  // namespace

QVSLiveSerieHeadBean::QVSLiveSerieHeadBean(const json* dic) { initWithDic(dic); }

void QVSLiveSerieHeadBean::initWithDic(const json* dic)
{
    QVSDiaryGroup group(dictionary(dic, "group"));
    group.fillSeriesFields(*this);
    // Must follow fillSeriesFields, since items is dereferenced and has to be non-null.
    title = joinedItemNames(items);
    userInfo = std::make_shared<QVSUserInfoBean>(dictionary(dic, "user"));
}

void QVSLiveSerieHeadBean::refreshDataFromOprInfo(const json* dic)
{
    const json* photoes = array(dic, "beforePhotoes");
    if (photoes && !photoes->empty()) {
        auto beans = QVSPicBean::picBeans(photoes);
        refill(operationBeforeUrls, QVSPicBean::smallUrls(beans, QVSDiaryGroup::kBeforeThumbnailWidth));
        refill(operationBeforeBigUrls, QVSPicBean::bigUrls(beans));
    }
    const json* doctor = dictionary(dic, "doctor");
    // Id and name change together, so an id is not paired with an earlier doctor's name.
    if (member(doctor, "doctorId") && member(doctor, "doctorName")) {
        doctorId = number(doctor, "doctorId");
        doctorName = shownText(doctor, "doctorName", TextLength::Short);
    }
    const json* hospital = dictionary(dic, "hospital");
    if (member(hospital, "hospitalId") && member(hospital, "hospitalName")) {
        hospitalId = number(hospital, "hospitalId");
        hospitalName = shownText(hospital, "hospitalName", TextLength::Short);
    }
    if (member(dic, "price"))
        price = QVSDiaryGroup::decimal(dic, "price");
}
