// SPDX-License-Identifier: MIT
// The largest chapter in the reader's view.

#include "bench/WidgetsMain.h"
#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/RichView.h"
#include "platform/richtext/RtfReader.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QPixmap>
#include <QTextDocument>

#include <memory>

namespace {

// Times separate parts of getting one chapter on screen and searching it: turning the parsed model
// into a QTextDocument, loading the file into a shown or a hidden view, and finding a word. The
// benchmarks share one model, parsed on first use, and each checks for it before its loop, so that
// parse is never timed.
const char* const Chapter = KITAB_EDITION_DIR "/inflated/trial2.rtf";

const richtext::RichDocument* chapter()
{
    // Parsed once, on the first call. A missing file leaves a null pointer that is kept as well,
    // so the file is not looked for again.
    static const std::unique_ptr<richtext::RichDocument> model = [] {
        if (!QFileInfo::exists(QString::fromUtf8(Chapter)))
            return std::unique_ptr<richtext::RichDocument>();
        return std::make_unique<richtext::RichDocument>(richtext::readRtfFile(Chapter));
    }();
    return model.get();
}

// Callers must return at once on false: SkipWithError does not leave the function, and *chapter()
// would then dereference null.
bool haveChapter(benchmark::State& state)
{
    if (chapter())
        return true;
    state.SkipWithError("the edition has not been built");
    return false;
}

void BM_ModelToDocument(benchmark::State& state)
{
    if (!haveChapter(state))
        return;
    for (auto _ : state) {
        std::unique_ptr<QTextDocument> doc(richtext::buildTextDocument(*chapter()));
        benchmark::DoNotOptimize(doc.get());
    }
    state.counters["chars"] = double(chapter()->text.size());
}
BENCHMARK(BM_ModelToDocument)->Unit(benchmark::kMillisecond);

// From the file to the first painted picture of a shown reader view.
void BM_LoadToFirstPaint(benchmark::State& state)
{
    if (!haveChapter(state))
        return;
    for (auto _ : state) {
        // A new view each time, so its construction and showing count in the figure.
        richtext::RichView view;
        view.resize(711, 308);
        view.show();
        view.loadFromFile(Chapter);
        // grab() paints the widget at once, with no event loop needed.
        const QPixmap picture = view.grab();
        benchmark::DoNotOptimize(picture.cacheKey());
    }
}
BENCHMARK(BM_LoadToFirstPaint)->Unit(benchmark::kMillisecond);

// The search window's hidden view: the text only, never laid out.
void BM_LoadHidden(benchmark::State& state)
{
    if (!haveChapter(state))
        return;
    richtext::RichView view;
    for (auto _ : state) {
        view.loadFromFile(Chapter);
        benchmark::DoNotOptimize(view.textLength());
    }
}
BENCHMARK(BM_LoadHidden)->Unit(benchmark::kMillisecond);

// The search run's walk: find, then find again from the end of the hit.
void BM_FindAllCommonWord(benchmark::State& state)
{
    if (!haveChapter(state))
        return;
    richtext::RichView view;
    view.setContent(*chapter());
    const std::u16string word = u"الكتاب";
    int hits = 0;
    for (auto _ : state) {
        // Reset so that the counter reports one pass, not the sum of all iterations.
        hits = 0;
        int start = 0;
        for (;;) {
            const int p = view.findText(word, start, view.textLength() - start);
            if (p < 0)
                break;
            ++hits;
            // Hits never overlap: the word has 6 UTF-16 units, so after a hit at 100 the search
            // resumes at 106, over a length shortened to match.
            start = p + int(word.size());
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_FindAllCommonWord)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
