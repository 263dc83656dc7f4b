/*
 * Passes each call unchanged to the one QVSDoctorDAO and returns its answer, keeping no state of
 * its own. Failures therefore arrive as the DAO's values: false, -1 or an empty list.
 */
#include "basicframework/QVSDBFramework/QVSDoctorService.h"

#include "basicframework/QVSDBFramework/QVSDoctorDAO.h"

QVSDoctorService& QVSDoctorService::shareInstance()
{
    static QVSDoctorService* service = new QVSDoctorService;
    return *service;
}

bool QVSDoctorService::createDoctorTable() { return QVSDoctorDAO::shareInstance().createDoctorTable(); }

std::int64_t QVSDoctorService::addDoctor(const QVSBean& doctor) { return QVSDoctorDAO::shareInstance().addDoctor(doctor); }

bool QVSDoctorService::deleteDoctors() { return QVSDoctorDAO::shareInstance().deleteDoctors(); }

bool QVSDoctorService::inTransaction(const std::function<bool()>& work)
{
    // A failed addDoctor() inside `work` only returns -1; `work` has to answer false itself for
    // the rows already added to be rolled back.
    return QVSDoctorDAO::shareInstance().inTransaction(work);
}

QVSBeanList QVSDoctorService::getDoctorByName(const std::string& text)
{
    return QVSDoctorDAO::shareInstance().selectDoctors(text);
}

QVSBeanList QVSDoctorService::getDoctorByName(const std::string& text, long hospitalID)
{
    // No ID means "any hospital": 0 looks for rows whose hospitalId is 0.
    return QVSDoctorDAO::shareInstance().selectDoctors(text, hospitalID);
}

QVSBeanList QVSDoctorService::getDoctorByHospitalID(long hospitalID)
{
    return QVSDoctorDAO::shareInstance().selectDoctorsByHospitalID(hospitalID);
}
