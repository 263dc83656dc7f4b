#pragma once
// A doctor of the local doctor table: the plain fields are the table's columns. The fields
// whose names begin with "__" are transient (never columns), reached through properties named
// with one underscore less: a hospital page's doctor entries and the doctor-join form use them.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "basicframework/QVSBean.h"

class QVSBeanClass;
class QVSItemBean;

class QVSDoctorBean : public QVSBean {
public:
    static constexpr std::string_view beanClassName = "QVSDoctorBean";
    static const QVSBeanClass& staticBeanClass();
    const QVSBeanClass& beanClass() const override;

    // The doctor-join body {"name", "hospitalName", "phone", "email", "position"}; each of the
    // five properties that holds nothing is first set to "" on the bean itself.
    nlohmann::json getDoctorDic();

    // Columns.
    std::optional<long> hospitalId;
    std::optional<long> doctorId;
    std::optional<std::string> doctorName;
    std::optional<long> approve;

    // Transient: the variables "__projects", "__headurl", ... behind these properties.
    std::vector<std::shared_ptr<QVSItemBean>> _projects;  // the doctor's operation items
    std::optional<std::string> _headurl;                  // avatar address
    std::optional<std::string> _title;                    // position
    std::optional<std::string> _hospitalName;             // typed in the doctor-join form
    std::optional<std::string> _phone;
    std::optional<std::string> _email;
};
