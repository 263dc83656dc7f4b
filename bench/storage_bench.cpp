// A hospital-name suggestion (a "contains" search) over 50,000 hospitals beside 200,000
// doctors: through the app's layers (business service → storage service → DAO → helper →
// connection pool → SQLite → rows turned into beans), beside the same query run by SQLite
// itself in process and by the sqlite3 shell on the same file. The ratio of our layers to
// the shell's own CPU time per query is printed at the end.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "basicframework/QVSDBFramework/QVSDBHelper.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/reference/QVSHospitalBiz.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TempSandbox.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHospitals = 50000;
constexpr int kDoctors = 200000;

const char* const kCities[] = {"北京", "上海", "广州", "深圳", "杭州", "南京", "成都", "重庆", "武汉", "西安",
                               "天津", "苏州", "长沙", "郑州", "青岛", "沈阳", "大连", "厦门", "宁波", "济南",
                               "哈尔滨", "长春", "昆明", "福州", "合肥", "南昌", "南宁", "贵阳", "太原", "石家庄"};
const char* const kSyllables[] = {"华", "美", "丽", "康", "雅", "悦", "星", "艺", "瑞", "博", "仁", "和", "安"};
const char* const kKinds[] = {"整形美容医院", "医疗美容门诊部", "整形外科医院", "美容皮肤科医院", "医疗美容诊所",
                              "人民医院整形科", "中医院美容科", "妇幼保健院美容中心", "口腔医院颌面整形科", "美容医院"};
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                 "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
const char* const kGiven[] = {"建国", "丽华", "志强", "晓燕", "海涛", "静怡", "文博", "雪梅", "俊杰", "婷婷"};

template <class T, std::size_t N>
constexpr std::size_t count(T (&)[N])
{
    return N;
}

// 30 cities x 169 two-syllable names x 10 kinds: 50,700 distinct names, of which we keep 50,000.
std::string hospitalName(int i)
{
    std::size_t brand = static_cast<std::size_t>(i) / count(kCities);
    return std::string(kCities[i % count(kCities)]) + kSyllables[brand % 13] + kSyllables[(brand / 13) % 13] +
           kKinds[(brand / 169) % count(kKinds)];
}

// The reference tables, written straight through SQLite in one transaction.
void buildDatabase(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE if not exists QVSHospitalBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,hospitalId "
                 "integer,hospitalName varchar,approve integer);"
                 "CREATE TABLE if not exists QVSDoctorBean (_ID integer NOT NULL PRIMARY KEY UNIQUE,hospitalId "
                 "integer,doctorId integer,doctorName varchar,approve integer);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "insert into QVSHospitalBean (hospitalId,hospitalName,approve)values(?,?,?)", -1, &insert,
                       nullptr);
    for (int i = 0; i < kHospitals; ++i) {
        std::string name = hospitalName(i);
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 3, i % 7 != 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_prepare_v2(db, "insert into QVSDoctorBean (hospitalId,doctorId,doctorName,approve)values(?,?,?,?)", -1,
                       &insert, nullptr);
    for (int i = 0; i < kDoctors; ++i) {
        std::string name = std::string(kSurnames[i % count(kSurnames)]) + kGiven[(i / count(kSurnames)) % count(kGiven)];
        sqlite3_bind_int64(insert, 1, (i * 7919) % kHospitals + 1);
        sqlite3_bind_int64(insert, 2, 100000 + i);
        sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, i % 5 != 0);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// One database for the whole run, in a sandbox of its own.
struct Fixture {
    qvs::test::TempSandbox sandbox;
    qvs::test::TempDatabase database{sandbox.root(), false};
    Fixture()
    {
        buildDatabase(database.path());
        QVSDBHelper launch;  // registers the pool, as at launch
    }
    static Fixture& shared()
    {
        static Fixture* fixture = new Fixture;
        return *fixture;
    }
};

// Seconds per query of each way, for the ratio at the end.
std::map<std::string, double>& perQuery()
{
    static std::map<std::string, double> times;
    return times;
}

// The query terms: a brand that picks a few hundred rows, and a word most names hold.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// User and system time of the ended child processes (the shell and the sh that starts it).
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const std::vector<std::string>& terms() { static const std::vector<std::string> t = {"华美", "整形"}; return t; }

std::string likeQuery(const std::string& term)
{
    return "select * from QVSHospitalBean where hospitalName like '%" + term + "%';";
}

void BM_SuggestThroughOurLayers(benchmark::State& state)
{
    Fixture::shared();
    const std::string& term = terms()[static_cast<std::size_t>(state.range(0))];
    // One query first, untimed: the shell's figure is that of a query among others on an open
    // file too (its start-up run is taken off), not of a first one.
    std::size_t rows = QVSHospitalBiz::shareInstance().getHospitalLikeName(term).size();
    // CPU time rather than wall time: the comparison holds on a busy machine too. The query
    // runs on this thread.
    const double started = threadCpuSeconds();
    for (auto _ : state) {
        auto found = QVSHospitalBiz::shareInstance().getHospitalLikeName(term);
        rows = found.size();
        benchmark::DoNotOptimize(found);
    }
    double seconds = threadCpuSeconds() - started;
    perQuery()["layers " + term] = seconds / static_cast<double>(state.iterations());
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel(term);
}
BENCHMARK(BM_SuggestThroughOurLayers)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SuggestInProcessSQLite(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const std::string& term = terms()[static_cast<std::size_t>(state.range(0))];
    sqlite3* db = nullptr;
    sqlite3_open_v2(fixture.database.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "select * from QVSHospitalBean where hospitalName like ?", -1, &query, nullptr);
    std::string pattern = "%" + term + "%";
    std::size_t rows = 0;
    for (auto _ : state) {
        sqlite3_bind_text(query, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        rows = 0;
        while (sqlite3_step(query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(query, 2));
            ++rows;
        }
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel(term);
}
BENCHMARK(BM_SuggestInProcessSQLite)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU seconds the shell takes to run `queries` copies of the query on the file, output discarded.
double shellSeconds(const std::string& file, const std::string& term, int queries)
{
    fs::path script = fs::path(file).parent_path() / "bench.sql";
    {
        std::ofstream out(script);
        out << ".output /dev/null\n";
        for (int i = 0; i < queries; ++i)
            out << likeQuery(term) << "\n";
    }
    std::string command = "sqlite3 -readonly '" + file + "' < '" + script.string() + "'";
    const double started = childrenCpuSeconds();
    int status = std::system(command.c_str());
    return status == 0 ? childrenCpuSeconds() - started : -1;
}

// Per iteration: one shell run of kBatch queries, less a run that only starts the shell and
// opens the file, divided by kBatch: the shell's own time per query.
void BM_SuggestThroughSqliteShell(benchmark::State& state)
{
    constexpr int kBatch = 20;
    Fixture& fixture = Fixture::shared();
    const std::string& term = terms()[static_cast<std::size_t>(state.range(0))];
    if (std::system("sqlite3 -version > /dev/null 2>&1") != 0) {
        state.SkipWithError("the sqlite3 shell is not installed (scripts/setup installs it)");
        return;
    }
    double startup = 0;
    for (int i = 0; i < 3; ++i)
        startup += shellSeconds(fixture.database.path(), term, 0) / 3;
    double total = 0;
    for (auto _ : state) {
        double seconds = shellSeconds(fixture.database.path(), term, kBatch);
        if (seconds < 0) {
            state.SkipWithError("the sqlite3 shell failed");
            return;
        }
        double each = std::max(0.0, seconds - startup) / kBatch;
        total += each;
        state.SetIterationTime(each);
    }
    perQuery()["shell " + term] = total / static_cast<double>(state.iterations());
    state.SetLabel(term);
}
BENCHMARK(BM_SuggestThroughSqliteShell)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& term : terms()) {
        auto layers = perQuery().find("layers " + term);
        auto shell = perQuery().find("shell " + term);
        if (layers == perQuery().end() || shell == perQuery().end() || shell->second <= 0)
            continue;
        std::printf("\"%s\": our layers %.3f ms, sqlite3 shell %.3f ms of CPU per query: ratio %.2f\n", term.c_str(),
                    layers->second * 1e3, shell->second * 1e3, layers->second / shell->second);
    }
    return 0;
}
