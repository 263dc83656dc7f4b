#pragma once
// A hospital of the local hospital table (and of the server's hospital list): its fields are
// the table's columns. Rows and server records become beans through the bean converter; the
// composer makes them by hand.

#include <optional>
#include <string>
#include <string_view>

#include "basicframework/QVSBean.h"

class QVSBeanClass;

class QVSHospitalBean : public QVSBean {
public:
    static constexpr std::string_view beanClassName = "QVSHospitalBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override;

    std::optional<long> hospitalId;
    std::optional<std::string> hospitalName;
    // The approval mark: true for a certified hospital.
    std::optional<long> approve;
};
