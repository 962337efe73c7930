// The three information pages in the HTML view.

#include "bench/WidgetsMain.h"
#include "platform/web/HtmlView.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QPixmap>

#include <fstream>
#include <memory>
#include <string>

namespace {

std::string pagePath(int page)
{
    return KITAB_EDITION_DIR "/HTM.FIRST" + std::to_string(page);
}

bool havePage(benchmark::State& state, int page)
{
    if (QFile::exists(QString::fromStdString(pagePath(page))))
        return true;
    state.SkipWithError("the edition has not been built");
    return false;
}

// Resident memory of the process, from /proc.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// What showing the largest page adds to the process: the view, its
// document and layout, and the faces it loads; measured once, before the
// other benchmarks have loaded anything.
void BM_MemoryOfAShownPage(benchmark::State& state)
{
    if (!havePage(state, 3))
        return;
    long growth = 0;
    for (auto _ : state) {
        const long before = residentKilobytes();
        auto view = std::make_unique<web::HtmlView>();
        view->resize(706, 481);
        view->show();
        view->navigate(pagePath(3));
        const QPixmap picture = view->grab();
        benchmark::DoNotOptimize(picture.cacheKey());
        growth = residentKilobytes() - before;
    }
    state.counters["rss_growth_kb"] = double(growth);
}
BENCHMARK(BM_MemoryOfAShownPage)->Iterations(1)->Unit(benchmark::kMillisecond);

// The viewer's case: a view made at start-up, shown at its size, navigated
// to a page and painted.
void BM_NavigateAndPaint(benchmark::State& state)
{
    const int page = int(state.range(0));
    if (!havePage(state, page))
        return;
    web::HtmlView view;
    view.resize(706, 481);
    view.show();
    for (auto _ : state) {
        view.navigate(pagePath(page));
        const QPixmap picture = view.grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
    state.counters["bytes"] = double(QFile(QString::fromStdString(pagePath(page))).size());
}
BENCHMARK(BM_NavigateAndPaint)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// A new view each time: creation, navigation and first paint.
void BM_NewViewToFirstPaint(benchmark::State& state)
{
    if (!havePage(state, 3))
        return;
    for (auto _ : state) {
        web::HtmlView view;
        view.resize(706, 481);
        view.show();
        view.navigate(pagePath(3));
        const QPixmap picture = view.grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
}
BENCHMARK(BM_NewViewToFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
