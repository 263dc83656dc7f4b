#pragma once
// The doctor reference data: the look-ups behind the composer's doctor suggestions (by name
// within a hospital from a global queue, all doctors of a hospital on the main thread) and
// the refresh of the local table from the server, which nothing in the app starts.

#include <memory>
#include <string>
#include <vector>

#include "business/frame/QVSBasicBiz.h"

class QVSDoctorBean;

class QVSDoctorBiz : public QVSBasicBiz {
public:
    using Doctors = std::vector<std::shared_ptr<QVSDoctorBean>>;

    static QVSDoctorBiz& shareInstance();

    // Doctors of the hospital whose name contains the text, in the table's order.
    Doctors getDoctorLikeName(const std::string& text, long hospitalID);
    Doctors getDoctorByHospitalID(long hospitalID);
    // Doctors of any hospital whose name contains the text.
    Doctors getDoctorLikeName(const std::string& text);

    // Asks for the server's list and, when it is new, replaces the table with it: each group's
    // "hospitalId" goes to every doctor of its "doctors".
    void checkDoctorUpdate();

private:
    QVSDoctorBiz() = default;
};
