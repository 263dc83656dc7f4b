/*
 * Runs the hospital table's SQL through the inherited helper and gives the rows back as
 * QVSHospitalBean objects. Without a helper, each operation answers as if it had failed.
 */
#include "basicframework/QVSDBFramework/QVSHosipitalDAO.h"

#include <nlohmann/json.hpp>

QVSHosipitalDAO& QVSHosipitalDAO::shareInstance()
{
    static QVSHosipitalDAO* dao = new QVSHosipitalDAO;
    return *dao;
}

bool QVSHosipitalDAO::createHospitalTable()
{
    return dbHepler && dbHepler->excuteUpdateSQL(kCreateSQL, nullptr);
}

std::int64_t QVSHosipitalDAO::addHospital(const QVSBean& hospital)
{
    return dbHepler ? dbHepler->addBean(hospital) : -1;
}

bool QVSHosipitalDAO::deleteHospitals()
{
    return dbHepler && dbHepler->excuteUpdateSQL("delete from QVSHospitalBean", nullptr);
}

QVSBeanList QVSHosipitalDAO::selectHospitals(const std::string& text)
{
    if (!dbHepler)
        return {};
    // Text "city" is bound as "%city%" and so matches anywhere in the name; empty text matches
    // every non-null name.
    return dbHepler->excuteQuerySQL(kTableName, "select * from QVSHospitalBean where hospitalName like ?",
                                    nlohmann::json::array({"%" + text + "%"}));
}
