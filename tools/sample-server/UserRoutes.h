#pragma once
// Account paths: login (phone or social account), SMS codes, registration, password reset,
// profile completion and updates, person pages, the signed-in user's lists, likes, reports, shares.

namespace qvs::sample {

class SampleRouter;

class UserRoutes {
public:
    static void install(SampleRouter& router);
};

}  // namespace qvs::sample
