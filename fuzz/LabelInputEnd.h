#pragma once
// How the rich label's fuzz programs end an input: what the label left for the run loop runs, as
// on screen, then the text caches are emptied, so that each input frees what it allocates (the
// leak check after an input that keeps memory scans the whole heap and would dominate the run).

#include "UI/basicUI/VexLabelImageSizes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/ShapedText.h"
#include "platform/graphics/TextLayout.h"

namespace qvs::fuzz {

inline void endLabelInput() {
    RunLoop::main().runUntilIdle();
    Framesetter::clearCache();
    text::ShapedText::clearCache();
    TextLayout::clearCache();
    VexLabelImageSizes::shared().resetForTesting();
}

}  // namespace qvs::fuzz
