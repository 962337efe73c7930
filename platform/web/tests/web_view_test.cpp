// SPDX-License-Identifier: MIT
// The HTML view on small pages built in the test, each showing one way a
// word processor's page or a page's link could go wrong.

#include "platform/web/HtmlView.h"
#include "platform/web/PageSource.h"

#include "WebTestSupport.h"
#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/richtext/FontMap.h"
#include "platform/richtext/TextZoom.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using web::HtmlView;
using webtest::cellBox;
using webtest::cellText;

namespace {

// A page as a word processor writes one. Nothing follows the body's last
// element: Qt gives white space there to the last paragraph.
QByteArray page(const QByteArray& body, const QByteArray& head = {},
                const QByteArray& charset = "windows-1256")
{
    // The character set is only declared, not applied: the caller gives the body in bytes of that
    // set. With the default, Arabic is written as escapes, so \xe4\xd5 is the word نص. The html
    // element is right to left, so a page that must not be needs its own markup.
    return "<html dir=rtl xmlns:o=\"urn:schemas-microsoft-com:office:office\">\n<head>\n"
           "<meta http-equiv=Content-Type content=\"text/html; charset=" + charset + "\">\n"
           + head + "\n</head>\n<body>\n" + body + "</body></html>";
}

// A long page, for scrolling.
QByteArray longPage()
{
    QByteArray body;
    // Two hundred numbered paragraphs stand far taller than the 481 pixels of a ShownView, so the
    // scroll bar has a range to move in.
    for (int i = 1; i <= 200; ++i)
        body += "<p dir=RTL>\xd3\xd8\xd1 " + QByteArray::number(i) + "</p>\n";
    return page(body);
}

// Page files in a folder of their own.
class Pages {
public:
    // Gives back the full path for navigate. The file is closed on return, so its bytes are on
    // disk before a view reads them. A name used before is overwritten, which lets each data row
    // reuse one name. A folder within the name must exist already.
    std::string write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir_.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the test page");
        return file.fileName().toStdString();
    }
    // Only builds the path and creates nothing. An empty name gives the folder itself, which the
    // tests use to change into it or to make things inside it.
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Shown at the size the viewer gives it.
class ShownView : public HtmlView {
public:
    // Waiting until the window is exposed means that navigate lays the page out at the final
    // width, which the tests measure. A QTest check here would leave only the constructor and let
    // the test go on, hence qFatal.
    ShownView()
    {
        resize(706, 481);
        show();
        if (!QTest::qWaitForWindowExposed(this))
            qFatal("the view was not shown");
    }
};

// The first block containing the text, cells of tables included, since they stand in the same
// chain of blocks. If there is none the block is invalid, and blocksStandWhereTheirAlignmentSays
// tests for that.
QTextBlock blockWith(const QTextDocument& document, const QString& text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text))
            return block;
    }
    return {};
}

// A cursor reports the format of the character before it, so it is set one past the start of the
// text. At the start itself it would report whatever precedes the text. The text must be in the
// document.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text)
{
    const QTextCursor found = document.find(text);
    QTextCursor inside(found);
    inside.setPosition(found.selectionStart() + 1);
    return inside.charFormat();
}

// The middle of a text in the view's viewport.
QPoint pointOf(HtmlView& view, const QString& text)
{
    // For a word at positions 10 to 14 the cursor goes to 12, well inside it, so a click cannot
    // fall on a neighbour. The point depends on how far the view is scrolled and has to be asked
    // for again after any scrolling.
    QTextCursor cursor = view.document()->find(text);
    cursor.setPosition((cursor.selectionStart() + cursor.selectionEnd()) / 2);
    return view.cursorRect(cursor).center();
}

// Only tables standing directly in the page, not those inside another table's cells; measureTables
// goes down into those.
QList<QTextTable*> tablesOf(const QTextDocument& document)
{
    QList<QTextTable*> tables;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    }
    return tables;
}



} // namespace

// What the view hands to the user's mail and web programs.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Kept in the order in which they were opened. init empties the list, so a test sees only its
    // own.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by the name given in init, so it must stay a slot called open
    // that takes one QUrl.
    void open(const QUrl& url) { urls.append(url); }
};

class HtmlViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void decodesByTheDeclaredCharacterSet_data();
    void decodesByTheDeclaredCharacterSet();
    void everyWindows1256ByteDecodesAsIconvDecodesIt();
    void blocksStandWhereTheirAlignmentSays_data();
    void blocksStandWhereTheirAlignmentSays();
    void readingDirectionIsThePagesOwn_data();
    void readingDirectionIsThePagesOwn();
    void wordProcessorMarkupShowsNothing();
    void inlineStylesAndTheFontTable();
    void lengthsInPointsAndCentimetres_data();
    void lengthsInPointsAndCentimetres();
    void rightToLeftTablesRunFromTheRight();
    void linksFollowTheLinkPolicy_data();
    void linksFollowTheLinkPolicy();
    void linksFollowFromTheKeyboard();
    void anchorLinksScrollWithinThePage();
    void nothingOutsideThePageIsRead();
    void namedFilesAreNeitherOpenedNorDrawn();
    void deepNestingIsFlattened_data();
    void deepNestingIsFlattened();
    void unreadableFilesFail_data();
    void unreadableFilesFail();
    void navigatingReplacesThePage();
    void scrollsByWheelAndKeys_data();
    void scrollsByWheelAndKeys();
    void textIsSelectableAndCopyable();
    void textSizeByKeysAndWheel();

private:
    // One folder serves the whole run, so files written by one test or row are still there for the
    // next.
    Pages pages_;
    OpenedUrls opened_;
};

// Runs before each data row too. While the handlers are set, opening a mail or web address only
// records it in opened_; otherwise the real programs would start on the machine running the tests.
void HtmlViewTest::init()
{
    opened_.urls.clear();
    for (const char* scheme : {"mailto", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened_, "open");
}

// Takes the handlers away after each row, so that QDesktopServices is not left pointing at opened_
// when the test object is gone.
void HtmlViewTest::cleanup()
{
    for (const char* scheme : {"mailto", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void HtmlViewTest::decodesByTheDeclaredCharacterSet_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // گ پ چ ژ: windows-1256 has them where windows-1252 and ISO-8859-6 have
    // other characters or none.
    const QString onlyIn1256 = QStringLiteral(u"گپچژ");
    // The four bytes follow the order of the letters: \x90 is گ, \x81 is پ, \x8d is چ and \x8e is
    // ژ.
    QTest::newRow("windows-1256 letters") << page("<p>\x90\x81\x8d\x8e</p>") << onlyIn1256;
    QTest::newRow("the same letters in UTF-8") << page(onlyIn1256.toUtf8().prepend("<p>") + "</p>", {}, "utf-8")
                                               << onlyIn1256;
    QTest::newRow("HTML5 meta charset")
        << QByteArray("<html><head><meta charset=\"windows-1256\"></head><body><p>\x90\x81\x8d\x8e</p></body></html>")
        << onlyIn1256;
    // The same character twice, by its decimal and its hexadecimal number: 65018 is 0xFDFA. A
    // reference names the character itself, so the declared character set has no part in it.
    QTest::newRow("U+FDFA by reference") << page("<p>&#65018; &#xFDFA;</p>") << QStringLiteral(u"\uFDFA \uFDFA");
    // Three of the seven bytes show nothing by themselves: \x9d is the zero width non-joiner, \xfd
    // the left-to-right mark and \xfe the right-to-left mark. They must come through with the
    // letters and the vowel sign \xf0, as they shape and order the text around them.
    QTest::newRow("Arabic with ZWNJ and marks")
        << page("<p>\xe3\x9d\xc7\xfd\xde\xf0\xfe</p>") << QStringLiteral(u"م\u200Cا\u200Eق\u064B\u200F");
}

void HtmlViewTest::decodesByTheDeclaredCharacterSet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The view is never shown, since only its text is read and no layout is needed.
    HtmlView view;
    view.navigate(pages_.write(QStringLiteral("page.htm"), bytes));
    QCOMPARE(view.toPlainText(), text);
}

// All 128 bytes above ASCII, against a decoder that is not Qt's.
void HtmlViewTest::everyWindows1256ByteDecodesAsIconvDecodesIt()
{
    QByteArray upper;
    for (int byte = 0x80; byte <= 0xff; ++byte)
        upper.append(char(byte));
    const QString expected = webtest::decodeWithIconv(upper, "WINDOWS-1256");
    // From 0x80 to 0xff there are 128 bytes, one character each. A shorter result would mean that
    // iconv stopped part of the way, and the comparison below would then be against half a table.
    QCOMPARE(expected.size(), 128);

    HtmlView view;
    // The bytes can stand in the paragraph as they are, because the signs that HTML treats as its
    // own, such as < and &, are all ASCII.
    view.navigate(pages_.write(QStringLiteral("bytes.htm"), page("<p>" + upper + "</p>")));
    // Raw text: the plain one shows U+00A0 as a space.
    QCOMPARE(view.document()->toRawText(), expected);
}

void HtmlViewTest::blocksStandWhereTheirAlignmentSays_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("side");

    const QByteArray word = "\xc7\xe1\xdf\xca\xc7\xc8"; // الكتاب
    QTest::newRow("text-align:right, dir=RTL")
        << QByteArray() << "<p dir=RTL style='text-align:right'>" + word + "</p>" << "right";
    QTest::newRow("text-align:left, dir=RTL")
        << QByteArray() << "<p dir=RTL style='text-align:left'>" + word + "</p>" << "left";
    // With no alignment given, the side follows from the direction alone.
    QTest::newRow("dir=RTL alone") << QByteArray() << "<p dir=RTL>" + word + "</p>" << "right";
    QTest::newRow("align=right, dir=RTL") << QByteArray() << "<p dir=RTL align=right>" + word + "</p>" << "right";
    QTest::newRow("text-align:center, dir=RTL")
        << QByteArray() << "<p dir=RTL style='text-align:center'>" + word + "</p>" << "centre";
    // The rules stand inside a comment within the style element, as old word processors wrote
    // them. They must be read all the same: the left side here comes only from the class, against
    // a direction that would put the word at the right.
    QTest::newRow("text-align:left from a class in a commented sheet")
        << QByteArray("<style>\n<!--\n p.MsoNormal\n\t{text-align:left;\n\tdirection:rtl;}\n-->\n</style>")
        << "<p class=MsoNormal dir=RTL>" + word + "</p>" << "left";
    QTest::newRow("text-align:right, left to right")
        << QByteArray() << QByteArray("<p style='text-align:right'>word</p>") << "right";
    // Forty words are more than one line of the view can hold, which a justified block needs, as
    // its last line is not stretched.
    const QByteArray paragraph = (word + ' ').repeated(40);
    const QByteArray justifiedClass = "<style>\n<!--\np.MsoBodyText\n\t{text-align:justify;\n\ttext-justify:kashida;}\n-->\n</style>";
    QTest::newRow("text-align:justify from a class")
        << justifiedClass << "<p class=MsoBodyText dir=RTL>" + paragraph + "</p>" << "justified";
    QTest::newRow("text-align:justify inline")
        << QByteArray() << "<p dir=RTL style='text-align:justify'>" + paragraph + "</p>" << "justified";
    // The class says justify and the element itself says left; the element's own style wins.
    QTest::newRow("text-align:justify from a class, left inline")
        << justifiedClass << "<p class=MsoBodyText dir=RTL style='text-align:left'>" + word + "</p>" << "left";
    // The line breaks between the two paragraphs must not be added to the first one, where a
    // trailing space would push the word off the middle.
    QTest::newRow("text-align:center, white space after")
        << QByteArray() << "<p dir=RTL style='text-align:center'>" + word + "</p>\n\n<p>x</p>" << "centre";
    QTest::newRow("text-align:right, left to right, white space after")
        << QByteArray() << QByteArray("<p style='text-align:right'>word </p>\n<p>x</p>") << "right";
    // The gaps are those within a cell 300 pixels wide, so the word must reach the right edge of
    // the cell, not of the page.
    QTest::newRow("text-align:right in a table cell")
        << QByteArray()
        << "<table dir=rtl border=1><tr><td width=300><p dir=RTL style='text-align:right'>" + word
               + "</p></td><td width=100>x</td></tr></table>"
        << "right";
}

void HtmlViewTest::blocksStandWhereTheirAlignmentSays()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(QString, side);
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("align.htm"), page(body, head)));

    const QTextBlock block = blockWith(*view.document(), QStringLiteral(u"الكتاب"));
    const QTextBlock latin = blockWith(*view.document(), QStringLiteral("word"));
    // Each row holds either the Arabic word or the Latin one, so an invalid first result means
    // that the Latin block is the one to measure.
    const QTextBlock shown = block.isValid() ? block : latin;
    const webtest::LineGaps gaps = webtest::letterGaps(shown);
    const QString where = QStringLiteral("gaps %1 / %2").arg(gaps.left).arg(gaps.right);
    if (side == u"justified") {
        // Full lines but the last, which starts at the right.
        const int last = shown.layout()->lineCount() - 1;
        // A single line would be the last line too, and nothing stretched would be measured.
        QVERIFY(last > 0);
        const webtest::LineGaps line = webtest::lineGaps(shown);
        QVERIFY2(line.left < 1 && line.right < 1 && gaps.right < 1, qPrintable(where));
        // The last line must start at the right and leave room at the left. A large gap there
        // shows that it was not stretched like the lines above.
        QVERIFY(webtest::letterGaps(shown, last).left > 100);
        QVERIFY(webtest::letterGaps(shown, last).right < 1);
        return;
    }
    // A text as wide as its line would touch both edges and satisfy every side, so the checks
    // below mean something only if there is room left over.
    QVERIFY2(gaps.left + gaps.right > 100, "the line has room to stand anywhere");
    if (side == u"right")
        QVERIFY2(gaps.right < 1, qPrintable(where));
    else if (side == u"left")
        QVERIFY2(gaps.left < 1, qPrintable(where));
    else
        QVERIFY2(qAbs(gaps.left - gaps.right) < 1.5, qPrintable(where));
}

void HtmlViewTest::readingDirectionIsThePagesOwn_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("right-to-left window") << int(Qt::RightToLeft);
    QTest::newRow("left-to-right window") << int(Qt::LeftToRight);
}

// The window's direction places the scroll bar and nothing of the page.
void HtmlViewTest::readingDirectionIsThePagesOwn()
{
    QFETCH(int, window);
    QWidget form;
    // The view is a child of the form and takes over its layout direction, which is how the
    // window's direction could leak into the page.
    form.setLayoutDirection(Qt::LayoutDirection(window));
    form.resize(800, 600);
    HtmlView view(&form);
    view.setGeometry(47, 66, 706, 481);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Written out here because page() would make the whole document right to left. The first
    // paragraph has no direction of its own and must stay at the left, even in a right-to-left
    // window.
    QByteArray html = "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1256\"></head>"
                      "<body><p>left to right</p><p dir=RTL>\xc7\xe1\xdf\xca\xc7\xc8</p>";
    // Enough lines to overflow the view, so that the scroll bar is there to be looked at.
    for (int i = 0; i < 50; ++i)
        html += "<p>line</p>";
    view.navigate(pages_.write(QStringLiteral("direction.htm"), html + "</body></html>"));

    QVERIFY(webtest::letterGaps(blockWith(*view.document(), QStringLiteral("left to right"))).left < 1);
    QVERIFY(webtest::letterGaps(blockWith(*view.document(), QStringLiteral(u"الكتاب"))).right < 1);
    const QScrollBar& bar = *view.verticalScrollBar();
    QVERIFY(bar.isVisible());
    // The middle of the bar is turned into the view's coordinates and compared with half the
    // view's width: the bar belongs at the left in a right-to-left window and at the right
    // otherwise.
    const bool barAtLeft = bar.mapTo(&view, bar.rect().center()).x() < view.width() / 2;
    QCOMPARE(barAtLeft, window == Qt::RightToLeft);
}

// Conditional comments, office elements, the file list and the title are
// the word processor's, not the reader's.
void HtmlViewTest::wordProcessorMarkupShowsNothing()
{
    // Each piece of the head carries a word that would give it away if shown, such as TITLE or
    // PROPERTIES. The sheet inside the last conditional comment would turn the text red if it were
    // applied.
    const QByteArray head =
        "<meta name=Generator content=\"Word Processor\">\n"
        "<link rel=File-List href=\"page_files/filelist.xml\">\n"
        "<title>TITLE</title>\n"
        "<!--[if gte mso 9]><xml>\n <o:DocumentProperties>\n  <o:Author>PROPERTIES</o:Author>\n"
        " </o:DocumentProperties>\n</xml><![endif]-->\n"
        "<style>\n<!--\np.MsoNormal {font-size:12.0pt;}\n-->\n</style>\n"
        "<!--[if gte mso 10]>\n<style>\n p.MsoNormal {color:red;}\n</style>\n<![endif]-->\n";
    // The two kinds of condition differ. The one written as a full comment hides FIELD, but the
    // list number stands between two bare markers, so "1." is ordinary text and must be shown.
    const QByteArray body =
        "<p class=MsoNormal dir=RTL><![if !supportLists]><span>1.</span><![endif]>"
        "<span lang=AR-SA>\xe4\xd5<o:p></o:p></span></p>\n"
        "<!--[if supportFields]>FIELD<![endif]-->\n"
        "<p class=MsoNormal dir=RTL><o:p>&nbsp;</o:p></p>";
    HtmlView view;
    view.navigate(pages_.write(QStringLiteral("markup.htm"), page(body, head)));

    // The second paragraph holds only a no-break space, which plain text gives as a space; hence
    // the line break and blank at the end.
    QCOMPARE(view.toPlainText(), QStringLiteral(u"1.نص\n "));
    QCOMPARE(formatOf(*view.document(), QStringLiteral(u"نص")).foreground().color(), QColor(Qt::black));
}

// Families through the reader's font table; sizes, colours and weight as
// the page gives them, from its sheet or inline.
void HtmlViewTest::inlineStylesAndTheFontTable()
{
    // The class sets size and family for the first paragraph. Its first span names another family
    // and a colour, its second nothing, so the tests below can tell what is inherited from what is
    // overridden.
    const QByteArray head = "<style>\n<!--\np.MsoBodyText\n\t{font-size:14.0pt;\n\tfont-family:\"Times New Roman\";}\n-->\n</style>";
    const QByteArray body =
        "<p class=MsoBodyText dir=RTL><b><span lang=AR-SA style='font-family:\"Simplified Arabic\";color:navy'>"
        "\xda\xe4\xe6\xc7\xe4</span></b><span lang=AR-SA> \xe4\xd5</span></p>\n"
        "<p dir=RTL><span style='font-size:11.0pt;font-family:\"Traditional Arabic\";color:gray'>\xd1\xe3\xc7\xcf\xed</span></p>\n"
        "<p dir=RTL><span style='font:7.0pt \"Courier New\"'>mono</span></p>\n"
        "<p>plain</p>";
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("styles.htm"), page(body, head)));
    const QTextDocument& document = *view.document();

    const QTextCharFormat title = formatOf(document, QStringLiteral(u"عنوان"));
    QCOMPARE(title.fontFamilies().toStringList(), richtext::fontFamiliesFor("Simplified Arabic", 0, 0));
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.foreground().color(), QColor(0, 0, 128));
    // The size comes from the class although the family was replaced inline: overriding one
    // property must not lose the other.
    QCOMPARE(title.fontPointSize(), 14.0);

    const QTextCharFormat text = formatOf(document, QStringLiteral(u"نص"));
    QCOMPARE(text.fontFamilies().toStringList(), richtext::fontFamiliesFor("Times New Roman", 0, 0));
    QCOMPARE(text.fontWeight(), int(QFont::Normal));

    const QTextCharFormat grey = formatOf(document, QStringLiteral(u"رمادي"));
    QCOMPARE(grey.fontFamilies().toStringList(), richtext::fontFamiliesFor("Traditional Arabic", 0, 0));
    QCOMPARE(grey.fontPointSize(), 11.0);
    QCOMPARE(grey.foreground().color(), QColor(128, 128, 128));

    // Here size and family come from the single font shorthand, so both must be taken out of it.
    const QTextCharFormat mono = formatOf(document, QStringLiteral("mono"));
    QCOMPARE(mono.fontFamilies().toStringList(), richtext::fontFamiliesFor("Courier New", 0, 0));
    QCOMPARE(mono.fontPointSize(), 7.0);

    // Unstyled text: the browser's default face and size, from the table.
    const QTextCharFormat plain = formatOf(document, QStringLiteral("plain"));
    // The run carries no family of its own, so what the reader sees is the document's default
    // font, which is checked in its place.
    QVERIFY(!plain.hasProperty(QTextFormat::FontFamilies));
    QCOMPARE(document.defaultFont().families(), richtext::fontFamiliesFor("Times New Roman", 0, 0));
    QCOMPARE(document.defaultFont().pointSize(), 12);
}

void HtmlViewTest::lengthsInPointsAndCentimetres_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("style");
    // Holds the number of a QTextFormat property, so that one test can read a margin or an indent
    // through the same call.
    QTest::addColumn<int>("property");
    QTest::addColumn<double>("pixels");

    const QByteArray bodyText = "<style>\n<!--\np.MsoBodyText\n\t{margin-top:0cm;\n\tmargin-bottom:6.0pt;}\n-->\n</style>";
    // At 96 pixels and 72 points to the inch a point is 4/3 of a pixel: 36 points are 48 pixels,
    // the indent of -18 points is -24, and the 6 points further down are 8.
    QTest::newRow("list item's right margin")
        << QByteArray() << QByteArray("margin-right:36.0pt;text-indent:-18.0pt") << int(QTextFormat::BlockRightMargin) << 48.0;
    QTest::newRow("list item's hanging indent")
        << QByteArray() << QByteArray("margin-right:36.0pt;text-indent:-18.0pt") << int(QTextFormat::TextIndent) << -24.0;
    QTest::newRow("class's bottom margin") << bodyText << QByteArray() << int(QTextFormat::BlockBottomMargin) << 8.0;
    // One centimetre is 96 / 2.54, about 37.8 pixels, expected here as a whole 38.
    QTest::newRow("centimetres") << QByteArray() << QByteArray("margin-top:1cm") << int(QTextFormat::BlockTopMargin) << 38.0; // Qt rounds
    // Of three values the first is the top, the second both sides and the third the bottom, so the
    // 6 points belong to the bottom margin.
    QTest::newRow("shorthand") << QByteArray() << QByteArray("margin:0cm 0cm 6.0pt")
                               << int(QTextFormat::BlockBottomMargin) << 8.0;
}

// Qt's CSS counts only pixels; a word processor writes points.
void HtmlViewTest::lengthsInPointsAndCentimetres()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, style);
    QFETCH(int, property);
    QFETCH(double, pixels);
    HtmlView view;
    // Each row's paragraph has the class, but only the row with a sheet defines it. In the others
    // the inline style is all there is.
    view.navigate(pages_.write(QStringLiteral("lengths.htm"),
                               page("<p class=MsoBodyText dir=RTL style='" + style + "'>\xe4\xd5</p>", head)));
    // The page has one paragraph, so the document's first block is the one under test.
    QCOMPARE(view.document()->begin().blockFormat().doubleProperty(property), pixels);
}

// Qt lays every table out from the left; a right-to-left table's first
// cell must stand at the right, keeping its formats, width and padding.
void HtmlViewTest::rightToLeftTablesRunFromTheRight()
{
    // The first cell is narrow on purpose. Its padding of 5.4 points is 7.2 pixels a side; taken
    // out of the 30 pixels it would leave 15.6 for a large "10", and the number could break over
    // two lines. Being in a div, the table also checks that a wrapper does not hide it.
    const QByteArray body =
        "<div align=right><table dir=rtl border=1 cellspacing=0 cellpadding=0>\n"
        " <tr><td width=30 style='padding:0cm 5.4pt 0cm 5.4pt'><p dir=RTL style='text-align:center'>"
        "<span style='font-size:14.0pt;color:red'>10</span></p>"
        "<p dir=RTL>\xc3</p></td>"
        "<td width=250><p dir=RTL style='text-align:right'>\xda\xe4\xe6\xc7\xe4</p></td>"
        "<td width=160><p dir=RTL style='text-align:right'>\xe3\xe1\xc7\xcd\xd9\xc9</p></td></tr>\n"
        " <tr><td colspan=2><p dir=RTL>\xe3\xe3\xca\xcf</p></td><td><p dir=RTL>\xcc</p></td></tr>\n"
        "</table></div>\n"
        "<table dir=ltr border=1><tr><td>a</td><td>b</td></tr></table>";
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("tables.htm"), page(body)));
    const QList<QTextTable*> tables = tablesOf(*view.document());
    QCOMPARE(tables.size(), 2);

    const QTextTable& rtl = *tables[0];
    QCOMPARE(rtl.rows(), 2);
    QCOMPARE(rtl.columns(), 3);
    // Source cells 0, 1 and 2 stand in columns 2, 1 and 0. The first holds two paragraphs, which
    // cellText gives with a paragraph separator between them.
    QCOMPARE(cellText(rtl, 0, 2), QStringLiteral(u"10\u2029أ"));
    QCOMPARE(cellText(rtl, 0, 1), QStringLiteral(u"عنوان"));
    QCOMPARE(cellText(rtl, 0, 0), QStringLiteral(u"ملاحظة"));
    QVERIFY(cellBox(rtl, 0, 2).left() > cellBox(rtl, 0, 1).right());
    QVERIFY(cellBox(rtl, 0, 1).left() > cellBox(rtl, 0, 0).right());
    QVERIFY(cellBox(rtl, 0, 2).width() < cellBox(rtl, 0, 0).width()); // 30 against 160

    // The moved cell keeps its paragraphs' formats.
    const QTextBlock number = rtl.cellAt(0, 2).firstCursorPosition().block();
    QCOMPARE(number.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(formatOf(*view.document(), QStringLiteral("10")).foreground().color(), QColor(Qt::red));
    // The padding comes beside the column's width, not out of it.
    QCOMPARE(number.layout()->lineCount(), 1);
    // The second paragraph of the moved cell must keep its direction as well as its text.
    QCOMPARE(number.next().blockFormat().layoutDirection(), Qt::RightToLeft);

    // A span covers the mirrored columns.
    QCOMPARE(cellText(rtl, 1, 0), QStringLiteral(u"ج"));
    // The merged cell covers source columns 0 and 1 of 3. Mirrored these are columns 2 and 1, so
    // the cell now begins at 3 - 0 - 2 = 1, and the row's other cell goes to column 0.
    QCOMPARE(rtl.cellAt(1, 1).columnSpan(), 2);
    QCOMPARE(cellText(rtl, 1, 1), QStringLiteral(u"ممتد"));

    // A table marked left to right must not be mirrored: "a" stays in column 0, at the left.
    const QTextTable& ltr = *tables[1];
    QCOMPARE(cellText(ltr, 0, 0), QStringLiteral("a"));
    QVERIFY(cellBox(ltr, 0, 0).right() < cellBox(ltr, 0, 1).left());
}

void HtmlViewTest::linksFollowTheLinkPolicy_data()
{
    QTest::addColumn<QByteArray>("link");
    // An address expected at the user's programs. An empty one means that the click must open
    // nothing.
    QTest::addColumn<QString>("opened");

    QTest::newRow("mail") << QByteArray("<a href=\"mailto:info@example.org\">") << "mailto:info@example.org";
    QTest::newRow("web, target window") << QByteArray("<a href=\"http://www.example.org/\" target=\"_blank\">")
                                        << "http://www.example.org/";
    QTest::newRow("secure web") << QByteArray("<a href=\"https://example.org/works\">") << "https://example.org/works";
    QTest::newRow("file not carried") << QByteArray("<a href=\"more1.htm\">") << QString();
    QTest::newRow("file beside the page") << QByteArray("<a href=\"beside.htm\">") << QString();
    QTest::newRow("file URL") << QByteArray("<a href=\"file:///etc/passwd\">") << QString();
    QTest::newRow("script") << QByteArray("<a href=\"javascript:alert(1)\">") << QString();
}

void HtmlViewTest::linksFollowTheLinkPolicy()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, opened);
    // This file really exists beside the page, so a view that followed the link would show BESIDE.
    // That the page stays as it was is then due to the policy and not to a missing file.
    pages_.write(QStringLiteral("beside.htm"), page("<p>BESIDE</p>"));
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("links.htm"), page("<p dir=RTL>\xe4\xd5</p><p>" + link + "LINK</a></p>")));
    const QString before = view.toPlainText();
    const QTextDocument* document = view.document();

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf(view, QStringLiteral("LINK")));

    const QList<QUrl> expected = opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)};
    // The whole list is compared, so a link opened twice would fail as much as one not opened.
    QCOMPARE(opened_.urls, expected);
    // The same document object with the same text means that the click neither loaded nor rebuilt
    // anything.
    QCOMPARE(view.document(), document);
    QCOMPARE(view.toPlainText(), before);
    QVERIFY(view.source().isEmpty());
}

void HtmlViewTest::linksFollowFromTheKeyboard()
{
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("keys.htm"),
                               page("<p><a href=\"mailto:info@example.org\">MAIL</a></p>")));
    view.setFocus();
    // Tab moves to the page's only link and Return follows it. The address must come out by the
    // same way as with a click.
    QTest::keyClick(&view, Qt::Key_Tab);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(opened_.urls, QList<QUrl>{QUrl(QStringLiteral("mailto:info@example.org"))});
}

void HtmlViewTest::anchorLinksScrollWithinThePage()
{
    // A hundred lines put the target well below the visible part, so the link has to scroll to
    // bring it into view.
    QByteArray body = "<p><a href=\"#end\">DOWN</a></p>";
    for (int i = 0; i < 100; ++i)
        body += "<p>line</p>";
    body += "<p><a name=\"end\">END</a></p>";
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("anchor.htm"), page(body)));
    QCOMPARE(view.verticalScrollBar()->value(), 0);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf(view, QStringLiteral("DOWN")));
    QVERIFY(view.verticalScrollBar()->value() > 0);
    // The point is worked out again after the scroll. It lies inside the viewport only if END is
    // really visible now.
    QVERIFY(view.viewport()->rect().contains(pointOf(view, QStringLiteral("END"))));
    QVERIFY(opened_.urls.isEmpty());
}

// Qt's own view would read a style sheet named by a file URL, or beside the
// working folder; the page view reads nothing but the page.
void HtmlViewTest::nothingOutsideThePageIsRead()
{
    const std::string sheet = pages_.write(QStringLiteral("red.css"), "p { color: #ff0000; }");
    const QByteArray sheetUrl = QUrl::fromLocalFile(QString::fromStdString(sheet)).toEncoded();
    // The sheet is named in three ways: linked by its full file URL, linked by a bare name that
    // the working folder resolves, and imported from a style element.
    const QByteArray html = page("<p>TEXT</p>",
                                 "<link rel=stylesheet type=\"text/css\" href=\"" + sheetUrl + "\">\n"
                                 "<link rel=stylesheet type=\"text/css\" href=\"red.css\">\n"
                                 "<style>@import url(\"" + sheetUrl + "\");</style>");
    const QString oldFolder = QDir::currentPath();
    QDir::setCurrent(pages_.path(QString()));

    // Qt's own view is the control. It must come out red, which proves that the sheet can be found
    // and works; otherwise black text in the page view would prove nothing.
    QTextBrowser plainQt;
    plainQt.setHtml(QString::fromLatin1(html));
    HtmlView view;
    view.navigate(pages_.write(QStringLiteral("sheets.htm"), html));
    // Put back before the checks, because a failing check returns at once and would leave the
    // later tests in the wrong folder.
    QDir::setCurrent(oldFolder);

    QCOMPARE(formatOf(*plainQt.document(), QStringLiteral("TEXT")).foreground().color(), QColor(Qt::red));
    QCOMPARE(formatOf(*view.document(), QStringLiteral("TEXT")).foreground().color(), QColor(Qt::black));
}

// Opens of the files in a folder, seen through inotify.
class OpenWatch {
public:
    // Reports opens and reads of the folder itself and of the files directly in it. The descriptor
    // does not block, so that reading it when nothing has happened returns at once instead of
    // waiting.
    explicit OpenWatch(const QString& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ < 0 || inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS) < 0)
            qFatal("cannot watch the canaries");
    }
    ~OpenWatch() { ::close(fd_); }

    // Empties the queue of events, so a second call would give only what happened since the first.
    // A file opened several times is listed several times.
    QStringList opened() const
    {
        QStringList names;
        // The kernel writes whole event records into the buffer, so it is aligned for them. It is
        // much larger than one record with the longest file name, which would otherwise make the
        // read fail.
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // An event about the watched folder itself carries no name.
                names.append(event->len ? QString::fromLocal8Bit(event->name) : QStringLiteral("(the folder)"));
                // Records differ in length: the name follows the fixed part, and len counts it
                // with its padding. Stepping by the fixed size alone would land inside a name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd_;
};

// A reader stuck in opening the pipe is let go after a while, so that the
// test fails rather than hangs.
class PipeRelease {
public:
    // The thread starts at once and waits in short steps, so that a quick test is not held up for
    // the full three seconds. The view runs in the test's own thread: were it stuck in opening the
    // pipe, only this second thread could free it.
    explicit PipeRelease(std::string fifo)
        : thread_([this, fifo = std::move(fifo)] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
              while (!done_ && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              // Opening succeeds only when someone has the pipe open for
              // reading; each open the view makes is let go in turn.
              do {
                  // Without blocking, opening a pipe for writing fails when nobody reads it, so
                  // success is itself the proof that the view has the pipe open. The loop tests
                  // its condition at the end, so at least one attempt is made even if finish was
                  // called first.
                  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (writer >= 0) {
                      released_ = true;
                      ::close(writer);
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              } while (!done_);
          })
    {
    }
    // Whether the view was found holding the pipe.
    bool finish()
    {
        // Must be called once before the object goes away, since destroying a thread not yet
        // joined ends the program. The result is read after the join, when the thread can no
        // longer change it.
        done_ = true;
        thread_.join();
        return released_;
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> released_{false};
    // Declared last so that both flags exist before the thread that uses them starts. Members are
    // set up in the order of their declaration.
    std::thread thread_;
};

// Whatever a page names, by any scheme or path, is never opened: a folder
// of canaries, one of them a pipe that would block an open for ever, is
// watched while the page is shown and painted. Pictures show as their
// alternative text.
void HtmlViewTest::namedFilesAreNeitherOpenedNorDrawn()
{
    QDir(pages_.path(QString())).mkdir(QStringLiteral("canaries"));
    const QString canaries = pages_.path(QStringLiteral("canaries"));
    QImage red(40, 40, QImage::Format_RGB32);
    // Pure red is used nowhere else on the page, so any pixel of it in the painted view comes from
    // a canary, whether picture or sheet.
    red.fill(Qt::red);
    if (!red.save(canaries + QStringLiteral("/picture.png")))
        qFatal("cannot write the canary picture");
    pages_.write(QStringLiteral("canaries/sheet.css"), "p { color: #ff0000; }");
    pages_.write(QStringLiteral("canaries/other.htm"), page("<p>OTHER</p>"));
    const std::string fifo = (canaries + QStringLiteral("/pipe")).toStdString();
    // Opening a pipe for reading waits until someone opens it for writing, so a view that tried
    // would hang and not merely fail.
    if (::mkfifo(fifo.c_str(), 0600) != 0)
        qFatal("cannot make the pipe");

    // The same folder as a plain path and as a file URL; the page names its canaries in both ways
    // and by relative path too.
    const QByteArray at = canaries.toUtf8() + "/";
    const QByteArray url = QUrl::fromLocalFile(canaries).toEncoded() + "/";
    // Goes through the places where a page may name a file: pictures, table and cell backgrounds,
    // styles, frames, objects, embedded files, scripts and sheets. The third picture has no
    // alternative text, so no words are looked for in its place.
    const QByteArray html = page(
        "<p>BEFORE</p>\n"
        "<p><img src=\"" + at + "picture.png\" alt=\"PICTURE-WORDS\" width=40 height=40></p>\n"
        "<p><img src=canaries/picture.png alt='RELATIVE-WORDS'></p>\n"
        "<p><IMG SRC=\"" + url + "picture.png\"></p>\n"
        "<p><img src=\"" + at + "pipe\" alt=PIPE-WORDS></p>\n"
        "<p><img src=\"data:image/png;base64,iVBORw0KGgo=\"></p>\n"
        "<table background=\"" + at + "picture.png\"><tr><td background=\"" + at + "picture.png\">CELL</td></tr></table>\n"
        "<p style=\"background-image: url(" + at + "picture.png)\">STYLED</p>\n"
        "<div style=\"background: url('" + at + "pipe')\">BACKGROUND</div>\n"
        "<iframe src=\"" + at + "other.htm\"></iframe><object data=\"" + at + "other.htm\"></object>\n"
        "<embed src=\"" + at + "picture.png\"><script src=\"" + at + "other.htm\"></script>\n"
        "<p>AFTER</p>",
        "<link rel=stylesheet href=\"" + at + "sheet.css\">\n"
        "<style>@import url(\"" + at + "sheet.css\"); body { background-image: url(" + at + "pipe); }</style>");
    // The page is written outside the canaries, so reading the page itself does not count as
    // opening one of them.
    const std::string shownPage = pages_.write(QStringLiteral("canary.htm"), html);
    const QString oldFolder = QDir::currentPath();
    QDir::setCurrent(pages_.path(QString()));

    // Set up only once the canaries are written, as writing them would be reported too.
    const OpenWatch watch(canaries);
    PipeRelease release(fifo);
    ShownView view;
    view.navigate(shownPage);
    // Painting is part of the test: a picture might be loaded only when it is drawn. The events
    // handled next give anything put off until later its chance as well.
    const QImage painted = view.grab().toImage();
    QCoreApplication::processEvents();
    // The thread has to be joined, and the folder put back, before the first check that could
    // leave the function.
    const bool heldThePipe = release.finish();
    QDir::setCurrent(oldFolder);

    QVERIFY2(!heldThePipe, "the view opened the pipe the page names");
    const QStringList opened = watch.opened();
    QVERIFY2(opened.isEmpty(), qPrintable(QStringLiteral("opened: ") + opened.join(u' ')));
    const QString text = view.toPlainText();
    for (const char* words : {"BEFORE", "PICTURE-WORDS", "RELATIVE-WORDS", "PIPE-WORDS", "CELL", "AFTER"})
        QVERIFY2(text.contains(QLatin1String(words)), words);
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        // Goes through the pieces of text in each block, cells included. An image format would
        // mean that a picture was kept as an object and not replaced by its words.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().isImageFormat());
    }
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x)
            QVERIFY2(painted.pixelColor(x, y) != QColor(Qt::red), "a canary's red is painted");
    }
}

QByteArray repeated(const QByteArray& unit, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

// How deep tables stand in one another, and how many there are.
void measureTables(QTextFrame& frame, int depth, int& deepest, int& count)
{
    // depth is the number of tables around this frame, and other frames do not add to it. The
    // caller starts the totals at 0. For one table inside another, the outer makes deepest 1 and
    // the inner 2, with a count of 2.
    for (QTextFrame* child : frame.childFrames()) {
        const bool table = qobject_cast<QTextTable*>(child) != nullptr;
        if (table) {
            ++count;
            deepest = std::max(deepest, depth + 1);
        }
        measureTables(*child, depth + (table ? 1 : 0), deepest, count);
    }
}

void HtmlViewTest::deepNestingIsFlattened_data()
{
    // In each row the last number is how many elements pageHtml reports as flattened; deepest and
    // tables describe what is left in the document.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("deepest");
    QTest::addColumn<int>("tables");
    QTest::addColumn<int>("flattened");

    const QByteArray table = "<table dir=rtl border=1><tr><td>";
    const QByteArray tableEnd = "</td></tr></table>";
    // 753 bytes that froze Qt's table layout for minutes.
    QTest::newRow("22 tables, one in another") << repeated("<table><tr><td>", 22) + "INNER" + repeated("</td></tr></table>", 22)
                                               << 4 << 4 << 18;
    QTest::newRow("four deep, as a page may") << repeated(table, 4) + "INNER" + repeated(tableEnd, 4) << 4 << 4 << 0;
    // Nothing is nested too deeply here. It is the number of tables that is bounded: 1000 are kept
    // and the other 1000 flattened.
    QTest::newRow("2000 tables side by side") << repeated(table + "INNER" + tableEnd, 2000) << 1 << 1000 << 1000;
    // Elements that are not tables are kept to a depth of 32, so 39968 of the 40000 are flattened.
    // No table is involved, hence the two zeros.
    QTest::newRow("40000 blocks, one in another")
        << repeated("<div>", 40000) + "INNER" + repeated("</div>", 40000) << 0 << 0 << 40000 - 32;
    QTest::newRow("40000 spans, one in another")
        << repeated("<span>", 40000) + "INNER" + repeated("</span>", 40000) << 0 << 0 << 40000 - 32;
    // Each unit opens two elements, 10000 in all, and the closing tags name neither of them. They
    // must not be taken to close anything, or the depth would be counted too low.
    QTest::newRow("unknown elements, one in another, ended by other names")
        << repeated("<x><b>", 5000) + "INNER" + repeated("</y>", 5000) << 0 << 0 << 10000 - 32;
    // The count goes by levels of list and not by tags: 100 levels less 32 gives 68, although 200
    // elements are opened.
    QTest::newRow("lists in lists") << repeated("<ul><li>", 100) + "INNER" + repeated("</li></ul>", 100) << 0 << 0
                                    << 100 - 32;
}

// Nesting no page needs, and more tables than a page holds, lose their tags
// before Qt lays them out, its cost growing with the depth; their text is
// all there.
void HtmlViewTest::deepNestingIsFlattened()
{
    QFETCH(QByteArray, body);
    QFETCH(int, deepest);
    QFETCH(int, tables);
    QFETCH(int, flattened);
    const QByteArray html = page("<p>BEFORE</p>" + body + "<p>AFTER</p>");
    int flattenedNow = -1;
    // Asked directly first, as the count is not to be had from the view. The shown view then
    // checks that the same page really lays out within the bounds.
    web::pageHtml(std::string_view(html.constData(), std::size_t(html.size())), &flattenedNow);
    QCOMPARE(flattenedNow, flattened);

    ShownView view;
    view.navigate(pages_.write(QStringLiteral("deep.htm"), html));
    int deepestNow = 0;
    int tablesNow = 0;
    measureTables(*view.document()->rootFrame(), 0, deepestNow, tablesNow);
    QCOMPARE(deepestNow, deepest);
    QCOMPARE(tablesNow, tables);
    const QString text = view.toPlainText();
    // The page's first and last words frame the nested part, so elements left open there must not
    // swallow what follows them.
    QVERIFY(text.startsWith(QLatin1String("BEFORE")));
    QVERIFY(text.endsWith(QLatin1String("AFTER")));
    // Flattening may take tags but no text: 2000 tables side by side must still give INNER 2000
    // times, although only half of them remain tables.
    QCOMPARE(text.count(QLatin1String("INNER")), body.count("INNER"));
}

// By path, or by name in a checked folder, which reads no link.
void HtmlViewTest::unreadableFilesFail_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inFolder");
    QTest::newRow("missing") << QStringLiteral("missing.htm") << false;
    QTest::newRow("a folder") << QStringLiteral("folder.htm") << false;
    QTest::newRow("missing, in the folder") << QStringLiteral("missing.htm") << true;
    QTest::newRow("a folder, in the folder") << QStringLiteral("folder.htm") << true;
    QTest::newRow("a link to a page, in the folder") << QStringLiteral("link.htm") << true;
}

void HtmlViewTest::unreadableFilesFail()
{
    // The folder and the link are made afresh for each row, but pages_ outlives the rows, so after
    // the first they are already there. That is why the results are not checked.
    QFETCH(QString, name);
    QFETCH(bool, inFolder);
    QDir(pages_.path(QString())).mkdir(QStringLiteral("folder.htm"));
    const std::string shown = pages_.write(QStringLiteral("shown.htm"), page("<p>SHOWN</p>"));
    QFile::link(QString::fromStdString(shown), pages_.path(QStringLiteral("link.htm")));
    const platform::PrivateFolder folder(pages_.path(QString()).toStdString());
    HtmlView view;
    if (inFolder)
        view.navigate(folder, "shown.htm");
    else
        view.navigate(shown);
    // A readable page is loaded first, by the same way as the one that fails, so the end of the
    // test can show that a failure leaves the old page in place.
    QCOMPARE(view.toPlainText(), QStringLiteral("SHOWN"));

    const std::string path = pages_.path(name).toStdString();
    try {
        if (inFolder)
            view.navigate(folder, name.toStdString());
        else
            view.navigate(path);
        QFAIL("no failure");
    } catch (const platform::Failure& failure) {
        // The message holds the full path in both ways, even where navigate was given only a
        // folder and a name.
        QCOMPARE(std::string(failure.what()), "Cannot open file " + path);
    }
    QCOMPARE(view.toPlainText(), QStringLiteral("SHOWN"));
}

void HtmlViewTest::navigatingReplacesThePage()
{
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("long.htm"), longPage()));
    // Scrolled to the end and wholly selected, the first page leaves behind just what the next one
    // must not inherit.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.selectAll();

    view.navigate(pages_.write(QStringLiteral("short.htm"), page("<p>SHORT</p>")));
    QCOMPARE(view.toPlainText(), QStringLiteral("SHORT"));
    QCOMPARE(view.verticalScrollBar()->value(), 0);
    QVERIFY(!view.textCursor().hasSelection());
}

void HtmlViewTest::scrollsByWheelAndKeys_data()
{
    // The keys are pressed in order, and the scroll bar is looked at only after the last.
    QTest::addColumn<QList<int>>("keys"); // none: one wheel notch down
    QTest::addColumn<QString>("whereTo");

    QTest::newRow("wheel") << QList<int>{} << "down";
    QTest::newRow("down arrow") << QList<int>{Qt::Key_Down} << "down";
    QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << "down";
    QTest::newRow("space") << QList<int>{Qt::Key_Space} << "down";
    QTest::newRow("end") << QList<int>{Qt::Key_End} << "bottom";
    QTest::newRow("end, home") << QList<int>{Qt::Key_End, Qt::Key_Home} << "top";
    // Going to the end first gives page up somewhere to go. "up" asks for a place strictly between
    // top and bottom, so both not moving and jumping to the top would fail.
    QTest::newRow("end, page up") << QList<int>{Qt::Key_End, Qt::Key_PageUp} << "up";
}

void HtmlViewTest::scrollsByWheelAndKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, whereTo);
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("long.htm"), longPage()));
    view.setFocus();
    const QScrollBar& bar = *view.verticalScrollBar();
    // If the page fitted the view, top and bottom would both be 0 and the end key would seem to
    // work without moving anything.
    QVERIFY(bar.maximum() > 0);

    if (keys.isEmpty()) {
        const QPointF at = QPointF(view.viewport()->rect().center());
        // Wheel angles come in eighths of a degree, and 120 of them, 15 degrees, are one notch; a
        // negative value turns the wheel towards the user and scrolls down. The event goes to the
        // viewport, where a scroll area receives its mouse events.
        QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &wheel);
    }
    for (int key : keys)
        QTest::keyClick(&view, Qt::Key(key));

    if (whereTo == u"down")
        QVERIFY(bar.value() > 0);
    else if (whereTo == u"bottom")
        QCOMPARE(bar.value(), bar.maximum());
    else if (whereTo == u"top")
        QCOMPARE(bar.value(), 0);
    else
        QVERIFY(bar.value() > 0 && bar.value() < bar.maximum());
}

void HtmlViewTest::textIsSelectableAndCopyable()
{
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("select.htm"),
                               page("<p dir=RTL>\xc7\xe1\xdf\xca\xc7\xc8 \xc7\xe1\xca\xc7\xe1\xed</p><p>second line</p>")));
    view.setFocus();

    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, pointOf(view, QStringLiteral("second")));
    QCOMPARE(view.textCursor().selectedText(), QStringLiteral("second"));

    // The drag runs from the middle of the first word to the middle of the last one, across the
    // paragraph break. Only the words in between are sure to be selected whole, so one of those is
    // looked for.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, pointOf(view, QStringLiteral(u"الكتاب")));
    QTest::mouseMove(view.viewport(), pointOf(view, QStringLiteral("line")));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, pointOf(view, QStringLiteral("line")));
    QVERIFY(view.textCursor().selectedText().contains(QStringLiteral(u"التالي")));

    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view.textCursor().selection().toPlainText(), view.toPlainText());
    // Cleared so that the text found afterwards can only come from this copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // The break between the two paragraphs must reach the clipboard as an ordinary line break.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(u"الكتاب التالي\nsecond line"));
}

// Ctrl with plus, minus, 0 or the wheel sizes the page's text, wrapped in
// the view's own width, its words still found under the mouse, a table of
// fixed columns fitted to the page rather than past its edge; the size
// stays for the next page, and Ctrl+0 lays the page out as it came.
void HtmlViewTest::textSizeByKeysAndWheel()
{
    // The fixed columns take 300 + 180 = 480 pixels and fit the view's 706. At 200 percent they
    // would need 960, so the table runs past the edge unless it is fitted.
    QByteArray body = "<table dir=rtl border=1><tr><td width=300>\xc7\xe1\xdf\xca\xc7\xc8</td>"
                      "<td width=180>\xc7\xe1\xca\xc7\xe1\xed</td></tr></table>\n";
    for (int i = 1; i <= 60; ++i)
        body += "<p dir=RTL>\xd3\xd8\xd1 " + QByteArray::number(i) + "</p>\n";
    ShownView view;
    view.navigate(pages_.write(QStringLiteral("table.htm"), page(body)));
    view.setFocus();
    // The caret's height is used as the height of a text line, so it is moved out of the table
    // into one of the paragraphs.
    view.moveCursor(QTextCursor::End); // in a paragraph
    // The page as it came, kept as the measure for everything after: the enlarged page is compared
    // with it, and Ctrl+0 must bring back exactly this size.
    const QSizeF own = view.document()->size();
    const int ownLine = view.cursorRect().height();
    const QRect place = view.geometry();

    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(view.zoom().percent(), 200);
    // Two pixels are allowed for rounding, since twice a rounded height need not be the rounded
    // double.
    QVERIFY(std::abs(view.cursorRect().height() - 2 * ownLine) <= 2);
    // The width must not change with the size. The text is wrapped anew and the page grows
    // downwards only, so no horizontal scrolling appears.
    QCOMPARE(view.document()->textWidth(), own.width());
    QCOMPARE(view.document()->size().width(), own.width());
    QCOMPARE(view.horizontalScrollBar()->maximum(), 0);
    QVERIFY(view.document()->size().height() > 1.8 * own.height());
    QCOMPARE(view.geometry(), place);
    QTest::keyClick(&view, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(view.zoom().percent(), 100);
    QCOMPARE(view.document()->size(), own);
    // The equals key counts as plus, because on many keyboards the two share a key and Ctrl is
    // pressed without Shift.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&view, Qt::Key_Equal, Qt::ControlModifier);

    view.navigate(pages_.write(QStringLiteral("select.htm"), page("<p dir=RTL>\xc7\xe1\xdf</p><p>second line</p>")));
    // The size belongs to the view, not to the page, so the new document comes up at 200 percent
    // with no key pressed.
    QCOMPARE(view.zoom().percent(), 200);
    QVERIFY(std::abs(view.cursorRect().height() - 2 * ownLine) <= 2);
    // Finding the word under the mouse at the larger size shows that clicks and the drawn text
    // still agree on where things are.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, pointOf(view, QStringLiteral("second")));
    QCOMPARE(view.textCursor().selectedText(), QStringLiteral("second"));

    const QPointF at = QPointF(view.viewport()->rect().center());
    // With Ctrl held the wheel sizes the text instead of scrolling. Two notches down in one event
    // must count as two steps: 200 goes to 150, and one press of minus then gives 125.
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    QCOMPARE(view.zoom().percent(), 150);
    QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(view.zoom().percent(), 125);
}

QTEST_MAIN(HtmlViewTest)
#include "web_view_test.moc"
