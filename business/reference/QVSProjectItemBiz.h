#pragma once
// The two reference catalogues used offline: the operation-item tree (categories, items,
// sub-items) and the doctor titles with the hospital types. The package carries a copy of
// each; once per launch, after the copy in use is parsed, the app asks the server for a newer
// one (sending the sign of the copy it keeps, none when that copy no longer reads), and a newer
// reply is kept, as parsed, in the documents folder, where the readers prefer it from then on;
// it is written on the catalogues' reading thread, never on the main thread. The readers run
// synchronously and make new lists at every call, from the copy as the catalogues' reading
// thread parsed it (at launch and when a newer copy is stored; QVSKeptCatalogue.h), or as they
// parse it themselves when it changed since. A catalogue's lists keep what a screen shows of
// them, and a reply or copy past its budget is none (QVSServerEnvelope::parseBoundingLists).
// Every failure is silent.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "business/frame/QVSBasicBiz.h"

class QVSProjectItemBean;

// User-defaults keys: "1" once a downloaded copy was stored (absent counts as "0").
inline constexpr char QVSProjectItemVersionKey[] = "QVSProjectItemVersionKey";
inline constexpr char QVSDoctorHospitalTitleVersionKey[] = "QVSDoctorHospitalTitleVersionKey";

class QVSProjectItemBiz : public QVSBasicBiz {
public:
    using Items = std::vector<std::shared_ptr<QVSProjectItemBean>>;
    using Texts = std::vector<std::string>;

    static QVSProjectItemBiz& shareInstance();

    // Keeps a reply whose "code" is 0 and whose "obj" is a non-empty list of nodes; the sign
    // is not compared.
    void checkProjectItemUpdate();
    // Keeps a reply whose "code" is 0, whose "obj" is a dictionary (an empty one too; a null
    // one holds no lists and would empty both), and whose "sign" differs from the stored one
    // (a missing sign on either side counts as a change, as does one QVSKeptSign does not keep).
    void checkDoctorHospitalTitleUpdate();

    // New lists at every call: the downloaded copy when one was stored and it is whole, else
    // the packaged one.
    Items getProjectItems();  // the categories, each with its subtree
    Texts getDoctorTitles();
    Texts getHospitalTypes();

    // Parse a catalogue's text and append what it holds when its "code" is 0: one node per
    // element of a non-empty "obj" list; the texts of "obj"'s non-empty "doctorPosition" or
    // "hospitalType" list. Anything else appends nothing.
    Items& changeProjectItemJson2Array(Items& array, const std::string& json);
    void changeDoctorTitles(Texts& array, const std::string& json);
    void changeHospitalTypes(Texts& array, const std::string& json);

private:
    QVSProjectItemBiz() = default;
};
