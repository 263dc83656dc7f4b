#pragma once
// A reference to an operation item: its id and name. Records carry lists of them; screens
// also make them by hand and fill the two fields.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/QVSBean.h"

class QVSBeanClass;

class QVSItemBean : public QVSBean {
public:
    static constexpr std::string_view beanClassName = "QVSItemBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override;

    // Plain init: 0 and "" (the item-link markup reads both as plain values).
    QVSItemBean() = default;
    explicit QVSItemBean(const nlohmann::json* dic);
    // "itemId" (0 when missing) and "itemName" ("" when missing); accepts nothing or a non-object.
    void initWithDic(const nlohmann::json* dic);

    long itemId = 0;
    std::string itemName;
};

// A mutable list of items that a record shares with the screens that edit it.
using QVSItemList = std::shared_ptr<std::vector<std::shared_ptr<QVSItemBean>>>;
