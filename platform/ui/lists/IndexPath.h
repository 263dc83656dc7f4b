#pragma once
// A row's place in a table: section, then row within it. Ordered by section, then row.

#include <compare>
#include <ostream>

namespace qvs {

struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath forRow(long row, long section) { return {section, row}; }
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
    friend bool operator==(const IndexPath&, const IndexPath&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const IndexPath& p) {
    return os << "[" << p.section << "," << p.row << "]";
}

}  // namespace qvs
