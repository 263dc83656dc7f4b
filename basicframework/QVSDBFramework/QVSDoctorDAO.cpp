/*
 * Holds the doctor table's SQL and runs it through the inherited helper, naming QVSDoctorBean as
 * the class the rows become. A missing helper and a failed query both give an empty list, so
 * callers cannot tell either from no match.
 */
#include "basicframework/QVSDBFramework/QVSDoctorDAO.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

QVSDoctorDAO& QVSDoctorDAO::shareInstance()
{
    static QVSDoctorDAO* dao = new QVSDoctorDAO;
    return *dao;
}

bool QVSDoctorDAO::createDoctorTable()
{
    // "if not exists" lets this run at every launch and leaves existing rows alone.
    return dbHepler && dbHepler->excuteUpdateSQL(kCreateSQL, nullptr);
}

std::int64_t QVSDoctorDAO::addDoctor(const QVSBean& doctor)
{
    return dbHepler ? dbHepler->addBean(doctor) : -1;
}

bool QVSDoctorDAO::deleteDoctors()
{
    return dbHepler && dbHepler->excuteUpdateSQL("delete from QVSDoctorBean", nullptr);
}

QVSBeanList QVSDoctorDAO::selectDoctors(const std::string& text)
{
    if (!dbHepler)
        return {};
    // The wildcards are part of the bound value, not of the SQL: "li" is bound as "%li%", and a
    // quote in the text cannot end the statement. Empty text becomes "%%", which matches every
    // non-null name.
    return dbHepler->excuteQuerySQL(kTableName, "select * from QVSDoctorBean where doctorName like ?",
                                    json::array({"%" + text + "%"}));
}

QVSBeanList QVSDoctorDAO::selectDoctors(const std::string& text, long hospitalID)
{
    if (!dbHepler)
        return {};
    // The array follows the order of the placeholders: name pattern first, then hospital.
    return dbHepler->excuteQuerySQL(kTableName,
                                    "select * from QVSDoctorBean where doctorName like ? and hospitalId = ?",
                                    json::array({"%" + text + "%", hospitalID}));
}

QVSBeanList QVSDoctorDAO::selectDoctorsByHospitalID(long hospitalID)
{
    if (!dbHepler)
        return {};
    // A number, never outside text, goes into the statement.
    return dbHepler->excuteQuerySQL(kTableName,
                                    "select * from QVSDoctorBean where hospitalId = " + std::to_string(hospitalID),
                                    nullptr);
}
