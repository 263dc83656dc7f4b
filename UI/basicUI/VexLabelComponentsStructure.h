#pragma once
// What the markup parse gives a rich label: the plain text and its components, with the links
// and the pictures listed again on their own, each list in reading order.

#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/VexLabelComponent.h"

struct VexLabelComponentsStructure {
    using ComponentList = std::vector<std::shared_ptr<VexLabelComponent>>;

    ComponentList components;
    ComponentList linkComponents;
    ComponentList imgComponents;
    std::string plainTextData;
};
