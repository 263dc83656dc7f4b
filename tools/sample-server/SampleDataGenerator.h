#pragma once
// Makes the sample server's database: the schema, then the same Chinese sample data on every
// run (a fixed seed): users, doctors and hospitals of the packaged tables, diaries with their
// day records, posts with floors and sub-comments, likes, messages, the home feed and banner.

#include <memory>
#include <optional>
#include <string>

namespace qvs::sample {

class SampleDatabase;

class SampleDataGenerator {
public:
    // The password of every sample account, as typed.
    static constexpr const char* kSamplePassword = "123456";
    // The largest sample, in percent of the full one: benchmarks that page through more than
    // its 300 diaries ask for a larger one.
    static constexpr int kMaxScalePercent = 400;

    SampleDataGenerator(SampleDatabase& db, std::string resourcesDir, int scalePercent);
    ~SampleDataGenerator();

    static void createSchema(SampleDatabase& db);
    // Whether the database already holds the sample (the schema is there and filled).
    static bool isFilled(SampleDatabase& db);
    void generate();

    // The newest record of a series (of all series when none is given), public and any, which
    // the diary lists are sorted by; after every write to a series' records.
    static void refreshSeriesLatest(SampleDatabase& db, std::optional<long long> gid);

    // The phone number of the n-th ordinary sample user (from 0).
    static std::string samplePhone(int n);

private:
    void loadReferenceTables();
    void loadItems();
    void loadProvinces();
    void makeUsers();
    void makeDiaries();
    void makePosts();
    void makeLikesAndMessages();
    void makeFeed();

    unsigned next();
    int below(int bound) { return bound <= 0 ? 0 : static_cast<int>(next() % static_cast<unsigned>(bound)); }
    std::string picturesJson(int count, bool allowOrientation);
    std::string paragraph(int sentences);

    SampleDatabase& db_;
    std::string resourcesDir_;
    int scale_;
    unsigned state_ = 20150601u;
    struct Data;
    std::unique_ptr<Data> data_;
};

}  // namespace qvs::sample
