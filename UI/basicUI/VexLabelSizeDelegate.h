#pragma once
// Told when a rich label with pictures finds its text markedly taller or shorter than before.

#include "platform/graphics/Geometry.h"

class VexRichLabel;

class VexLabelSizeDelegate {
public:
    virtual ~VexLabelSizeDelegate() = default;
    virtual void vexLabelDidChangedSize(VexRichLabel& label, qvs::Size size) {}
};
