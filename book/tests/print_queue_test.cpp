// SPDX-License-Identifier: MIT
// The reader's print hot-spot against a real print system: a cupsd of the
// test's own whose one queue, the default, is a printer that takes PDF and
// writes what it gets into a file, and that accepts or refuses jobs.

#include "app/forms.h"
#include "book/book.h"
#include "book/tests/PrintedPdf.h"
#include "content/tests/ProgramFolder.h"
#include "platform/base/Resources.h"
#include "platform/print/tests/PrivateCups.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>

using namespace testsupport;

namespace {

constexpr char queue[] = "kitab-test";
PrivateCups* cups = nullptr;
std::string printedFile; // where the queue's device writes; empty: no queue

struct Job {
    int id = 0;
    QString name;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
};

// The queue's newest job as the print server reports it.
Job newestJob()
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    Job newest;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id > newest.id)
            newest = {jobs[i].id, QString::fromUtf8(jobs[i].title), jobs[i].state};
    cupsFreeJobs(count, jobs);
    return newest;
}

// The words of a printed text, whatever lines and columns pdftotext made.
QStringList words(const QString& text)
{
    return text.split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts);
}

} // namespace

class PrintQueue : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;

    void loadChapter(int n)
    {
        bookf->ListBox1->setItemIndex(n - 1);
        bookf->ListBox1Click();
    }

private slots:
    void initTestCase()
    {
        if (!cups->ready())
            QSKIP(qPrintable("no print system of our own can run here: " + QString::fromStdString(cups->problem())));
        QVERIFY2(!printedFile.empty(), "the queue could not be made");
        bookf->show();
    }

    // The whole way a user's print goes: the hot-spot, Qt's printer, the
    // default queue, its driver and its device. What arrives is the job
    // named "print", and in it the chapter as the view lays it out into a
    // PDF file of its own, page for page.
    void chapterArrivesAtTheDefaultPrinterAsAJobNamedPrint()
    {
        SKIP_WITHOUT_PDF_TOOLS();
        QVERIFY(cups->acceptJobs(queue, true));
        loadChapter(9);
        const QString expected = scratch.filePath("expected.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(expected);
            bookf->RichEdit1->setPageRect({100, 100, 4300, 6400});
            bookf->RichEdit1->print("print", printer);
        }
        const int expectedPages = pdfPages(expected);
        QVERIFY(expectedPages > 3);

        const int before = newestJob().id;
        QFile::remove(QString::fromStdString(printedFile));
        platform::DialogCapture boxes;
        QTest::mouseClick(bookf->Label5, Qt::LeftButton);
        QVERIFY(boxes.shown().empty());
        QTRY_VERIFY2_WITH_TIMEOUT(
            newestJob().id > before && newestJob().state == IPP_JSTATE_COMPLETED,
            qPrintable(
                QStringLiteral("the newest job is %1, in state %2").arg(newestJob().id).arg(int(newestJob().state))),
            20000);
        QCOMPARE(newestJob().name, QStringLiteral("print"));
        qInfo("job %d \"%s\" arrived as %s", newestJob().id, qPrintable(newestJob().name), printedFile.c_str());

        const QString printed = QString::fromStdString(printedFile);
        QVERIFY(QFile::exists(printed));
        QFile file(printed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        const int pages = pdfPages(printed);
        QCOMPARE(pages, expectedPages);
        qInfo("%d pages, as in the PDF file the view printed", pages);
        for (int page = 1; page <= pages; ++page)
            QCOMPARE(words(pdfText(printed, page, page)), words(pdfText(expected, page, page)));
        // And the text is the chapter's: its heading opens the first page,
        // its last word ends the last one.
        const QString last = lastReadableWord(QString::fromStdU16String(bookf->RichEdit1->text()));
        QVERIFY(pdfText(printed, 1, 1).contains(QString::fromUtf8("تفسير سورة الواقعة")));
        QVERIFY2(pdfText(printed, pages, pages).contains(last), qPrintable(last));
    }

    void jobTheQueueRefusesIsAFailure_data()
    {
        QTest::addColumn<bool>("accepting");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("printed");
        QTest::newRow("queue accepting jobs") << true << QStringList{} << 1;
        QTest::newRow("queue rejecting jobs") << false << QStringList{"Printing failed."} << 0;
    }

    void jobTheQueueRefusesIsAFailure()
    {
        QFETCH(bool, accepting);
        QFETCH(QStringList, boxes);
        QFETCH(int, printed);
        loadChapter(1);
        QVERIFY(cups->acceptJobs(queue, accepting));
        const int before = cups->completedJobs(queue);
        platform::DialogCapture shown;
        bookf->Label5->click();
        QStringList texts;
        for (const auto& box : shown.shown()) {
            texts << box.text;
            QCOMPARE(box.icon, QMessageBox::Critical);
        }
        QCOMPARE(texts, boxes);
        QVERIFY(bookf->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(cups->completedJobs(queue) - before, printed, 10000);
    }
};

int main(int argc, char** argv)
{
    testsupport::PrivateCups privateCups;
    cups = &privateCups;
    printedFile = privateCups.addPdfQueue(queue);
    if (privateCups.ready())
        privateCups.useAsDefault(queue);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    platform::Application app(argc, argv);
    createForms(app, platform::programModule(), testsupport::programFolder());
    PrintQueue test;
    return QTest::qExec(&test, argc, argv);
}

#include "print_queue_test.moc"
