#pragma once
// Community paths: the three post lists, a user's posts, liked posts, a post page, floors
// (all, the author's, the page holding one comment), sub-comments, and the writes.

namespace qvs::sample {

class SampleRouter;

class CommunityRoutes {
public:
    static void install(SampleRouter& router);
};

}  // namespace qvs::sample
