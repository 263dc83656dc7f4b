/*
 * Reads two flags from an optional dictionary; defaults() passes null through the same
 * initWithDic(), so its flags are 0 rather than unset.
 */
#include "business/community/QVSExtandBean.h"

#include <nlohmann/json.hpp>

#include "business/user/QVSReplyValue.h"

using nlohmann::json;
using namespace QVSReplyValue;

QVSExtandBean::QVSExtandBean(const json* dic) { initWithDic(dic); }

void QVSExtandBean::initWithDic(const json* dic)
{
    isSpesial = number(dic, "isSpesial").value_or(0);
    sendType = number(dic, "adminPublish").value_or(0);
}

std::shared_ptr<QVSExtandBean> QVSExtandBean::defaults() { return std::make_shared<QVSExtandBean>(nullptr); }
