#pragma once
// The extension flags ("extend") of a post or a diary record.

#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

class QVSExtandBean {
public:
    // Plain init: both flags hold nothing.
    QVSExtandBean() = default;
    explicit QVSExtandBean(const nlohmann::json* dic);

    // "isSpesial" and "adminPublish", 0 when missing or null.
    void initWithDic(const nlohmann::json* dic);
    // The flags of a record that has no "extend": both the number 0.
    static std::shared_ptr<QVSExtandBean> defaults();

    std::optional<long> isSpesial;  // 1: a special post, one large full-size picture
    std::optional<long> sendType;   // "adminPublish": published by an administrator
};
