// SPDX-License-Identifier: MIT
// Exit codes of a program on the window layer, run as a child process.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// Runs the probe program in a child process and judges it from outside, by its output, exit status
// and exit code. The first argument is a mode word that picks what the probe does, and a second
// one, where given, names a folder. Tests that send a signal first collect output until the probe
// prints ready, since an earlier signal would meet the start-up and not the state under test. The
// waits have time limits, so a probe that hangs fails its test.
class ExitCodes : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before exitCode(), which then runs once per row. Column names and types
    // must match the QFETCH lines there; a signal of 0 means that none is sent.
    void exitCode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<QString>("expectedOutput");
        // The probe ends through terminate() here. Empty output shows that neither form's onClose
        // ran, as each of them prints a line.
        QTest::newRow("normal end") << "normal" << 0 << 0 << "";
        QTest::newRow("closing the main window") << "close-main" << 0 << 0 << "main closed\n";
        // The probe throws the text without a full stop; the box adds it. A failure that leaves
        // the set-up callback gives code 1, while one caught by Application::handle() leaves the
        // code at 0, as fileSizeLimitGivesTheFailureBox() shows.
        QTest::newRow("failure while creating windows")
            << "failure-at-create" << 0 << 1 << "box: Resource first1 not found.\n";
        QTest::newRow("failure while first showing the main window")
            << "failure-at-first-show" << 0 << 1 << "box: Cannot create file x.\n";
        // The second line is printed by the statement after showModal(), so the signal must end
        // the modal run and let its caller go on, not just stop the process.
        QTest::newRow("SIGTERM during a modal run")
            << "signal" << int(SIGTERM) << 0 << "ready\nmodal run returned\n";
        QTest::newRow("SIGINT during a modal run")
            << "signal" << int(SIGINT) << 0 << "ready\nmodal run returned\n";
        QTest::newRow("SIGHUP during a modal run")
            << "signal" << int(SIGHUP) << 0 << "ready\nmodal run returned\n";
    }

    void exitCode()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QFETCH(int, expectedCode);
        QFETCH(QString, expectedOutput);
        QProcess probe;
        // Standard error stays apart, so a warning from a library cannot upset the exact
        // comparison of the output.
        probe.setProcessChannelMode(QProcess::SeparateChannels);
        probe.start(QStringLiteral(UI_EXIT_PROBE), {mode});
        QVERIFY(probe.waitForStarted());
        if (signal != 0) {
            QByteArray seen;
            // Output may come in pieces, so it is gathered until the whole word is there. The wait
            // returns false on a timeout or when the probe ends, which leaves the loop too.
            while (!seen.contains("ready\n") && probe.waitForReadyRead(10000))
                seen += probe.readAllStandardOutput();
            QVERIFY2(seen.contains("ready\n"), seen.constData());
            ::kill(static_cast<pid_t>(probe.processId()), signal);
            QVERIFY(probe.waitForFinished(10000));
            // Adds what came after ready, so that the comparison covers the whole output from the
            // start.
            seen += probe.readAllStandardOutput();
            QCOMPARE(QString::fromUtf8(seen), expectedOutput);
        } else {
            QVERIFY(probe.waitForFinished(10000));
            QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), expectedOutput);
        }
        // A process killed by a signal reports CrashExit, so this also shows that the probe
        // handled the signal itself.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), expectedCode);
    }

    // The limit is set in the child before the program starts, with the
    // signal's default action: only the program's own start-up can keep it
    // from dying of it.
    void fileSizeLimitGivesTheFailureBox()
    {
        QTemporaryDir scratch;
        QProcess probe;
        // Runs in the child between fork and exec, and the limit survives exec. A write past it
        // raises SIGXFSZ, which ends a process by default; with the signal ignored or handled, the
        // write fails with EFBIG instead.
        probe.setChildProcessModifier([] {
            const rlimit limit{10'000, 10'000};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        probe.start(QStringLiteral(UI_EXIT_PROBE), {"write-past-limit", scratch.filePath("probe")});
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), QString("box: Stream write error.\n"));
        // The failure is reported inside Application::handle() and the probe then calls
        // terminate(), hence 0 and not 1.
        QCOMPARE(probe.exitCode(), 0);
        // The probe writes 100,000 bytes; the part below the limit stays in the file.
        QCOMPARE(QFileInfo(scratch.filePath("probe/big")).size(), 10'000);
    }

    // Five thousand key presses queued, each taking 2 ms: the signal must not
    // wait behind them.
    void terminationSignalDoesNotWaitForQueuedInput()
    {
        QProcess probe;
        probe.start(QStringLiteral(UI_EXIT_PROBE), {"flood"});
        QByteArray seen;
        while (!seen.contains("ready\n") && probe.waitForReadyRead(10000))
            seen += probe.readAllStandardOutput();
        QVERIFY2(seen.contains("ready\n"), seen.constData());
        // Started only now, so that starting the probe and queueing the keys do not count.
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(probe.processId()), SIGTERM);
        // Longer than the 10 s of queued input, so a slow end is reported with its time below and
        // not as a bare timeout.
        QVERIFY(probe.waitForFinished(30000));
        const qint64 took = clock.elapsed();
        qInfo() << "ended" << took << "ms after the signal";
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        // 100 ms is the aim; the bound leaves room for a loaded machine and
        // still fails when the 10 s of queued input run first.
        QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    }

    void terminationSignalEndsABusyHandler_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    // A handler that would keep the GUI thread for a minute: the signal
    // ends the program within a second all the same, with code 0 as after
    // a signal the loop sees, and this copy's folder goes with it.
    void terminationSignalEndsABusyHandler()
    {
        QFETCH(int, signal);
        QTemporaryDir scratch;
        // Made here because in this mode the probe does not call create() on the folder itself.
        QVERIFY(QDir(scratch.path()).mkdir("user", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcess probe;
        probe.start(QStringLiteral(UI_EXIT_PROBE), {"busy", scratch.filePath("user")});
        QByteArray seen;
        while (!seen.contains("ready\n") && probe.waitForReadyRead(10000))
            seen += probe.readAllStandardOutput();
        QVERIFY2(seen.contains("ready\n"), seen.constData());
        // Takes the rest of the line after the marker: "folder: /tmp/a/b\nready\n" gives
        // "/tmp/a/b". The probe prints this line before ready, so it has arrived by now.
        const QString folder = QString::fromUtf8(seen).section("folder: ", 1).section('\n', 0, 0);
        // Without this, the check that the folder is gone would also pass if it had never been
        // there.
        QVERIFY(QFileInfo::exists(folder + "/5.rtf"));
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(probe.processId()), signal);
        // Kept in a variable because a failing QVERIFY returns at once, and a probe that is still
        // spinning is to be killed first.
        const bool ended = probe.waitForFinished(5000);
        const qint64 took = clock.elapsed();
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        QVERIFY2(ended, "the signal did not end the busy program");
        qInfo() << "ended" << took << "ms after the signal";
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        // The process must end from within the loop, not after the handler has run to its end.
        QVERIFY(!probe.readAllStandardOutput().contains("busy handler returned"));
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
        QVERIFY2(took < 2000, qPrintable(QString::number(took)));
    }

    void withoutADisplayStartUpEndsWithCodeOne_data()
    {
        // A null string leaves DISPLAY unset; other values are put into the child's environment.
        QTest::addColumn<QString>("display");
        QTest::newRow("no DISPLAY") << QString();
        QTest::newRow("DISPLAY where no server listens") << ":93";
    }

    void withoutADisplayStartUpEndsWithCodeOne()
    {
        QFETCH(QString, display);
        // An X server for display 93 has its local socket at this path; with one there, the probe
        // could start.
        if (!display.isEmpty() && QFileInfo::exists("/tmp/.X11-unix/X93"))
            QSKIP("a server listens on display :93");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each of these could let the probe start after all or change the platform Qt picks, such
        // as QT_QPA_PLATFORM=offscreen inherited from a test run.
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            environment.remove(name);
        if (!display.isEmpty())
            environment.insert("DISPLAY", display);
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(UI_EXIT_PROBE), {"normal"});
        QVERIFY(probe.waitForFinished(10000));
        const QString errors = QString::fromUtf8(probe.readAllStandardError());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 1);
        QVERIFY2(errors.startsWith("ui_exit_probe: cannot open the display"), qPrintable(errors));
        // One newline means one line of message, with no further output from Qt around it.
        QCOMPARE(errors.count('\n'), 1);
        QVERIFY2(display.isEmpty() || errors.contains(display), qPrintable(errors));
    }
};

// The guiless main creates a QCoreApplication, so the test program itself runs without a display.
QTEST_GUILESS_MAIN(ExitCodes)
#include "exit_codes_test.moc"
