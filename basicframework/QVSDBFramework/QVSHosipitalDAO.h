#pragma once
// The hospital table: its fixed schema, inserts and the name look-up of the suggestions.

#include <cstdint>
#include <string>

#include "basicframework/QVSDBFramework/QVSBasicDAO.h"

class QVSHosipitalDAO : public QVSBasicDAO {
public:
    static constexpr const char* kTableName = "QVSHospitalBean";
    static constexpr const char* kCreateSQL =
        "CREATE TABLE if not exists QVSHospitalBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,hospitalId "
        "integer,hospitalName varchar,approve integer)";

    static QVSHosipitalDAO& shareInstance();

    bool createHospitalTable();
    // The new row id, or -1.
    std::int64_t addHospital(const QVSBean& hospital);
    bool deleteHospitals();
    // Hospitals whose name contains the text ("%" and "_" in it are LIKE wildcards).
    QVSBeanList selectHospitals(const std::string& text);

private:
    QVSHosipitalDAO() = default;
};
