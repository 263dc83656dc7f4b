#pragma once
// The looping picture sequences of the list decorations (pull header, load-more row, loading
// box): frames are package pictures numbered into a name pattern, played by an image view for
// as long as the view shows them.

#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace qvs {
class ImageView;
}

namespace FrameAnimation {

// The pictures `format` names with the numbers first..last ("luna_%d.png"); a missing picture
// is left out rather than shown as a hole.
std::vector<qvs::ImagePtr> namedFrames(const char* format, int first, int last);

// Gives the view the frames, one cycle of `cycleSeconds`, repeating while it runs (the repeat
// count is the whole seconds since 1970, which never runs out in practice).
void setUp(qvs::ImageView& view, std::vector<qvs::ImagePtr> frames, double cycleSeconds);

// Starts (shows) or stops (hides) the sequence; starting a running one leaves it running.
void play(qvs::ImageView& view, bool on);

}  // namespace FrameAnimation
