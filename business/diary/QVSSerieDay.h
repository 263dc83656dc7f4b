#pragma once
// One entry of a series' days index: a record and its day after the operation.

#include <optional>

#include <nlohmann/json_fwd.hpp>

class QVSSerieDay {
public:
    QVSSerieDay() = default;
    explicit QVSSerieDay(const nlohmann::json* dic);

    // "aid" and "day", 0 when missing.
    void initWithDic(const nlohmann::json* dic);

    std::optional<long> aid;
    std::optional<long> day;
};
