/*
 * Fills an item reference from a reply dictionary, and describes its two fields in one shared bean
 * table that instances hand out through beanClass().
 */
#include "business/reference/QVSItemBean.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"
#include "business/user/QVSReplyValue.h"

using nlohmann::json;

namespace {
// The comma expression builds the table during static initialisation and yields true, so no
// instance has to be made first.
const bool QVSItemBeanRegistered = (QVSItemBean::staticBeanClass(), true);
}

const QVSBeanClass& QVSItemBean::staticBeanClass()
{
    static const QVSBeanClass table = QVSBeanClass::of<QVSItemBean>({
        QVSBeanField::make("itemId", &QVSItemBean::itemId),
        QVSBeanField::make("itemName", &QVSItemBean::itemName),
    });
    return table;
}

const QVSBeanClass& QVSItemBean::beanClass() const { return staticBeanClass(); }

QVSItemBean::QVSItemBean(const json* dic) { initWithDic(dic); }

void QVSItemBean::initWithDic(const json* dic)
{
    itemId = QVSReplyValue::number(dic, "itemId").value_or(0);
    itemName = QVSReplyValue::shownText(dic, "itemName", QVSReplyValue::TextLength::Short).value_or("");
}
