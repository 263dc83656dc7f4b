/*
 * Flattens a series object into plain fields with defaults, which fillSeriesFields() then copies
 * into a bean. Nested objects are looked up once and their members read through the resulting
 * pointer, which may be null. The object is meant as a short-lived reader: build it, fill the
 * beans, drop it.
 */
#include "business/diary/QVSDiaryGroup.h"

#include <nlohmann/json.hpp>

#include "basicframework/ObjectExtension.h"
#include "business/user/QVSReplyValue.h"
#include "platform/foundation/JsonField.h"

using nlohmann::json;
using namespace QVSReplyValue;

QVSDiaryGroup::QVSDiaryGroup(const json* group)
{
    gid = number(group, "gid").value_or(0);
    // A non-owning pointer, like hospital and doctor below: the reply's JSON must stay alive and
    // unchanged while it is used.
    topItem = dictionary(group, "topItem");
    topItemId = number(topItem, "itemId").value_or(0);
    topItemName = shownText(topItem, "itemName", TextLength::Short).value_or("");
    items = itemBeans(array(group, "items"));
    const json* counters = dictionary(group, "groupNum");
    // The counters are narrowed to 32 bits to match the card's fields.
    articleNum = static_cast<std::int32_t>(number(counters, "articleNum").value_or(0));
    commentNum = static_cast<std::int32_t>(number(counters, "commentNum").value_or(0));
    viewNum = static_cast<std::int32_t>(number(counters, "viewNum").value_or(0));
    dingNum = static_cast<std::int32_t>(number(counters, "dingNum").value_or(0));
    beforePhotoes = QVSPicBean::picBeans(array(group, "beforePhotoes"));
    hospital = dictionary(group, "hospital");
    hospitalId = number(hospital, "hospitalId").value_or(0);
    hospitalName = shownText(hospital, "hospitalName", TextLength::Short).value_or("");
    doctor = dictionary(group, "doctor");
    doctorId = number(doctor, "doctorId").value_or(0);
    doctorName = shownText(doctor, "doctorName", TextLength::Short).value_or("");
    operationTime = number(group, "operationTime").value_or(0);
    // Read as a double because a price can have a fraction, such as 99.5, which a long would lose.
    price = decimal(group, "price");
}

QVSItemList QVSDiaryGroup::itemBeans(const json* items)
{
    auto beans = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
    if (items && items->is_array()) {
        for (const auto& item : *items)
            beans->push_back(std::make_shared<QVSItemBean>(&item));
    }
    return beans;
}

double QVSDiaryGroup::decimal(const json* object, const char* key)
{
    // Held in a local because realOf() takes a pointer to it. The result is 0 both when there is
    // no number and when realOf() gives nothing.
    auto value = ObjectExtension::asNSNumber(member(object, key));
    return value ? qvs::JsonField::realOf(&*value).value_or(0) : 0;
}
