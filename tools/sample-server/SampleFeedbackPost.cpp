/*
 * Stores one community post under a fixed id with a single parameterised insert; when the id is
 * taken, the existing row stays untouched.
 */
#include "tools/sample-server/SampleFeedbackPost.h"

#include <string>

#include "tools/sample-server/SampleStatement.h"

namespace qvs::sample {

void SampleFeedbackPost::add(SampleDatabase& db, long long author, long long time) {
    // ?5 fills both createTime and commentTime, so the new post's last-comment time starts as its
    // own.
    SampleStatement(db,
                    "INSERT OR IGNORE INTO articles (aid, kind, userid, gid, title, content, photoes, createTime, "
                    "commentTime, day, pain, viewNum, hightlight, istop) VALUES (?1, 1, ?2, 0, ?3, ?4, '[]', ?5, ?5, "
                    "0, 0, 0, 0, 0)")
        .with(kAid, author, std::string(kTitle),
              std::string("用着哪里不顺手、还想要什么功能，都可以在这里留言告诉我们，每一条我们都会认真看。"), time)
        .run();
}

}  // namespace qvs::sample
