#pragma once
// The hospital reference data: the name look-up behind the composer's hospital suggestions
// (synchronous, callable from any thread: the chooser runs it on a global queue) and the
// refresh of the local table from the server, which nothing in the app starts.

#include <memory>
#include <string>
#include <vector>

#include "business/frame/QVSBasicBiz.h"

class QVSHospitalBean;

class QVSHospitalBiz : public QVSBasicBiz {
public:
    using Hospitals = std::vector<std::shared_ptr<QVSHospitalBean>>;

    static QVSHospitalBiz& shareInstance();

    // Hospitals of the local table whose name contains the text, in the table's order.
    Hospitals getHospitalLikeName(const std::string& text);

    // Asks for the server's list and, when it is new, replaces the table with it.
    void checkHospitalUpdate();

private:
    QVSHospitalBiz() = default;
};
