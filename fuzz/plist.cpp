// Property lists (XML and binary) as the package's configuration files are read.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = qvs::parsePropertyList(qvs::fuzz::text(data, size));
    if (value)
        (void)value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
