// SPDX-License-Identifier: MIT
// A click on the chapter list's entry for chapter 2 (the largest), through
// extraction, the temporary file, the RTF reader and the display document,
// to the view's first paint, and on to the whole document laid out, which
// Qt finishes after the first paint.

#include "app/forms.h"
#include "bench/FormsMain.h"
#include "bench/Measure.h"
#include "book/book.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using bench::milliseconds;

void clickEntry(int index)
{
    auto* list = bookf->ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->entry(index)).center());
}

void BM_ClickToLaidOutChapter(benchmark::State& state)
{
    bookf->show();
    int characters = 0;
    double firstPaint = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        clickEntry(1);
        bookf->RichEdit1->viewport()->repaint();
        firstPaint += milliseconds(std::chrono::steady_clock::now() - start);
        // The rest of the chapter is built while the view waits for input;
        // asking for the document's size then lays out what is left.
        while (!bookf->RichEdit1->isComplete())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(bookf->RichEdit1->document()->documentLayout()->documentSize());
        state.PauseTiming();
        characters = bookf->RichEdit1->textLength();
        clickEntry(0); // a small chapter, so that the next click loads anew
        state.ResumeTiming();
    }
    state.counters["characters"] = characters;
    state.counters["first_paint_ms"] = firstPaint / double(state.iterations());
}
BENCHMARK(BM_ClickToLaidOutChapter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithForms(argc, argv, platform::programModule());
}
