#pragma once
// The hospital table as the business layer sees it; forwards to QVSHosipitalDAO.

#include <cstdint>
#include <string>

#include "basicframework/QVSDBFramework/QVSBasicService.h"
#include "basicframework/QVSDBFramework/QVSDBHelperAstract.h"

class QVSHospitalService : public QVSBasicService {
public:
    static QVSHospitalService& shareInstance();

    bool createHospitalTable();
    std::int64_t addHospital(const QVSBean& hospital);
    bool deleteHospitals();
    // Hospitals whose name contains the text.
    QVSBeanList getHospitalByName(const std::string& text);

private:
    QVSHospitalService() = default;
};
