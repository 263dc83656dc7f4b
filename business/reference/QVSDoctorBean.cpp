/*
 * Describes the doctor bean to the bean framework through a field table, and builds the
 * doctor-join body from the same fields. The table ties each key to a member, so a new field takes
 * part only once it has a row there.
 */
#include "business/reference/QVSDoctorBean.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanField.h"
#include "business/reference/QVSItemBean.h"

const QVSBeanClass& QVSDoctorBean::staticBeanClass()
{
    using F = QVSBeanField;
    // Built on the first call and shared afterwards, so it exists even when another file's static
    // initialisation asks for it first.
    static const QVSBeanClass table = QVSBeanClass::of<QVSDoctorBean>({
        F::make("hospitalId", &QVSDoctorBean::hospitalId),
        F::make("doctorId", &QVSDoctorBean::doctorId),
        F::make("doctorName", &QVSDoctorBean::doctorName),
        F::make("approve", &QVSDoctorBean::approve),
        F::make("__projects", &QVSDoctorBean::_projects, QVSFieldOptions().property("_projects")),
        F::make("__headurl", &QVSDoctorBean::_headurl, QVSFieldOptions().property("_headurl")),
        F::make("__title", &QVSDoctorBean::_title, QVSFieldOptions().property("_title")),
        F::make("__hospitalName", &QVSDoctorBean::_hospitalName, QVSFieldOptions().property("_hospitalName")),
        F::make("__phone", &QVSDoctorBean::_phone, QVSFieldOptions().property("_phone")),
        F::make("__email", &QVSDoctorBean::_email, QVSFieldOptions().property("_email")),
    });
    return table;
}

const QVSBeanClass& QVSDoctorBean::beanClass() const { return staticBeanClass(); }

nlohmann::json QVSDoctorBean::getDoctorDic()
{
    // Filling the gaps first is what allows the plain dereferences below. A bean with only a name
    // set yields that name and four empty strings, and keeps those strings afterwards.
    for (std::optional<std::string>* text : {&doctorName, &_hospitalName, &_phone, &_email, &_title}) {
        if (!*text)
            *text = "";
    }
    // The title is sent under the key "position"; ids, avatar and projects are left out.
    return {{"name", *doctorName}, {"hospitalName", *_hospitalName}, {"phone", *_phone}, {"email", *_email},
            {"position", *_title}};
}

namespace {
// The table's rows are looked up by this class's name from the first query on.
const bool QVSDoctorBeanRegistered = (QVSDoctorBean::staticBeanClass(), true);
}  // namespace
