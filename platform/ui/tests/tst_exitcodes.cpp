// Exit codes of a program on the window layer, run as a child process.

#include <QProcess>
#include <QTest>

#include <csignal>

class ExitCodes : public QObject {
    Q_OBJECT

private slots:
    void exitCode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<QString>("expectedOutput");
        QTest::newRow("normal end") << "normal" << 0 << 0 << "";
        QTest::newRow("closing the main window") << "close-main" << 0 << 0 << "main closed\n";
        QTest::newRow("failure while creating windows")
            << "failure-at-create" << 0 << 1 << "box: Resource first1 not found.\n";
        QTest::newRow("failure while first showing the main window")
            << "failure-at-first-show" << 0 << 1 << "box: Cannot create file x.\n";
        QTest::newRow("SIGTERM during a modal run")
            << "signal" << int(SIGTERM) << 0 << "ready\nmodal run returned\n";
        QTest::newRow("SIGINT during a modal run")
            << "signal" << int(SIGINT) << 0 << "ready\nmodal run returned\n";
    }

    void exitCode()
    {
        QFETCH(QString, mode);
        QFETCH(int, signal);
        QFETCH(int, expectedCode);
        QFETCH(QString, expectedOutput);
        QProcess probe;
        probe.setProcessChannelMode(QProcess::SeparateChannels);
        probe.start(QStringLiteral(UI_EXIT_PROBE), {mode});
        QVERIFY(probe.waitForStarted());
        if (signal != 0) {
            QByteArray seen;
            while (!seen.contains("ready\n") && probe.waitForReadyRead(10000))
                seen += probe.readAllStandardOutput();
            QVERIFY2(seen.contains("ready\n"), seen.constData());
            ::kill(static_cast<pid_t>(probe.processId()), signal);
            QVERIFY(probe.waitForFinished(10000));
            seen += probe.readAllStandardOutput();
            QCOMPARE(QString::fromUtf8(seen), expectedOutput);
        } else {
            QVERIFY(probe.waitForFinished(10000));
            QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), expectedOutput);
        }
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), expectedCode);
    }
};

QTEST_GUILESS_MAIN(ExitCodes)
#include "tst_exitcodes.moc"
