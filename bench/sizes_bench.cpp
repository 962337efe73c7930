// SPDX-License-Identifier: MIT
// Opening the largest chapter in the reader at the edition's size and at
// books four and ten times as large (each chapter's body repeated), each
// figure beside a plain QTextEdit's, measured in turn in one loop:
// - first paint: a click on the chapter's entry to the view painted, beside
//   a plain QTextEdit given the same text in the chapter's first font; and
//   the view's part alone, from the extracted file to the paint;
// - laid out: the same click to the whole document built and laid out,
//   beside a QTextEdit given the same document with the same formats.

#include "app/forms.h"
#include "bench/FormsMain.h"
#include "bench/Measure.h"
#include "bench/ScaledBook.h"
#include "book/book.h"
#include "content/Extraction.h"
#include "content/tests/ProgramFolder.h"
#include "platform/base/Resources.h"
#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/RichView.h"
#include "platform/richtext/RtfReader.h"
#include "platform/ui/Application.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using bench::median;
using bench::milliseconds;

constexpr int chapterEntry = 1; // chapter 2, the largest

// The module the windows read; its entries are swapped for each size.
std::vector<platform::ResourceEntry>& liveEntries()
{
    static std::vector<platform::ResourceEntry> entries(platform::programModule().entries().begin(),
                                                        platform::programModule().entries().end());
    return entries;
}

const platform::ResourceModule& liveModule()
{
    static const platform::ResourceModule module(liveEntries());
    return module;
}

// The book at a size, made once and put in place.
void useSize(int times)
{
    static std::map<int, std::unique_ptr<bench::ScaledBook>> books;
    auto& book = books[times];
    if (!book)
        book = std::make_unique<bench::ScaledBook>(platform::programModule(), times);
    std::ranges::copy(book->entries(), liveEntries().begin());
}

void clickEntry(int index)
{
    auto* list = bookf->ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->entry(index)).center());
}

// A view as the reader's: same size, right to left.
std::unique_ptr<QTextEdit> referenceView()
{
    auto view = std::make_unique<QTextEdit>();
    view->setLayoutDirection(Qt::RightToLeft);
    view->setReadOnly(true);
    view->setUndoRedoEnabled(false);
    view->resize(bookf->RichEdit1->size());
    view->show();
    return view;
}

// The chapter loaded by the reader, as its view holds it.
richtext::RichDocument loadedChapter()
{
    clickEntry(chapterEntry);
    richtext::RichDocument model;
    model.text = bookf->RichEdit1->text();
    return model;
}

std::map<int, double>& firstPaints()
{
    static std::map<int, double> figures;
    return figures;
}

std::map<int, double>& filePaints()
{
    static std::map<int, double> figures;
    return figures;
}

// Until the whole document is built (a view that builds it in one go has
// nothing to wait for).
template <class View>
void waitUntilComplete(View* view)
{
    if constexpr (requires { view->isComplete(); }) {
        while (!view->isComplete())
            QCoreApplication::processEvents();
    }
}

void report(benchmark::State& state, double kitab, double reference)
{
    state.counters["kitab_ms"] = kitab;
    state.counters["reference_ms"] = reference;
    state.counters["ratio"] = reference > 0 ? kitab / reference : 0;
    state.counters["characters"] = double(bookf->RichEdit1->textLength());
}

void BM_FirstPaint(benchmark::State& state)
{
    const int times = int(state.range(0));
    useSize(times);
    bookf->show();
    const QString text = QString::fromStdU16String(loadedChapter().text);
    // The font of the chapter's first character.
    const QFont font = bookf->RichEdit1->document()->begin().charFormat().font();
    std::vector<double> kitab;
    std::vector<double> fromFile; // the view's part, after the extraction
    std::vector<double> reference;
    for (auto _ : state) {
        clickEntry(0); // a small chapter, so that the next click loads anew
        QCoreApplication::processEvents();
        auto start = std::chrono::steady_clock::now();
        clickEntry(chapterEntry);
        bookf->RichEdit1->viewport()->repaint();
        kitab.push_back(milliseconds(std::chrono::steady_clock::now() - start));

        clickEntry(0);
        QCoreApplication::processEvents();
        content::ExtractChapter(chapterEntry + 1, liveModule(), testsupport::programFolder());
        start = std::chrono::steady_clock::now();
        bookf->RichEdit1->loadFromFile(testsupport::programFolder().folder(), content::chapterFileName);
        bookf->RichEdit1->viewport()->repaint();
        fromFile.push_back(milliseconds(std::chrono::steady_clock::now() - start));
        testsupport::programFolder().deleteChapterFile();

        const auto plain = referenceView();
        plain->setFont(font);
        start = std::chrono::steady_clock::now();
        plain->setPlainText(text);
        plain->viewport()->repaint();
        reference.push_back(milliseconds(std::chrono::steady_clock::now() - start));
    }
    firstPaints()[times] = median(kitab);
    filePaints()[times] = median(fromFile);
    report(state, median(kitab), median(reference));
    state.counters["file_to_paint_ms"] = median(fromFile);
    if (times > 1 && firstPaints().contains(1)) {
        state.counters["vs_x1"] = median(kitab) / firstPaints()[1];
        state.counters["file_vs_x1"] = median(fromFile) / filePaints()[1];
    }
}
BENCHMARK(BM_FirstPaint)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_LaidOut(benchmark::State& state)
{
    const int times = int(state.range(0));
    useSize(times);
    bookf->show();
    clickEntry(chapterEntry);
    waitUntilComplete(bookf->RichEdit1);
    const richtext::RichDocument model = richtext::readRtf(bench::inflated(liveModule().bytes("trial2", "rtf")));
    std::vector<double> kitab;
    std::vector<double> reference;
    for (auto _ : state) {
        clickEntry(0);
        QCoreApplication::processEvents();
        auto start = std::chrono::steady_clock::now();
        clickEntry(chapterEntry);
        richtext::RichView* view = bookf->RichEdit1;
        view->viewport()->repaint();
        waitUntilComplete(view);
        benchmark::DoNotOptimize(view->document()->documentLayout()->documentSize());
        kitab.push_back(milliseconds(std::chrono::steady_clock::now() - start));

        const auto formatted = referenceView();
        start = std::chrono::steady_clock::now();
        formatted->setDocument(richtext::buildTextDocument(model, formatted.get()));
        formatted->viewport()->repaint();
        benchmark::DoNotOptimize(formatted->document()->documentLayout()->documentSize());
        reference.push_back(milliseconds(std::chrono::steady_clock::now() - start));
    }
    report(state, median(kitab), median(reference));
}
BENCHMARK(BM_LaidOut)->Arg(1)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithForms(argc, argv, liveModule());
}
