#pragma once
// The reply of the version check: where the new version is and which it is.

#include <string>

#include <nlohmann/json_fwd.hpp>

class QVSAppUpdateBean {
public:
    QVSAppUpdateBean() = default;
    explicit QVSAppUpdateBean(const nlohmann::json* dic);

    // "dlUrl" and "version"; "" for each that is missing or not a text. Accepts nothing or a
    // non-object.
    void initWithDic(const nlohmann::json* dic);

    std::string url;
    std::string version;
};
