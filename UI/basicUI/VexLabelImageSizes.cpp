/*
 * Keeps picture sizes in a map for lookup, beside a queue of the same names in order of arrival
 * that decides which goes next.
 */
#include "UI/basicUI/VexLabelImageSizes.h"


VexLabelImageSizes& VexLabelImageSizes::shared() {
    static VexLabelImageSizes table;
    return table;
}

std::optional<qvs::Size> VexLabelImageSizes::sizeFor(const std::string& name) const {
    auto it = sizes_.find(name);
    if (it == sizes_.end()) return std::nullopt;
    return it->second;
}

void VexLabelImageSizes::setSize(const std::string& name, qvs::Size size) {
    auto it = sizes_.find(name);
    if (it != sizes_.end()) {
        // The name keeps its place in the queue; queuing it again would list it twice.
        it->second = size;
        return;
    }
    if (sizes_.size() >= kCapacity && !order_.empty()) {
        sizes_.erase(order_.front());
        order_.pop_front();
    }
    sizes_.emplace(name, size);
    order_.push_back(name);
}

void VexLabelImageSizes::resetForTesting() {
    sizes_.clear();
    order_.clear();
}
