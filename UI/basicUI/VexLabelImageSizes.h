#pragma once
// The sizes rich labels give their pictures, by picture name, shared by every label of the
// process. Markup can name any number of pictures, so the table keeps a bounded number of
// names and forgets the oldest first. Main thread only.

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"

class VexLabelImageSizes {
public:
    static constexpr std::size_t kCapacity = 512;

    static VexLabelImageSizes& shared();

    std::optional<qvs::Size> sizeFor(const std::string& name) const;
    // Replaces any earlier entry of the name.
    void setSize(const std::string& name, qvs::Size size);
    std::size_t count() const { return sizes_.size(); }
    // For tests that need a table without earlier entries.
    void resetForTesting();

private:
    std::map<std::string, qvs::Size> sizes_;
    std::deque<std::string> order_;
};
