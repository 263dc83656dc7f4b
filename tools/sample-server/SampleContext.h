#pragma once
// What every route of the sample server reaches: the data, the accounts, the pictures, the
// options and the server's own address (pictures and pages are addressed absolutely).

#include <functional>
#include <string>

#include "tools/sample-server/SampleOptions.h"

namespace qvs::sample {

class SampleAccounts;
class SampleDatabase;
class SamplePictures;

struct SampleContext {
    SampleDatabase& db;
    SampleAccounts& accounts;
    SamplePictures& pictures;
    SampleOptions options;
    std::string baseURL;  // "http://127.0.0.1:PORT"
    std::string webURL;   // the pages' address: baseURL, or the web host's name on the same port
    std::function<void(const std::string&)> log;
};

}  // namespace qvs::sample
