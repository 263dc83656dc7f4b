/*
 * Answers one paged path with rows computed from their index, so the same page number gives the
 * same rows each time.
 */
#include "tools/sample-server/ListRoutes.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleCall.h"
#include "tools/sample-server/SampleRouter.h"

namespace qvs::sample {

void ListRoutes::install(SampleRouter& router) {
    router.get(R"(/api/sample/rows/([^/]+))", [](SampleCall& call) {
        const int page = call.pathPage(1);
        const long long first = static_cast<long long>(page - 1) * kRowsPerPage;
        // Page 50 covers n from 980 to 999 and ends the list; page 51 starts at 1000, so the loop
        // adds nothing and hasNext is false.
        const long long end = std::min<long long>(first + kRowsPerPage, kRowCount);
        nlohmann::json rows = nlohmann::json::array();
        for (long long n = first; n < end; ++n)
            rows.push_back({{"id", n + 1}, {"title", "第" + std::to_string(n + 1) + "行"}, {"lines", 1 + n % 3}});
        return nlohmann::json{{"listData", std::move(rows)}, {"hasNext", end < kRowCount}};
    });
}

}  // namespace qvs::sample
