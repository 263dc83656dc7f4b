#include "business/user/QVSAppUpdateBean.h"

#include <nlohmann/json.hpp>

QVSAppUpdateBean::QVSAppUpdateBean(const nlohmann::json* dic) { initWithDic(dic); }

void QVSAppUpdateBean::initWithDic(const nlohmann::json* dic) {
    auto text = [dic](const char* key) {
        if (!dic || !dic->is_object()) return std::string();
        auto found = dic->find(key);
        return found != dic->end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    url = text("dlUrl");
    version = text("version");
}
