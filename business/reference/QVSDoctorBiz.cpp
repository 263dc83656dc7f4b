/*
 * Answers doctor look-ups from the local table and can replace that table with the server's list.
 * Look-ups go to the doctor service and come back as beans. A refresh sends the request, then
 * flattens the hospital groups of the reply into one row per doctor inside a single transaction.
 */
#include "business/reference/QVSDoctorBiz.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanConverter.h"
#include "basicframework/QVSDBFramework/QVSDoctorService.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSDoctorRequest.h"
#include "business/reference/QVSReferenceSync.h"
#include "business/user/QVSReplyValue.h"
#include "platform/foundation/LooseRead.h"

using nlohmann::json;

QVSDoctorBiz& QVSDoctorBiz::shareInstance()
{
    static QVSDoctorBiz* instance = new QVSDoctorBiz;  // lives until the process ends
    return *instance;
}

QVSDoctorBiz::Doctors QVSDoctorBiz::getDoctorLikeName(const std::string& text, long hospitalID)
{
    // The service does the matching; this step only turns its rows into typed beans.
    return beansOfClass<QVSDoctorBean>(QVSDoctorService::shareInstance().getDoctorByName(text, hospitalID));
}

QVSDoctorBiz::Doctors QVSDoctorBiz::getDoctorByHospitalID(long hospitalID)
{
    return beansOfClass<QVSDoctorBean>(QVSDoctorService::shareInstance().getDoctorByHospitalID(hospitalID));
}

QVSDoctorBiz::Doctors QVSDoctorBiz::getDoctorLikeName(const std::string& text)
{
    return beansOfClass<QVSDoctorBean>(QVSDoctorService::shareInstance().getDoctorByName(text));
}

void QVSDoctorBiz::checkDoctorUpdate()
{
    // Captures nothing, so it can outlive this call and run when the reply arrives. Its result
    // tells whether the new table was written.
    auto replaceTable = [](const json& groups) {
        auto& service = QVSDoctorService::shareInstance();
        // All or nothing: readers never see a half-written table, and a failed insert keeps the old one.
        return service.inTransaction([&] {
            // Old rows go first, within the same transaction, so doctors missing from the new list
            // disappear.
            if (!service.deleteDoctors())
                return false;
            for (const auto& group : groups) {
                if (!group.is_object())
                    continue;
                // A group without a "doctors" array adds no rows but does not fail the refresh;
                // the other groups are still stored.
                auto doctors = group.find("doctors");
                if (doctors == group.end() || !doctors->is_array())
                    continue;
                // Looked up once per group, as it applies to all of the group's doctors.
                auto hospitalId = group.find("hospitalId");
                for (const auto& record : *doctors) {
                    if (!record.is_object())
                        continue;
                    auto doctor = QVSBeanConverter::convertDictonary2Bean<QVSDoctorBean>(record);
                    if (!doctor)
                        continue;
                    // What the pickers show of them, kept as a reply's texts are.
                    for (auto* text : {&doctor->doctorName, &doctor->_title, &doctor->_hospitalName})
                        if (*text)
                            **text = QVSReplyValue::keptText(**text, QVSReplyValue::TextLength::Short);
                    // The group's hospital, whatever the record said.
                    doctor->hospitalId.reset();
                    // With group hospital 12, a record saying 5 is stored under 12. If the group
                    // has no id, or a null one, the doctor is stored without a hospital rather
                    // than with the record's.
                    if (hospitalId != group.end() && !hospitalId->is_null())
                        doctor->hospitalId = qvs::looseInteger(*hospitalId);
                    // Unlike a malformed record, which is skipped, a negative result here abandons
                    // the whole replacement.
                    if (service.addDoctor(*doctor) < 0)
                        return false;
                }
            }
            return true;
        });
    };
    // The parameters are null because the request ignores them. The reply handler gets the same
    // sign key that the request reads, so both refer to one stored version.
    QVSDoctorRequest().requestDoctors(nullptr, QVSReferenceTableReply(replaceTable, QVSDoctorSign), ignoredFailure());
}
