/*
 * Turns each post operation into one call on the inherited helper. Without a helper every
 * operation answers like a failed one: false, -1 or an empty list.
 */
#include "basicframework/QVSDBFramework/QVSDiscussDAO.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"

using nlohmann::json;

namespace {

// The bean's value of a field, transient ones included; null when it has no such field.
json fieldValue(const QVSBean& bean, const char* name)
{
    const QVSBeanField* field = bean.beanClass().field(name);
    return field ? field->get(bean) : json(nullptr);
}

}  // namespace

QVSDiscussDAO& QVSDiscussDAO::shareInstance()
{
    static QVSDiscussDAO* dao = new QVSDiscussDAO;
    return *dao;
}

bool QVSDiscussDAO::createDiscussTable()
{
    return dbHepler && dbHepler->excuteUpdateSQL(kCreateSQL, nullptr);
}

std::int64_t QVSDiscussDAO::addDiscussBean(const QVSBean& post)
{
    return dbHepler ? dbHepler->addBean(post) : -1;
}

bool QVSDiscussDAO::updateDiscussBean(const QVSBean& post)
{
    // The braces build the object {"_ID": value}, which only selects the row: fields beginning
    // with "_" are not columns the helper writes.
    return dbHepler && dbHepler->updateBean(post, {{"_ID", fieldValue(post, "_ID")}});
}

bool QVSDiscussDAO::deleteDiscussBeans(const QVSBean& post)
{
    // Only the post's type counts: given one post of type 2, all rows of type 2 go.
    return dbHepler &&
           dbHepler->excuteUpdateSQL("delete from QVSDiscussBean where type = ?", json::array({fieldValue(post, "type")}));
}

QVSBeanList QVSDiscussDAO::getDiscussBeans(int type)
{
    return dbHepler ? dbHepler->getBeans(kTableName, {{"type", type}}) : QVSBeanList{};
}
