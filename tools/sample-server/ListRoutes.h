#pragma once
// A long plain list for trying the app's list screens: 1,000 numbered rows of one to three
// lines, 20 a page, "hasNext" while more remain. Nothing is stored; every page is made anew.

namespace qvs::sample {

class SampleRouter;

class ListRoutes {
public:
    static constexpr int kRowCount = 1000;
    static constexpr int kRowsPerPage = 20;

    static void install(SampleRouter& router);
};

}  // namespace qvs::sample
