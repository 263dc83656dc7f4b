#include "business/reference/QVSHospitalBean.h"

#include "basicframework/QVSBeanClass.h"
#include "basicframework/QVSBeanField.h"

const QVSBeanClass& QVSHospitalBean::staticBeanClass()
{
    static const QVSBeanClass table = QVSBeanClass::of<QVSHospitalBean>({
        QVSBeanField::make("hospitalId", &QVSHospitalBean::hospitalId),
        QVSBeanField::make("hospitalName", &QVSHospitalBean::hospitalName),
        QVSBeanField::make("approve", &QVSHospitalBean::approve),
    });
    return table;
}

const QVSBeanClass& QVSHospitalBean::beanClass() const { return staticBeanClass(); }

namespace {
// The table's rows are looked up by this class's name from the first query on.
const bool QVSHospitalBeanRegistered = (QVSHospitalBean::staticBeanClass(), true);
}  // namespace
