#pragma once
// The app's "给Quvessa提意见" row opens one ordinary community post by a fixed id: the sample
// holds that post, so the row leads somewhere, and users' suggestions gather as its floors.

namespace qvs::sample {

class SampleDatabase;

class SampleFeedbackPost {
public:
    static constexpr long long kAid = 31001;
    static constexpr const char* kTitle = "给Quvessa提意见";

    // Adds the post by `author`, written at `time`, unless an entry already has its id.
    static void add(SampleDatabase& db, long long author, long long time);
};

}  // namespace qvs::sample
