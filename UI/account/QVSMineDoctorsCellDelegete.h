#pragma once
// What a row of a hospital's doctors list passes on to the list: a tapped operation item.

#include <string>

class QVSMineDoctorsCellDelegete {
public:
    virtual ~QVSMineDoctorsCellDelegete() = default;
    virtual void QVSMineDoctorsItemClick(long long itemId, const std::string& itemName) = 0;
};
