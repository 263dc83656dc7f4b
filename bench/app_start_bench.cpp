// The app's start on the headless host: from the launch call to the first frame drawn (the
// splash over the loaded tabs). Goal: under 100 ms of CPU time. One launch before the measure makes the
// process-wide services and loads the fonts, as a process does once.

#include <benchmark/benchmark.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "UI/frame/QVSAppDelegate.h"
#include "bench/BenchGoals.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TempSandbox.h"

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
    qvs::test::TempSandbox sandbox;
    // Nothing listens there: the launch's requests fail at once and stay out of the measure.
    qvs::Settings::shared().set("apiHost", "http://127.0.0.1:9");
    qvs::Settings::shared().set("picHost", "http://127.0.0.1:9");
    qvs::RunLoop::main().useManualClock(0);
    auto& app = qvs::Application::shared();
    auto launch = [&app] {
        auto delegate = std::make_shared<QVSAppDelegate>();
        app.setDelegate(delegate);
        app.finishLaunching(nlohmann::json::object());
        qvs::HeadlessHost host(delegate->window);
        auto frame = host.render();
        benchmark::DoNotOptimize(frame.get());
    };
    auto end = [&app] {
        qvs::RunLoop::main().advance(10);
        app.resetForTesting();
    };
    launch();
    end();
    qvs::bench::GoalClock clock;
    for (auto _ : state) {
        clock.start();
        launch();
        clock.stop();
        state.PauseTiming();
        end();
        state.ResumeTiming();
    }
    qvs::bench::holdTimeToGoal(state, "start_ms", clock, 100);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
