// SPDX-License-Identifier: MIT
// How the view shows a document: alignment, fonts, Arabic shaping, run
// formats, and the plain text the display gives back.

#include "platform/richtext/DocumentBuilder.h"
#include "platform/richtext/FontMap.h"
#include "platform/richtext/RichView.h"
#include "platform/richtext/tests/view_fixtures.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

using namespace richtext;
using namespace richtext::testing;

using Align = ParagraphFormat::Align;
// Lets Align travel in a QVariant, which the test table needs for its column and QFETCH. The macro
// specializes a Qt template, so it has to stand outside the namespaces and before the first use.
Q_DECLARE_METATYPE(richtext::ParagraphFormat::Align)

namespace {

// Takes ownership of the document the builder returns, so it is deleted when the test lets go of
// it.
std::unique_ptr<QTextDocument> build(const RichDocument& model)
{
    return std::unique_ptr<QTextDocument>(buildTextDocument(model));
}

// Gives the glyph indexes of the text laid out on one line. Qt splits a line into several glyph
// runs when the font or direction changes, so the indexes of all runs are collected. An index of 0
// stands for a character the font lacks.
QVector<quint32> glyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.setTextOption(QTextOption(Qt::AlignRight));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QVector<quint32> ids;
    for (const QGlyphRun& run : layout.glyphRuns())
        ids += run.glyphIndexes();
    return ids;
}

} // namespace

// A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name
// without that ending once for each row.
class RichViewFormatTest : public QObject {
    Q_OBJECT
private slots:
    void alignment_data();
    void alignment();
    void fontMap_data();
    void fontMap();
    void arabicIsShapedRightToLeft_data();
    void arabicIsShapedRightToLeft();
    void runFormatsLandAtTheirPositions();
    void notesStandBelowARule();
    void displayTextEqualsModelText_data();
    void displayTextEqualsModelText();
};

void RichViewFormatTest::alignment_data()
{
    QTest::addColumn<Align>("align");
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<int>("side"); // -1 left edge, 0 centre, 1 right edge

    QTest::newRow("rtl right") << Align::Right << true << 1;
    QTest::newRow("rtl left") << Align::Left << true << -1;
    QTest::newRow("rtl centre") << Align::Center << true << 0;
    // A single justified line is also the last line of its paragraph, which is not stretched. It
    // falls back to the side where reading starts: right for right-to-left, left for
    // left-to-right.
    QTest::newRow("rtl justify, one line") << Align::Justify << true << 1;
    QTest::newRow("ltr right") << Align::Right << false << 1;
    QTest::newRow("ltr left") << Align::Left << false << -1;
    QTest::newRow("ltr justify, one line") << Align::Justify << false << -1;
}

// The model's sides are sides of the page: a right-aligned Arabic paragraph
// stands at the right, though Qt mirrors a plain AlignRight in such a block.
void RichViewFormatTest::alignment()
{
    QFETCH(Align, align);
    QFETCH(bool, rtl);
    QFETCH(int, side);

    ParagraphFormat format = rtlParagraph(align);
    // rtlParagraph sets right-to-left, so the direction has to be put in afterwards for the rows
    // that test the other one.
    format.rtl = rtl;
    RichView view;
    view.resize(600, 300);
    view.setContent(makeDocument({{rtl ? u"بسم الله" : u"In the name", format, arabicRun()}}));
    view.show();

    QTextDocument* doc = view.document();
    const QTextBlock block = doc->firstBlock();
    QCOMPARE(block.blockFormat().layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    doc->documentLayout()->blockBoundingRect(block); // lays it out
    const QTextLine line = block.layout()->lineAt(0);
    // The line's rectangle is relative to its layout. Adding the layout's position turns it into
    // document coordinates, the ones margin and text width are measured in.
    const QRectF text = line.naturalTextRect().translated(block.layout()->position());
    const qreal margin = doc->documentMargin();
    const qreal width = doc->textWidth();
    // A line as wide as the page would touch both edges, and the checks for left, centre and right
    // could all pass at once. Below half the width they exclude each other.
    QVERIFY(text.width() < width / 2);
    const qreal tolerance = 2;
    // The edges lie inside the document margin: with a width of 580 and a margin of 4, text at the
    // right has to end within 2 of 576, and text at the left to begin within 2 of 4.
    switch (side) {
    case -1: QVERIFY2(qAbs(text.left() - margin) <= tolerance, qPrintable(QString::number(text.left()))); break;
    case 1: QVERIFY2(qAbs(text.right() - (width - margin)) <= tolerance, qPrintable(QString::number(text.right()))); break;
    default: QVERIFY(qAbs(text.center().x() - width / 2) <= tolerance); break;
    }
    // Qt swaps left and right in a right-to-left block unless AlignAbsolute is set. The flag is
    // required in left-to-right blocks as well, though the position alone would not reveal its
    // absence there.
    if (align == Align::Left || align == Align::Right)
        QVERIFY(block.blockFormat().alignment() & Qt::AlignAbsolute);
}

void RichViewFormatTest::fontMap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("charset");
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("expected");

    // Rows with a known name show that the name decides: "Lotus Linotype" gives Amiri even with
    // charset 0 and family 0, and "Arial Unicode MS (Arabic)" stays with Liberation Sans despite
    // charset 178. For "Some Face" the other two numbers take over: charset 178 or family 7 leads
    // to the Arabic face, families 1, 2 and 3 to serif, sans and mono, and 0 to DejaVu Sans.
    QTest::newRow("Simplified Arabic") << QStringLiteral("Simplified Arabic") << 178 << 0 << QStringLiteral("Noto Naskh Arabic");
    QTest::newRow("Traditional Arabic") << QStringLiteral("Traditional Arabic") << 178 << 0 << QStringLiteral("Amiri");
    QTest::newRow("Lotus Linotype") << QStringLiteral("Lotus Linotype") << 0 << 0 << QStringLiteral("Amiri");
    QTest::newRow("script suffix") << QStringLiteral("Lotus Linotype (Arabic)") << 178 << 0 << QStringLiteral("Amiri");
    QTest::newRow("Arial Unicode MS") << QStringLiteral("Arial Unicode MS") << 0 << 2 << QStringLiteral("Liberation Sans");
    QTest::newRow("Arial Unicode MS (Arabic)") << QStringLiteral("Arial Unicode MS (Arabic)") << 178 << 2 << QStringLiteral("Liberation Sans");
    QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << 0 << 1 << QStringLiteral("Liberation Serif");
    QTest::newRow("letter case") << QStringLiteral("times new ROMAN") << 0 << 1 << QStringLiteral("Liberation Serif");
    QTest::newRow("Arial") << QStringLiteral("Arial") << 0 << 2 << QStringLiteral("Liberation Sans");
    QTest::newRow("MS Sans Serif") << QStringLiteral("MS Sans Serif") << 0 << 2 << QStringLiteral("Liberation Sans");
    QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << 0 << 2 << QStringLiteral("DejaVu Sans");
    QTest::newRow("Courier New") << QStringLiteral("Courier New") << 0 << 3 << QStringLiteral("Liberation Mono");
    QTest::newRow("unknown, Arabic charset") << QStringLiteral("Some Face") << 178 << 0 << QStringLiteral("Amiri");
    QTest::newRow("unknown, bidi") << QStringLiteral("Some Face") << 0 << 7 << QStringLiteral("Amiri");
    QTest::newRow("unknown, roman") << QStringLiteral("Some Face") << 0 << 1 << QStringLiteral("Liberation Serif");
    QTest::newRow("unknown, swiss") << QStringLiteral("Some Face") << 0 << 2 << QStringLiteral("Liberation Sans");
    QTest::newRow("unknown, modern") << QStringLiteral("Some Face") << 0 << 3 << QStringLiteral("Liberation Mono");
    QTest::newRow("unknown, nil") << QStringLiteral("Some Face") << 0 << 0 << QStringLiteral("DejaVu Sans");
    QTest::newRow("no name") << QStringLiteral("") << 0 << 0 << QStringLiteral("DejaVu Sans");
}

void RichViewFormatTest::fontMap()
{
    QFETCH(QString, name);
    QFETCH(int, charset);
    QFETCH(int, family);
    QFETCH(QString, expected);

    const QStringList families = fontFamiliesFor(name.toStdString(), charset, family);
    QCOMPARE(families.front(), expected);
    // Qt quietly substitutes another face for a family it cannot find, so the fallbacks behind the
    // first one are checked by name too.
    const QStringList installed = QFontDatabase::families();
    for (const QString& f : families)
        QVERIFY2(installed.contains(f), qPrintable(f + " is not installed"));

    CharFormat format;
    format.fontName = name.toStdString();
    format.fontCharset = charset;
    format.fontFamily = family;
    // QFontInfo tells which family Qt really picked, where the QFont would merely repeat what was
    // asked for.
    QCOMPARE(QFontInfo(fontFor(format)).family(), expected);
}

void RichViewFormatTest::arabicIsShapedRightToLeft_data()
{
    QTest::addColumn<QString>("name");
    // Latin face names are in the list because Arabic text in a document may carry them too. The
    // charset and family come from arabicRun, so the unknown "Some Face" is resolved by those.
    for (const char* name : {"Simplified Arabic", "Traditional Arabic", "Lotus Linotype", "Arial",
                             "Times New Roman", "Tahoma", "MS Sans Serif", "Some Face"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Joined letters take their initial, medial and final forms, which an
// unshaped run (or a face without Arabic) would not.
void RichViewFormatTest::arabicIsShapedRightToLeft()
{
    QFETCH(QString, name);
    CharFormat format = arabicRun();
    format.fontName = name.toStdString();
    const QFont font = fontFor(format);

    const QString word = QStringLiteral("بسم");
    const QVector<quint32> joined = glyphs(word, font);
    QVector<quint32> isolated;
    // Laid out alone, a letter has no neighbours and takes its isolated form, which makes these
    // glyphs the unshaped counterpart of the word.
    for (QChar c : word)
        isolated += glyphs(QString(c), font);
    // Three letters must give three glyphs both times. A ligature would change the count and make
    // the comparison below meaningless.
    QCOMPARE(joined.size(), isolated.size());
    QVERIFY(!joined.contains(0)); // no missing glyphs
    // The glyphs of a right-to-left word may come in another order than its letters. Sorting both
    // lists takes order out of the comparison, so a difference can come only from the shapes.
    std::sort(isolated.begin(), isolated.end());
    QVector<quint32> sortedJoined = joined;
    std::sort(sortedJoined.begin(), sortedJoined.end());
    QVERIFY(sortedJoined != isolated);

    QTextLayout layout(word, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QVERIFY(line.cursorToX(0) > line.cursorToX(3)); // the first letter is rightmost
}

void RichViewFormatTest::runFormatsLandAtTheirPositions()
{
    RichDocument model;
    model.text = u"abc de\nfg";
    CharFormat plain = arabicRun(24);
    CharFormat red = plain;
    red.hasColor = true;
    red.color = 0xCC0000;
    red.bold = true;
    CharFormat note = plain;
    note.verticalAlign = CharFormat::VerticalAlign::Superscript;
    CharFormat raised = plain;
    // The raise is measured against the font size: 6 of 24 half-points is a quarter, and Qt takes
    // the offset in percent, hence the 25.0 expected below. The spacing of 40 twips, at 20 to the
    // point, gives the 2.0.
    raised.raiseHalfPoints = 6;
    raised.expandTwips = 40;
    raised.italic = true;
    raised.underline = true;
    model.formats = {plain, red, note, raised};
    // Paragraph 0 "abc de" in three runs, a gap over "e"; paragraph 1 "fg".
    model.runs = {{0, 2, 1}, {2, 1, 2}, {3, 2, 3}, {7, 2, 0}};
    ParagraphFormat second = rtlParagraph(Align::Center);
    second.pageBreakBefore = true;
    // 300 twips are 15 points, which is 20 pixels at 96 dots per inch, the text indent expected
    // below.
    second.firstIndent = 300;
    model.paragraphs = {{0, 6, rtlParagraph()}, {7, 2, second}};

    const auto doc = build(model);
    QCOMPARE(doc->toPlainText(), QString::fromStdU16String(model.text));
    QCOMPARE(doc->blockCount(), 2);
    const auto formatAt = [&](int position) {
        QTextCursor cursor(doc.get());
        cursor.setPosition(position + 1); // the format of the character before
        return cursor.charFormat();
    };
    QCOMPARE(formatAt(0).foreground().color(), QColor(0xCC, 0, 0));
    QCOMPARE(formatAt(1).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(2).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // The bold of the run before must end with it: position 2 is the first character of the
    // superscript run.
    QCOMPARE(formatAt(2).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(3).baselineOffset(), 25.0);
    QCOMPARE(formatAt(3).fontLetterSpacingType(), QFont::AbsoluteSpacing);
    QCOMPARE(formatAt(3).fontLetterSpacing(), 2.0);
    QVERIFY(formatAt(4).fontItalic() && formatAt(4).fontUnderline());
    QCOMPARE(formatAt(5).foreground().color(), QColor(Qt::black)); // no run: defaults
    // The run has 24 half-points, so 12 points. Position 6 is the line end, which no run covers,
    // and the second paragraph starts at 7.
    QCOMPARE(formatAt(7).fontPointSize(), 12.0);
    QCOMPARE(formatAt(7).verticalAlignment(), QTextCharFormat::AlignNormal);

    const QTextBlockFormat block = doc->lastBlock().blockFormat();
    QCOMPARE(block.pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
    QCOMPARE(block.textIndent(), 20.0);
    QCOMPARE(doc->firstBlock().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
}

// Notes come after the body text (where find and hits count them); a short
// rule parts them from it.
void RichViewFormatTest::notesStandBelowARule()
{
    CharFormat mark = arabicRun();
    mark.verticalAlign = CharFormat::VerticalAlign::Superscript;
    RichDocument model = makeDocument({{u"نص", rtlParagraph(), arabicRun()},
                                       {u"الكلام(1)", rtlParagraph(), arabicRun()},
                                       {u"(1) الحاشية الأولى", rtlParagraph(), arabicRun(20)},
                                       {u"(2) الثانية", rtlParagraph(), arabicRun(20)}});
    // The last two values of each entry repeat the start and length of the note's paragraph. They
    // are read from the model, so they stay right if the texts above change.
    model.footnotes = {{1, 8, 3, model.paragraphs[2].start, model.paragraphs[2].length},
                       {2, 8, 3, model.paragraphs[3].start, model.paragraphs[3].length}};
    const auto doc = build(model);
    // The rule is a property of a block and not a character, so the plain text keeps its length
    // and positions.
    QCOMPARE(doc->toPlainText(), QString::fromStdU16String(model.text));
    QList<bool> ruled;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        ruled << block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    // The second block, the last of the body, carries the rule below itself. The notes have none,
    // so a second note does not bring a second rule.
    QCOMPARE(ruled, (QList<bool>{false, true, false, false}));

    model.footnotes.clear();
    const auto plain = build(model);
    QVERIFY(!plain->lastBlock().previous().blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));
}

void RichViewFormatTest::displayTextEqualsModelText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one paragraph") << QStringLiteral("بسم الله");
    QTest::newRow("paragraphs") << QStringLiteral("one\ntwo\nthree");
    // Two line ends on either side of "one" make five paragraphs, four of them empty. None may be
    // dropped or merged, or later positions would shift.
    QTest::newRow("empty paragraphs") << QStringLiteral("\n\none\n\n");
    QTest::newRow("tabs and marks") << QStringLiteral("\tبِسْمِ\tاللَّهِ");
    QTest::newRow("empty") << QString();
}

// Positions found in the model must select the same characters on screen.
void RichViewFormatTest::displayTextEqualsModelText()
{
    QFETCH(QString, text);
    RichDocument model;
    model.text = text.toStdU16String();
    model.formats = {arabicRun()};
    std::int32_t start = 0;
    // Runs one step past the last character so that the final paragraph is closed without a line
    // end after it. The test for the end comes first, which keeps the index within the text.
    // "one\ntwo\nthree" gives the paragraphs {0, 3}, {4, 3} and {8, 5}, and empty text gives a
    // single one, {0, 0}.
    for (std::int32_t i = 0; i <= std::int32_t(model.text.size()); ++i) {
        if (i == std::int32_t(model.text.size()) || model.text[std::size_t(i)] == u'\n') {
            model.paragraphs.push_back({start, i - start, rtlParagraph()});
            model.runs.push_back({start, i - start, 0});
            start = i + 1;
        }
    }
    QCOMPARE(build(model)->toPlainText(), text);

    // A line break inside a paragraph stays inside its block.
    RichDocument lines = makeDocument({{u"first\nsecond", rtlParagraph(), arabicRun()}, {u"next", rtlParagraph(), arabicRun()}});
    const auto doc = build(lines);
    QCOMPARE(doc->blockCount(), 2);
    QCOMPARE(doc->toPlainText(), QString::fromStdU16String(lines.text));
}

// The class with Q_OBJECT is defined in this source file, so the moc output is included after it;
// without that include its meta-object would be undefined at link time.
QTEST_MAIN(RichViewFormatTest)
#include "view_format_test.moc"
