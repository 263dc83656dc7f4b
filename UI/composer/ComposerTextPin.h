#pragma once
// Keeps a composer's text from jumping up while the user types past its box: once the text is
// taller than a threshold, the text view's vertical offset is pinned and only ever grows.

namespace qvs {
class TextView;
}

struct ComposerTextPin {
    // What falling back under the threshold does to the pinned values.
    enum class Under { Keep, Forget };

    double currentTextHeight_over = 0;  // the text height last seen above the threshold
    double currentTextOffset = 0;       // the offset to keep

    // After each change of the text: measures it at the view's width in the view's font.
    void follow(qvs::TextView& view, double threshold, Under under);
};
