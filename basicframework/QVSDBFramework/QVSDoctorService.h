#pragma once
// The doctor table as the business layer sees it; forwards to QVSDoctorDAO.

#include <cstdint>
#include <string>

#include "basicframework/QVSDBFramework/QVSBasicService.h"
#include "basicframework/QVSDBFramework/QVSDBHelperAstract.h"

class QVSDoctorService : public QVSBasicService {
public:
    static QVSDoctorService& shareInstance();

    bool createDoctorTable();
    std::int64_t addDoctor(const QVSBean& doctor);
    bool deleteDoctors();
    // The table operations run by `work` form one transaction, committed when it answers true.
    bool inTransaction(const std::function<bool()>& work);
    QVSBeanList getDoctorByName(const std::string& text);
    QVSBeanList getDoctorByName(const std::string& text, long hospitalID);
    QVSBeanList getDoctorByHospitalID(long hospitalID);

private:
    QVSDoctorService() = default;
};
