// The reader's print hot-spot against a real print system: a cupsd of the
// test's own with one queue, the default, that accepts or refuses jobs.

#include "app/forms.h"
#include "book/book.h"
#include "platform/base/Resources.h"
#include "platform/richtext/tests/PrivateCups.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Clicks the reader's print label against a private print server and compares both the failure
// boxes and the number of jobs completed. main starts the server, adds the queue and makes it the
// default before the application exists; initTestCase then skips everything if the server could
// not run, and otherwise loads the first chapter once for all rows.
constexpr char queue[] = "kitab-test";
// Points at a local of main, so it is valid only while main runs the tests.
testsupport::PrivateCups* cups = nullptr;
bool queueMade = false;

} // namespace

class PrintQueue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!cups->ready())
            QSKIP(qPrintable("no print system of our own can run here: " + QString::fromStdString(cups->problem())));
        QVERIFY2(queueMade, "the queue could not be made");
        bookf->show();
        bookf->ListBox1->setItemIndex(0);
        bookf->ListBox1Click();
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
        QVERIFY(cups->acceptJobs(queue, accepting));
        // The queue keeps its count across rows, so only the difference belongs to this click.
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
        // A job may finish after the click returns, so the count is polled for up to ten seconds.
        // A rejected job expects 0, which holds at once.
        QTRY_COMPARE_WITH_TIMEOUT(cups->completedJobs(queue) - before, printed, 10000);
    }
};

int main(int argc, char** argv)
{
    testsupport::PrivateCups privateCups;
    cups = &privateCups;
    queueMade = privateCups.ready() && privateCups.addQueue(queue);
    if (privateCups.ready())
        privateCups.useAsDefault(queue);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    platform::Application app(argc, argv);
    createForms(app, platform::programModule());
    PrintQueue test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print_queue.moc"
