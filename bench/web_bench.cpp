// SPDX-License-Identifier: MIT
// The three information pages in the HTML view.

#include "platform/web/HtmlView.h"
#include "platform/web/PageLayout.h"
#include "platform/web/PageSource.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTextDocument>

#include <cstdio>
#include <fstream>
#include <map>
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

// Hostile pages of a given size in bytes, each a shape whose cost in Qt
// grows faster than its size unless the preparation stops it: one table in
// another, style elements by the thousand, one block in another, side by
// side as many tables five deep as the size holds, one span in another.
enum Shape { NestedTables, EmptyStyles, NestedDivs, DeepTablesSideBySide, NestedSpans };

std::string repeated(const std::string& unit, std::size_t count)
{
    std::string out;
    out.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

std::string hostilePage(Shape shape, std::size_t bytes)
{
    const std::string table = "<table dir=rtl border=1><tr><td>";
    const std::string tableEnd = "</td></tr></table>";
    std::string body;
    switch (shape) {
    case NestedTables:
        body = repeated(table, bytes / (table.size() + tableEnd.size())) + "x"
             + repeated(tableEnd, bytes / (table.size() + tableEnd.size()));
        break;
    case EmptyStyles:
        body = repeated("<style></style>", bytes / 15) + "x";
        break;
    case NestedDivs:
        body = repeated("<div>", bytes / 11) + "x" + repeated("</div>", bytes / 11);
        break;
    case NestedSpans:
        body = repeated("<span>", bytes / 13) + "x" + repeated("</span>", bytes / 13);
        break;
    case DeepTablesSideBySide: {
        const std::string chain = repeated(table, 5) + "x" + repeated(tableEnd, 5);
        body = repeated(chain, bytes / chain.size());
        break;
    }
    }
    return "<html><body><p>x</p>" + body + "</body></html>";
}

// The preparation alone: decoding, style sheets, pictures, nesting.
void BM_PrepareHostilePage(benchmark::State& state)
{
    const std::string page = hostilePage(Shape(state.range(0)), std::size_t(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(web::pageHtml(page).size());
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page.size()));
}

// The preparation, Qt's parse and the whole layout, as the view shows it.
void BM_LayOutHostilePage(benchmark::State& state)
{
    const std::string page = hostilePage(Shape(state.range(0)), std::size_t(state.range(1)));
    for (auto _ : state) {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        web::loadPage(document, page);
        document.setTextWidth(706);
        benchmark::DoNotOptimize(document.documentLayout()->documentSize().height());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(page.size()));
}

// Each shape at N and at 4N bytes; the ratios are printed at the end.
constexpr std::int64_t SizeN = 256 * 1024;

void hostileSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"shape", "bytes"});
    for (int shape : {NestedTables, EmptyStyles, NestedDivs, DeepTablesSideBySide, NestedSpans}) {
        benchmark->Args({shape, SizeN});
        benchmark->Args({shape, 4 * SizeN});
    }
}
BENCHMARK(BM_PrepareHostilePage)->Apply(hostileSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutHostilePage)->Apply(hostileSizes)->Unit(benchmark::kMillisecond);

// The console's report, then the time at 4N over the time at N for each
// benchmark run at both: about 4 where the cost is in proportion.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const std::string atN = "/bytes:" + std::to_string(SizeN);
            const std::string at4N = "/bytes:" + std::to_string(4 * SizeN);
            if (const auto n = name.find(atN); n != std::string::npos && n + atN.size() == name.size())
                times_[name.substr(0, n)].first = run.GetAdjustedRealTime();
            else if (const auto m = name.find(at4N); m != std::string::npos && m + at4N.size() == name.size())
                times_[name.substr(0, m)].second = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, times] : times_) {
            if (times.first > 0 && times.second > 0)
                std::printf("%-50s 4N/N = %.2f\n", name.c_str(), times.second / times.first);
        }
    }

private:
    std::map<std::string, std::pair<double, double>> times_;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
