// Drawing a full 320 x 568 screen of 30 views with text at scale 2, and hit testing in a tree
// of 1,000 views.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace {

using namespace qvs;

// A list-like screen: ten rows, each a rounded card holding a title and a detail label.
std::shared_ptr<Window> listScreen() {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    window->setBackgroundColor(Color::whiteColor());
    for (int i = 0; i < 10; ++i) {
        // Cards start every 56 points and are 50 high, leaving gaps of 6. The last one runs from
        // 512 to 562, just inside the 568-point window.
        auto card = std::make_shared<View>(Rect{8, 8 + i * 56.0, 304, 50});
        card->setBackgroundColor(Color::rgba(0.96, 0.96, 0.96));
        card->layer().setCornerRadius(6);
        card->layer().setBorderWidth(0.5);
        card->layer().setBorderColor(Color::lightGrayColor());
        auto title = std::make_shared<Label>(Rect{10, 4, 284, 22});
        title->setText("第" + std::to_string(i + 1) + "篇变美日记：术后恢复 Day " + std::to_string(i));
        title->setFont(Font::boldSystemFont(15));
        auto detail = std::make_shared<Label>(Rect{10, 26, 284, 20});
        detail->setText("双眼皮 · 北京 · 3 comments · 128 likes");
        detail->setFont(Font::systemFont(12));
        detail->setTextColor(Color::grayColor());
        card->addSubview(title);
        card->addSubview(detail);
        window->addSubview(card);
    }
    window->makeKeyAndVisible();
    return window;
}

void BM_RenderScreen30Views(benchmark::State& state) {
    auto window = listScreen();
    for (auto _ : state) {
        // A new canvas per iteration puts its creation in the measured time and keeps earlier
        // drawings out of it. At scale 2 it covers 640 x 1136 pixels.
        Canvas canvas(window->bounds().size, 2);
        renderView(*window, canvas);
        benchmark::DoNotOptimize(canvas.target().get());
    }
}
BENCHMARK(BM_RenderScreen30Views)->Unit(benchmark::kMillisecond);

// Ten columns of ten rows of ten cells (plus containers): 1,111 views.
void BM_HitTest1000Views(benchmark::State& state) {
    auto window = std::make_shared<Window>(Rect{0, 0, 320, 568});
    for (int c = 0; c < 10; ++c) {
        // Columns 32 wide, rows 56.8 high and cells 5.68 high tile the window without gaps, so
        // points inside it land on a cell at the deepest level. Frames are relative to the parent,
        // which is why rows and cells start again from 0.
        auto column = std::make_shared<View>(Rect{c * 32.0, 0, 32, 568});
        for (int r = 0; r < 10; ++r) {
            auto row = std::make_shared<View>(Rect{0, r * 56.8, 32, 56.8});
            for (int k = 0; k < 10; ++k) row->addSubview(std::make_shared<View>(Rect{0, k * 5.68, 32, 5.68}));
            column->addSubview(row);
        }
        window->addSubview(column);
    }
    window->makeKeyAndVisible();
    // The fixed seed gives each run the same sequence of points.
    unsigned seed = 7;
    for (auto _ : state) {
        // Unsigned arithmetic wraps, so the overflow here is well defined.
        seed = seed * 1103515245u + 12345u;
        // The remainders keep x in 0 to 319 and y in 0 to 567, inside the window. The shift takes
        // y from higher bits, as the low bits of such a generator repeat soonest. The first seed,
        // 3429651764, gives the point (244, 114): column 7, row 2, cell 0.
        Point p{double(seed % 320), double((seed >> 9) % 568)};
        benchmark::DoNotOptimize(window->hitTest(p, nullptr));
    }
}
BENCHMARK(BM_HitTest1000Views);

}  // namespace

BENCHMARK_MAIN();
