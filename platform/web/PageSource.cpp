#include "platform/web/PageSource.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace web {

namespace {

QString decodeByDeclaration(QByteArrayView bytes)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Utf8);
    return decoder.decode(bytes);
}

// Where the start tag of a style element begins, from `from` on; -1 if none.
qsizetype findStyleTag(const QString& html, qsizetype from)
{
    static const QString Tag = QStringLiteral("<style");
    for (qsizetype at = html.indexOf(Tag, from, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(Tag, at + 1, Qt::CaseInsensitive)) {
        const qsizetype next = at + Tag.size();
        if (next == html.size() || html[next] == u'>' || html[next].isSpace())
            return at;
    }
    return -1;
}

// Word processors wrap their style sheets in "<!--" and "-->", which CSS
// reads as nothing; Qt's parser takes them for an HTML comment and drops the
// whole sheet. The markers go; a sheet inside a real comment (a conditional
// one) stays inside it, hidden as in a browser.
QString unwrapStyleSheets(const QString& html)
{
    static const QString CommentOpen = QStringLiteral("<!--");
    static const QString CommentClose = QStringLiteral("-->");
    static const QString StyleClose = QStringLiteral("</style");

    QString out;
    out.reserve(html.size());
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype style = findStyleTag(html, at);
        if (style < 0)
            break;
        const qsizetype comment = html.indexOf(CommentOpen, at);
        if (comment >= 0 && comment < style) {
            const qsizetype close = html.indexOf(CommentClose, comment + CommentOpen.size());
            const qsizetype next = close < 0 ? html.size() : close + CommentClose.size();
            out += QStringView(html).sliced(at, next - at);
            at = next;
            continue;
        }
        const qsizetype open = html.indexOf(u'>', style);
        const qsizetype end = open < 0 ? -1 : html.indexOf(StyleClose, open, Qt::CaseInsensitive);
        if (end < 0)
            break;
        out += QStringView(html).sliced(at, open + 1 - at);
        QString sheet = html.sliced(open + 1, end - open - 1);
        sheet.remove(CommentOpen);
        sheet.remove(CommentClose);
        out += sheet;
        at = end;
    }
    out += QStringView(html).sliced(at);
    return out;
}

} // namespace

QString pageHtml(std::string_view bytes)
{
    return unwrapStyleSheets(decodeByDeclaration(QByteArrayView(bytes.data(), qsizetype(bytes.size()))));
}

} // namespace web
