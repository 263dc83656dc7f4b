/*
 * Hands each hospital call to the one QVSHosipitalDAO and returns its answer as it is, holding no
 * state between calls.
 */
#include "basicframework/QVSDBFramework/QVSHospitalService.h"

#include "basicframework/QVSDBFramework/QVSHosipitalDAO.h"

QVSHospitalService& QVSHospitalService::shareInstance()
{
    static QVSHospitalService* service = new QVSHospitalService;
    return *service;
}

bool QVSHospitalService::createHospitalTable() { return QVSHosipitalDAO::shareInstance().createHospitalTable(); }

std::int64_t QVSHospitalService::addHospital(const QVSBean& hospital)
{
    return QVSHosipitalDAO::shareInstance().addHospital(hospital);
}

bool QVSHospitalService::deleteHospitals() { return QVSHosipitalDAO::shareInstance().deleteHospitals(); }

bool QVSHospitalService::inTransaction(const std::function<bool()>& work)
{
    // To replace the list as a whole, deleteHospitals() and the addHospital() calls belong in one
    // `work`, run on the calling thread; answering false brings the old rows back.
    return QVSHosipitalDAO::shareInstance().inTransaction(work);
}

QVSBeanList QVSHospitalService::getHospitalByName(const std::string& text)
{
    return QVSHosipitalDAO::shareInstance().selectHospitals(text);
}
