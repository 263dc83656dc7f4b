#pragma once
// Makes the sample server's database: the schema, then the same Chinese sample data on every
// run (a fixed seed): users, doctors and hospitals of the packaged tables, diaries with their
// day records, posts with floors and sub-comments, likes, messages, the home feed and banner.
// Everything is dated back from the day the data is made, so it reads like a live community:
// operations in the last months, records on the days after them, comments after what they
// answer, all before that day and at waking hours (local time).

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

    // Waking hours of the sample's times of day, in seconds from local midnight.
    static constexpr long long kWakingFrom = 7 * 3600;
    static constexpr long long kWakingUntil = 23 * 3600;

    // `today`: any moment of the day the sample is dated from (seconds since 1970).
    SampleDataGenerator(SampleDatabase& db, std::string resourcesDir, int scalePercent, long long today);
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

    // A record's title as the app composes it: the series' item names (its top item when it
    // has none) and the day counted from 1 on the operation day, "双眼皮,开眼角第3天".
    static std::string recordTitle(const std::string& itemsJson, const std::string& topItemName, long long day);

    // Local midnight of the day that holds `moment`.
    static long long dayStart(long long moment);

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
    // A waking moment `dice` (0..range-1) picks on the day starting at `day`.
    static long long wakingTime(long long day, int dice, int range);
    // Local midnight `days` before the made day.
    long long daysBefore(long long days) const { return dayStart(today_ - days * 86400 + 43200); }
    // `moment` plus `seconds` of waking time: past the evening it carries on the next morning.
    static long long wakingAfter(long long moment, long long seconds);

    SampleDatabase& db_;
    std::string resourcesDir_;
    int scale_;
    long long today_;  // local midnight of the made day
    unsigned state_ = 20150601u;
    struct Data;
    std::unique_ptr<Data> data_;
};

}  // namespace qvs::sample
