// The reference catalogues (the operation-item tree, the doctor titles and hospital types) as
// the server sends them and as they are kept in the documents folder.
#include <string>

#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string json(qvs::fuzz::text(data, size));
    auto& biz = QVSProjectItemBiz::shareInstance();
    QVSProjectItemBiz::Items items;
    biz.changeProjectItemJson2Array(items, json);
    for (const auto& item : items)
        if (!item)
            __builtin_trap();
    QVSProjectItemBiz::Texts titles, types;
    biz.changeDoctorTitles(titles, json);
    biz.changeHospitalTypes(types, json);
    return 0;
}
