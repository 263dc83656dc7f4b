#pragma once
// Lists of the sample server: a fixed page size, pages from 1, "hasNext" while more remain.

#include <functional>

#include <nlohmann/json_fwd.hpp>

namespace qvs::sample {

class SampleStatement;

class SamplePaging {
public:
    static constexpr int kPageSize = 10;

    // `query` selects ids and ends in "LIMIT ?n OFFSET ?n+1", with `limitIndex` the n; it is
    // asked for one row beyond the page to tell whether more remain. Each id becomes `shape(id)`.
    static nlohmann::json page(SampleStatement& query, int limitIndex, int page,
                               const std::function<nlohmann::json(long long)>& shape);
};

}  // namespace qvs::sample
