#pragma once
// Stand-ins for the beans of the app's tables, which belong to the business layer: same class
// names, same columns, so that the storage layer finds them by name as it finds the real ones.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "basicframework/QVSBean.h"

class QVSBeanClass;

namespace storage_test {

struct StoredHospital : QVSBean {
    static constexpr std::string_view beanClassName = "QVSHospitalBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }

    std::optional<std::int64_t> hospitalId;
    std::optional<std::string> hospitalName;
    std::optional<std::int32_t> approve;
};

struct StoredDoctor : QVSBean {
    static constexpr std::string_view beanClassName = "QVSDoctorBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }

    std::optional<std::int64_t> hospitalId;
    std::optional<std::int64_t> doctorId;
    std::optional<std::string> doctorName;
    std::optional<std::int32_t> approve;
    std::optional<std::string> title;  // transient "__title"
};

// The post table's columns, with its "_ID" key (transient, so never inserted).
struct StoredPost : QVSBean {
    static constexpr std::string_view beanClassName = "QVSDiscussBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override { return staticBeanClass(); }

    std::optional<std::int64_t> _ID;
    std::optional<std::int64_t> aid;
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<std::int64_t> create_time;
    nlohmann::json photo;
    std::optional<std::int32_t> type;
};

StoredHospital hospital(std::int64_t id, std::string name, std::int32_t approve = 1);
StoredDoctor doctor(std::int64_t hospitalId, std::int64_t doctorId, std::string name);

}  // namespace storage_test
