// The tour's checks themselves: the loading probe sees each way a screen shows that it waits
// and nothing hidden, the cache audit reads good files back, sets unusable ones aside and
// reports torn or corrupt ones, and a frame whose drawing Cairo failed on fails the tour.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSPageLoadingView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/basicUI/QVSTableViewRefreshHeader.h"
#include "app/CacheAudit.h"
#include "app/HeadlessTour.h"
#include "app/LoadingProbe.h"
#include "app/TourFigures.h"
#include "basicframework/QVSDBFramework/QVSDiscussService.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSLiveService.h"
#include "basicframework/QVSDBFramework/QVSSQLiteConnection.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/PoisoningView.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

using nlohmann::json;

class LoadingProbeTest : public UiTest {};

// Each case's view is placed alone in a fresh root, so the count the probe returns can come from
// nothing but that view. The table compares only the number of indicators found, not which view
// was reported.
TEST_F(LoadingProbeTest, SeesEachWaitingIndicatorAndNothingHidden) {
    struct Case {
        const char* name;
        // A factory rather than a finished view, so a view is built only when its case runs and
        // lives no longer than that case's root.
        std::function<std::shared_ptr<View>()> make;
        std::size_t found;
    };
    auto wheel = [](bool spinning) {
        auto view = std::make_shared<ActivityIndicatorView>();
        if (spinning) view->startAnimating();
        return view;
    };
    auto label = [](const char* text) {
        auto view = std::make_shared<Label>(Rect{0, 0, 100, 20});
        view->setText(text);
        return view;
    };
    // Several factories capture wheel and label by reference. That holds because those lambdas and
    // this table share the test's scope and the loop runs inside it.
    const Case cases[] = {
        {"a spinning wheel", [&] { return wheel(true); }, 1},
        {"a stopped wheel", [&] { return wheel(false); }, 0},
        {"a spinning wheel in a hidden box",
         [&] {
             // The wheel itself spins and isn't hidden; only its parent is. Zero is found only if
             // the probe takes the state of the views above into account.
             auto box = std::make_shared<View>(Rect{0, 0, 50, 50});
             box->addSubview(wheel(true));
             box->setHidden(true);
             return box;
         },
         0},
        {"the page loading box",
         [] {
             auto box = std::make_shared<QVSPageLoadingView>(Rect{0, 0, 178, 135});
             box->showLoadingView();
             return box;
         },
         1},
        {"the page loading box dismissed",
         [] {
             // Shown first and then dismissed, so the zero proves that dismissing takes the
             // indicator away, not merely that a new box starts without one.
             auto box = std::make_shared<QVSPageLoadingView>(Rect{0, 0, 178, 135});
             box->showLoadingView();
             box->dismissLoadingView();
             return box;
         },
         0},
        {"a list refreshing",
         [] {
             // The frame spans y -70 to 0, wholly above the root's top edge, where a pull-down
             // header sits. It must still count, so the probe can't drop views for lying outside
             // the root's bounds.
             auto header = std::make_shared<QVSTableViewRefreshHeader>(Rect{0, -70, 320, 70});
             header->isRefreshing = true;
             return header;
         },
         1},
        {"a list loading its next page",
         [] {
             auto row = std::make_shared<QVSTableViewMoreCell>();
             row->isLoading = true;
             return row;
         },
         1},
        {"a list with a next page, not loading it", [] { return std::make_shared<QVSTableViewMoreCell>(); }, 0},
        {"a waiting text", [&] { return label("加载中..."); }, 1},
        {"a waiting text faded out",
         [&] {
             auto view = label("正在加载...");
             view->setAlpha(0);
             return view;
         },
         0},
        {"another text", [&] { return label("已到达底部 :)"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
        root->addSubview(c.make());
        EXPECT_EQ(visibleLoadingIndicators(*root).size(), c.found);
    }
}

class TourFrameCheckTest : public UiTest {
protected:
    TempSandbox sandbox;
};

// The first shot draws while the view spoils its drawing, the second after it has recovered.
// Failures add up over the tour, so a clean second frame shows as a count that stays at one, not
// as an empty list.
TEST_F(TourFrameCheckTest, AFrameCairoFailedOnFailsTheTourAndTheNextCleanOneDoesNot) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    auto poison = std::make_shared<PoisoningView>(Rect{0, 100, 320, 100});
    window->addSubview(poison);
    std::filesystem::create_directories(sandbox.root() / "tour");
    HeadlessTour tour(window, sandbox.root() / "tour");
    tour.shoot("poisoned");
    // An ASSERT, because the next line reads the first entry and must not run on an empty list.
    ASSERT_EQ(tour.failures().size(), 1u);
    EXPECT_NE(tour.failures()[0].find("poisoned: drawing the frame failed"), std::string::npos) << tour.failures()[0];
    // The view draws cleanly from now on, and so does every frame.
    poison->setNeedsDisplay();
    tour.shoot("clean");
    // Two draws prove that the second shot really ran the view's drawing again. Otherwise the
    // unchanged failure count could just mean that the view was skipped.
    EXPECT_EQ(poison->draws(), 2);
    EXPECT_EQ(tour.failures().size(), 1u);
    // The failed frame counts as a picture too: one poisoned and one clean make two.
    EXPECT_EQ(tour.pictures().size(), 2u);
}

class CacheAuditTest : public UiTest {
protected:
    // Binary mode keeps the bytes exactly as given, which matters for the picture and database
    // contents. The temporary stream closes at the end of its statement, so the file is complete
    // before the audit reads it.
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // EXPECT is used because a gtest ASSERT can't stand in a function that returns a value. A
    // cache without a folder is recorded as a failure and the function still returns a path.
    static std::filesystem::path listFile(const QVSJsonListCache& cache, const char* name) {
        auto folder = cache.folder();
        EXPECT_TRUE(folder);
        return std::filesystem::path(folder.value_or("")) / name;
    }
    // Matches by prefix, so an entry may carry more text after the path. In return, no file a test
    // writes may have a path that begins with another's, or one entry would answer for both.
    static bool listed(const std::vector<std::string>& files, const std::filesystem::path& file) {
        for (const auto& entry : files)
            if (entry.starts_with(file.string())) return true;
        return false;
    }
    TempSandbox sandbox;
};

TEST_F(CacheAuditTest, GoodFilesReadBackUnusableOnesAreSetAsideAndTornOnesReported) {
    const json list = {{"code", 0}, {"obj", {{"listData", json::array({{{"aid", 1}, {"title", "双眼皮"}}})}}}};
    const auto live = listFile(QVSLiveService::listCache(), "live.json");
    const auto all = listFile(QVSDiscussService::listCache(), "discussall.json");
    const auto refused = listFile(QVSDiscussService::listCache(), "discussnew.json");
    const auto torn = listFile(QVSDiscussService::listCache(), "discussgood.json");
    write(live, list.dump());
    write(all, list.dump());
    // Whole, parseable JSON, but with a code other than 0 and no list. It belongs among the
    // ignored files, unlike the torn one below.
    write(refused, json{{"code", 3}, {"obj", nullptr}, {"message", "no"}}.dump());
    // Twenty characters leave {"code":0,"obj":{"li, which breaks off inside a key. The start looks
    // like a good reply, so the damage shows only when the whole text is parsed.
    write(torn, list.dump().substr(0, 20));

    const auto pictures = ImageCache::shared().diskFolder();
    std::ifstream photo(testDataPath("exif-orientation/Landscape_1.jpg"), std::ios::binary);
    // The stream buffer iterator copies the raw bytes; formatted reading would skip those that
    // look like white space. Neither this file nor the bad one has an extension, so the content
    // has to tell them apart.
    write(pictures / "good", std::string(std::istreambuf_iterator<char>(photo), {}));
    write(pictures / "bad", "<html>502</html>");

    const auto prefs = Sandbox::shared().libraryPreferences();
    write(prefs / "some.domain.json", R"({"a": 1})");
    write(prefs / "torn.domain.json", R"({"a": )");

    const auto goodDb = Sandbox::shared().library() / "good.db";
    {
        // The inner block destroys the connection before the audit looks at the file. Creating a
        // table matters as well, since SQLite writes nothing to a new database until something is
        // stored.
        QVSSQLiteConnection db(goodDb.string());
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE t (a INTEGER)", nullptr));
    }
    const auto badDb = Sandbox::shared().library() / "bad.db";
    // The 15 characters and the zero byte form SQLite's 16-byte file signature, with junk after
    // it, so a check of the signature alone would accept this file. The zero is added separately
    // because a string built from a literal ends at the first one.
    write(badDb, std::string("SQLite format 3") + '\0' + std::string(4096, 'x'));

    const CacheAuditReport report = auditCaches();
    // Good files must be absent from the problems as well as present among those read, so a file
    // put in both lists fails here. The loop over the damaged files makes the opposite check.
    for (const auto& file : {live, all, pictures / "good", prefs / "some.domain.json", goodDb}) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(listed(report.read, file));
        EXPECT_FALSE(listed(report.problems, file));
    }
    EXPECT_TRUE(listed(report.ignored, refused));
    for (const auto& file : {torn, pictures / "bad", prefs / "torn.domain.json", badDb}) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(listed(report.problems, file));
        EXPECT_FALSE(listed(report.read, file));
    }
}

TEST_F(CacheAuditTest, AnEmptySandboxHasNothingToReport) {
    const CacheAuditReport report = auditCaches();
    EXPECT_TRUE(report.problems.empty());
    EXPECT_TRUE(report.ignored.empty());
}

TEST(TourFiguresTest, EachFigurePastItsGoalIsOneProblemNamingIt) {
    // With a goal of 250 ms and a margin of 1.5, a step is a problem above 250 ms but fails the
    // tour only above 250 x 1.5 = 375 ms. Memory has no margin.
    const TourFigureLimits limits{250, std::size_t(250) << 20, 1.5};
    struct Case {
        const char* name;
        std::vector<HeadlessTour::SceneFigure> scenes;
        std::size_t peak;
        std::vector<std::string> problems;
        bool fails = false;  // past a step's margin (half again) or past the memory
    };
    const std::size_t mb = 1 << 20;
    // The limits themselves still pass: 250 ms and 250 MB give no problem, and 375 ms is a problem
    // but no failure. In a scene with two numbers the first, CPU time, is the one judged, so 120
    // passes beside 900.
    const Case cases[] = {
        {"within the goals", {{"frame", 40}, {"post page", 250}}, 250 * mb, {}},
        {"one slow scene",
         {{"frame", 40}, {"post page", 412.4}, {"mine", 3}},
         100 * mb,
         {"step of 412 ms in the scene \"post page\" (goal 250 ms)"},
         true},
        {"a step within the margin", {{"home", 375}}, 100 * mb, {"step of 375 ms in the scene \"home\" (goal 250 ms)"}},
        {"a step a busy machine kept waiting (CPU time within, real time past)", {{"home", 120, 900}}, 100 * mb, {}},
        {"too much memory", {{"frame", 40}}, 251 * mb, {"peak resident memory 251 MB (goal 250 MB)"}, true},
        {"both",
         {{"frame", 900}, {"home", 300}},
         600 * mb,
         {"step of 900 ms in the scene \"frame\" (goal 250 ms)", "step of 300 ms in the scene \"home\" (goal 250 ms)",
          "peak resident memory 600 MB (goal 250 MB)"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared, so order and wording count: slow steps in scene order, then
        // memory, with milliseconds shown whole (412.4 becomes 412).
        EXPECT_EQ(tourFigureProblems(c.scenes, c.peak, limits), c.problems);
        EXPECT_EQ(tourFiguresFail(c.scenes, c.peak, limits), c.fails);
    }
    TourFigureLimits reportOnly = limits;
    // A margin of 0 switches step failures off. Taken as a plain factor it would put the limit at
    // 0 ms and fail the 900 ms step.
    reportOnly.stepMargin = 0;
    EXPECT_FALSE(tourFiguresFail({{"frame", 900}}, 100 * mb, reportOnly));
    EXPECT_GT(HeadlessTour::peakResidentBytes(), 0u);
}

}  // namespace
}  // namespace qvs::test
