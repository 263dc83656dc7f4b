// The frames of a push with the default animation on the headless host: each frame moves the
// manual clock by 1/60 s and draws the 320 x 568 window at scale 2 with both screens on it
// (the covered one shrinking under its mask), which is the main thread's work per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

namespace {

using namespace qvs;

constexpr double kFrame = 1.0 / 60;

// A screen like a list: its bar and ten cards of two lines each.
class CardScreen : public QVSBasicViewController {
public:
    explicit CardScreen(std::string title) { naviTitle = std::move(title); }
    void viewDidLoad() override {
        QVSBasicViewController::viewDidLoad();
        view()->setBackgroundColor(Color::whiteColor());
        for (int i = 0; i < 10; ++i) {
            auto card = std::make_shared<View>(Rect{8, 74 + i * 50.0, 304, 44});
            card->setBackgroundColor(Color::rgba(0.96, 0.96, 0.96));
            card->layer().setCornerRadius(6);
            auto title = std::make_shared<Label>(Rect{10, 4, 284, 20});
            title->setText("第" + std::to_string(i + 1) + "篇变美日记：术后恢复第" + std::to_string(i) + "天");
            title->setFont(Font::boldSystemFont(15));
            auto detail = std::make_shared<Label>(Rect{10, 24, 284, 16});
            detail->setText("双眼皮 · 北京 · 3 评论 · 128 喜欢");
            detail->setFont(Font::systemFont(12));
            card->addSubview(title);
            card->addSubview(detail);
            view()->addSubview(card);
        }
        addNavigationBar();
    }
};

void BM_PushAnimationFrame(benchmark::State& state) {
    RunLoop::main().useManualClock(0);
    {
        HeadlessHost host;
        auto nav = std::make_shared<QVSNavigationController>(std::make_shared<CardScreen>("首页"));
        host.setRootViewController(nav);
        host.settle();
        host.render();
        int frame = 0;
        for (auto _ : state) {
            if (frame == 0) {
                state.PauseTiming();
                nav->pop2RootViewControllerAnimated(false);
                nav->pushViewController(std::make_shared<CardScreen>("日记"), true);
                state.ResumeTiming();
            }
            host.advance(kFrame);
            benchmark::DoNotOptimize(host.render());
            frame = (frame + 1) % 31;  // 0.5 s at 60 frames a second, and the frame that ends it
        }
        nav->pop2RootViewControllerAnimated(false);
        host.advance(1);
    }
    RunLoop::main().setClock(std::make_shared<SteadyClock>());
}
BENCHMARK(BM_PushAnimationFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
