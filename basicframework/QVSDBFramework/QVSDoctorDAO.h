#pragma once
// The doctor table: its fixed schema, inserts and the look-ups of the suggestions by name and
// by hospital.

#include <cstdint>
#include <string>

#include "basicframework/QVSDBFramework/QVSBasicDAO.h"

class QVSDoctorDAO : public QVSBasicDAO {
public:
    static constexpr const char* kTableName = "QVSDoctorBean";
    static constexpr const char* kCreateSQL =
        "CREATE TABLE if not exists QVSDoctorBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,hospitalId "
        "integer,doctorId integer,doctorName varchar,approve integer)";

    static QVSDoctorDAO& shareInstance();

    bool createDoctorTable();
    std::int64_t addDoctor(const QVSBean& doctor);
    bool deleteDoctors();
    // Doctors whose name contains the text (a LIKE pattern).
    QVSBeanList selectDoctors(const std::string& text);
    // The same, of one hospital.
    QVSBeanList selectDoctors(const std::string& text, long hospitalID);
    QVSBeanList selectDoctorsByHospitalID(long hospitalID);

private:
    QVSDoctorDAO() = default;
};
