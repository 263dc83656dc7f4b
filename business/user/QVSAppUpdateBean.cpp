#include "business/user/QVSAppUpdateBean.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonField.h"

QVSAppUpdateBean::QVSAppUpdateBean(const nlohmann::json* dic) { initWithDic(dic); }

void QVSAppUpdateBean::initWithDic(const nlohmann::json* dic) {
    url = qvs::JsonField::string(dic, "dlUrl").value_or("");
    version = qvs::JsonField::string(dic, "version").value_or("");
}
