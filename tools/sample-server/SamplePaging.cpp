/*
 * Runs an id query for one page and shapes the ids into the list a reply carries.
 */
#include "tools/sample-server/SamplePaging.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleStatement.h"

namespace qvs::sample {

nlohmann::json SamplePaging::page(SampleStatement& query, int limitIndex, int page,
                                  const std::function<nlohmann::json(long long)>& shape) {
    // Page 3 binds LIMIT 11 and OFFSET 20.
    query.bind(limitIndex, kPageSize + 1).bind(limitIndex + 1, static_cast<long long>(page - 1) * kPageSize);
    std::vector<long long> ids;
    while (query.step()) ids.push_back(query.integer(0));
    // The eleventh id only proves that more remain; it is dropped here and opens the next page.
    const bool hasNext = ids.size() > static_cast<std::size_t>(kPageSize);
    if (hasNext) ids.pop_back();
    nlohmann::json list = nlohmann::json::array();
    for (long long id : ids) list.push_back(shape(id));
    return {{"listData", std::move(list)}, {"hasNext", hasNext}};
}

}  // namespace qvs::sample
