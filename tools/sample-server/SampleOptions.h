#pragma once
// How one sample server runs: where it listens and keeps its data, and how badly it behaves.

#include <cstddef>
#include <string>
#include <vector>

namespace qvs::sample {

struct SampleOptions {
    int port = 0;                 // 0: a free port chosen at start
    std::string host = "127.0.0.1";
    std::string webHost;          // the name the pages are addressed by in texts and links; empty: host
    std::string dataFile;         // the SQLite file; made with the sample data when missing
    bool fresh = false;           // throw the file away and make it again
    std::string smsCode;          // when set, every SMS code is this one (tests)
    double slowSeconds = 0;       // delay before every reply
    double faultRate = 0;         // share of replies that fail (SampleFaults.h lists how)
    unsigned faultSeed = 7;       // the fault dice, so a failing run can be repeated
    unsigned faultKinds = ~0u;    // bit k-1 allows SampleFault kind k; the dice pick among those
    double faultDelaySeconds = 2; // the longest delay of a late reply
    std::size_t faultHugeBytes = 3 * 1024 * 1024;  // the size of a huge reply
    std::string resourcesDir;     // the app's package resources (settings, catalogues, tables)
    std::string settingsFile;     // extra settings over resources/settings.json (the keys)
    int sampleScale = 100;        // percent of the full sample (users, diaries, posts); tests use less,
                                  // benchmarks up to 400
    std::size_t maxUploadBytes = 8 * 1024 * 1024;
    bool hostile = false;         // hostile texts, deep replies and pictures (SampleHostile.h)
    std::string hostilePictures;  // one shape for every hostile picture (SampleHostilePictures.h); empty: mixed
    std::vector<std::string> hostileLists;  // the nested lists padded in every reply (SampleHostileNestedLists.h)
    std::string hostileTexts;     // one shape for every shown text (SampleHostileTexts.h); empty: mixed
    std::string hostilePad;       // the replies that gain a member nothing reads (SampleHostilePad.h); empty: none
    bool hostileStalls = false;   // three reads at a time stall (SampleHostileStalls.h)
    bool quiet = false;           // no request log (benchmarks)
    long long sampleToday = 0;    // a moment of the day a new sample is dated back from; 0: the clock's
                                  // when it is made (tests pin it)
};

// Defaults for the command line: the data file under the user's data folder.
std::string defaultDataFile();

}  // namespace qvs::sample
