#pragma once
// What a doctor row tells its owner: an operation item the doctor is good at was tapped (its id,
// and its name as the link carried it; 0 and "" for a link of another shape).

#include <string>

class QVSPersonPageDoctorViewDelegate {
public:
    virtual ~QVSPersonPageDoctorViewDelegate() = default;
    virtual void QVSPersonPageDoctorViewClickItem(long long itemId, const std::string& itemName) = 0;
};
