#pragma once
// The most one piece of the community's content holds, in one place: the screens that write it
// and show it, and the reply parse that keeps no more of it (QVSServerEnvelope's table of
// lists), read the same numbers.

struct QVSContentLimits {
    // A record, a post and a comment are written with at most nine photos, and a floor or a post
    // shows nine.
    static constexpr long kMaxPhotos = 9;
    // The photos taken before the operation: the operation steps keep four.
    static constexpr long kMaxBeforePhotos = 4;
    // A floor shows the first five replies the server sends with it; its "more" row and count
    // come from its "commentNum", and the floor page pages through all of them.
    static constexpr long kMaxFloorReplies = 5;
};
