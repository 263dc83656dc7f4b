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
    // The table operations run by `work` form one transaction, committed when it answers true.
    bool inTransaction(const std::function<bool()>& work);
    // Hospitals whose name contains the text.
    QVSBeanList getHospitalByName(const std::string& text);

private:
    QVSHospitalService() = default;
};
