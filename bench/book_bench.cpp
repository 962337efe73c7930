// A click on the chapter list's entry for chapter 2 (the largest), through
// extraction, the temporary file, the RTF reader and the display document,
// to the view's first paint.

#include "app/forms.h"
#include "book/book.h"
#include "platform/base/Resources.h"
#include "platform/ui/Application.h"

#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void clickEntry(int index)
{
    auto* list = bookf->ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
}

void BM_ClickToPaintedChapter(benchmark::State& state)
{
    bookf->show();
    int characters = 0;
    for (auto _ : state) {
        clickEntry(1);
        bookf->RichEdit1->viewport()->repaint();
        state.PauseTiming();
        characters = bookf->RichEdit1->textLength();
        clickEntry(0); // a small chapter, so that the next click loads anew
        state.ResumeTiming();
    }
    state.counters["characters"] = characters;
}
BENCHMARK(BM_ClickToPaintedChapter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    createForms(app, platform::programModule());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
