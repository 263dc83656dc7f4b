/*
 * Finds hospitals by name in the local table and can replace that table from the server. Look-ups
 * return beans made from the service's rows. A refresh passes a replacement closure to the reply
 * handler, which works on a flat list with one record per hospital.
 */
#include "business/reference/QVSHospitalBiz.h"

#include <nlohmann/json.hpp>

#include "basicframework/QVSBeanConverter.h"
#include "basicframework/QVSDBFramework/QVSHospitalService.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/reference/QVSHospitalRequest.h"
#include "business/reference/QVSReferenceSync.h"
#include "business/user/QVSReplyValue.h"

QVSHospitalBiz& QVSHospitalBiz::shareInstance()
{
    static QVSHospitalBiz* instance = new QVSHospitalBiz;  // lives until the process ends
    return *instance;
}

QVSHospitalBiz::Hospitals QVSHospitalBiz::getHospitalLikeName(const std::string& text)
{
    return beansOfClass<QVSHospitalBean>(QVSHospitalService::shareInstance().getHospitalByName(text));
}

void QVSHospitalBiz::checkHospitalUpdate()
{
    auto replaceTable = [](const nlohmann::json& hospitals) {
        auto& service = QVSHospitalService::shareInstance();
        // All or nothing: readers never see a half-written table, and a failed insert keeps the old one.
        return service.inTransaction([&] {
            // Clearing and refilling share one transaction, so returning false at any point gives
            // up the deletion as well.
            if (!service.deleteHospitals())
                return false;
            for (const auto& record : hospitals) {
                // Entries that are not objects are skipped, so one odd entry does not cost the
                // rest of the list.
                if (!record.is_object())
                    continue;
                auto hospital = QVSBeanConverter::convertDictonary2Bean<QVSHospitalBean>(record);
                // What the pickers show of it, kept as a reply's texts are.
                if (hospital && hospital->hospitalName)
                    hospital->hospitalName =
                        QVSReplyValue::keptText(*hospital->hospitalName, QVSReplyValue::TextLength::Short);
                // A record that gives no bean is passed over, whereas a negative insert result
                // cancels the whole replacement.
                if (hospital && service.addHospital(*hospital) < 0)
                    return false;
            }
            return true;
        });
    };
    // Request and reply handler share the key QVSHospitalSign, and a failed request leaves the
    // table as it was.
    QVSHospitalRequest().requestHospitals(nullptr, QVSReferenceTableReply(replaceTable, QVSHospitalSign),
                                          ignoredFailure());
}
