#pragma once
// The home feed and banner, the catalogue and reference-table checks, the version check, the
// picture host (upload and pictures) and the small web pages the app opens and shares.

namespace qvs::sample {

class SampleRouter;

class HomeRoutes {
public:
    static void install(SampleRouter& router);
};

}  // namespace qvs::sample
