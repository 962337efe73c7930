// SPDX-License-Identifier: MIT
// Every chapter of the built edition, read and shown: the display must give
// the model's plain text position for position, or hits found by the search
// run would select the wrong characters in the reader.

#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/RichView.h"
#include "platform/richtext/RtfReader.h"

#include <QFileInfo>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace richtext;

namespace {

QString chapterPath(int n)
{
    return QStringLiteral(KITAB_EDITION_DIR "/inflated/trial%1.rtf").arg(n);
}

// The first position at which two texts differ, for a readable failure.
QString firstDifference(const QString& a, const QString& b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return QStringLiteral("lengths %1 and %2, first difference at %3: U+%4 / U+%5")
        .arg(a.size()).arg(b.size()).arg(i)
        .arg(i < a.size() ? a[i].unicode() : 0, 4, 16, QLatin1Char('0'))
        .arg(i < b.size() ? b[i].unicode() : 0, 4, 16, QLatin1Char('0'));
}

} // namespace

class RichViewEditionTest : public QObject {
    Q_OBJECT
private slots:
    void displayGivesModelText_data();
    void displayGivesModelText();
};

void RichViewEditionTest::displayGivesModelText_data()
{
    QTest::addColumn<int>("chapter");
    for (int n = 1; n <= 10; ++n)
        QTest::newRow(qPrintable(QStringLiteral("trial%1").arg(n))) << n;
}

void RichViewEditionTest::displayGivesModelText()
{
    QFETCH(int, chapter);
    const QString path = chapterPath(chapter);
    // The build makes the chapters before this test; without them the
    // test would prove nothing.
    QVERIFY2(QFileInfo::exists(path), qPrintable(path + QStringLiteral(" is missing")));

    const RichDocument model = readRtfFile(path.toStdString());
    QVERIFY(!model.text.empty());
    const QString text = QString::fromStdU16String(model.text);
    const std::unique_ptr<QTextDocument> built(buildTextDocument(model));
    const QString display = built->toPlainText();
    QVERIFY2(display == text, qPrintable(firstDifference(text, display)));

    // The same through the views: the reader's, shown, and the search
    // window's, never shown.
    RichView shown;
    shown.show();
    shown.loadFromFile(path.toStdString());
    // A long chapter is shown a screen first; the rest follows.
    QTRY_VERIFY(shown.isComplete());
    QVERIFY(shown.text() == model.text);
    QVERIFY(shown.document()->toPlainText() == text);

    RichView hidden;
    hidden.loadFromFile(path.toStdString());
    QVERIFY(hidden.text() == model.text);
    QVERIFY(!hidden.hasDisplayDocument());
}

QTEST_MAIN(RichViewEditionTest)
#include "view_edition_test.moc"
