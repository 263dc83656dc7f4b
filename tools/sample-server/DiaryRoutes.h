#pragma once
// Diary paths: the record lists (all, by item, category, doctor, hospital, user, liked, own),
// series heads and records, record pages, related diaries, and the writes (open a series,
// publish a record, update the operation, switch a record private).

namespace qvs::sample {

class SampleRouter;

class DiaryRoutes {
public:
    static void install(SampleRouter& router);
};

}  // namespace qvs::sample
