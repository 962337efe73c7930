// SPDX-License-Identifier: MIT
#pragma once

// Reading a printed chapter back from its PDF with poppler's tools.

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace testsupport {

inline bool havePdfTools()
{
    return !QStandardPaths::findExecutable("pdftotext").isEmpty()
        && !QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

#define SKIP_WITHOUT_PDF_TOOLS()                                                                                       \
    if (!testsupport::havePdfTools())                                                                                  \
    QSKIP("pdftotext and pdfinfo (poppler-utils) read the printed PDF back")

// The text of pages first to last (all when 0), in reading layout.
inline QString pdfText(const QString& pdf, int first = 0, int last = 0)
{
    QStringList args;
    if (first)
        args << "-f" << QString::number(first) << "-l" << QString::number(last);
    args << "-layout" << pdf << "-";
    QProcess p;
    p.start("pdftotext", args);
    p.waitForFinished(30000);
    // Back from the shaped glyphs' presentation forms to letters, without
    // the direction marks pdftotext adds.
    QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
    return text;
}

inline int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(30000);
    const auto match = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(p.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The last word of a text that pdftotext gives back as it stands: longer
// than three letters and without a lam-alef, whose ligature it drops.
inline QString lastReadableWord(const QString& text)
{
    const QStringList words =
        QString(text).remove(QRegularExpression(R"(\p{P})")).split(QRegularExpression(R"(\s+)"), Qt::SkipEmptyParts);
    const QRegularExpression lamAlef(QString::fromUtf8("ل[اأإآ]"));
    const auto last = std::find_if(words.rbegin(), words.rend(),
                                   [&](const QString& w) { return w.size() > 3 && !w.contains(lamAlef); });
    return last == words.rend() ? QString() : *last;
}

} // namespace testsupport
