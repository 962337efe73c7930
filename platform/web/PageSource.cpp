#include "platform/web/PageSource.h"

#include <QByteArrayView>
#include <QRegularExpression>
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

// Each match of a pattern, or one group of it, replaced by what `make`
// makes of the match.
template <typename Make>
QString replaceMatches(const QString& text, const QRegularExpression& pattern, int group, Make make)
{
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).sliced(at, match.capturedStart(group) - at);
        out += make(match);
        at = match.capturedEnd(group);
    }
    out += QStringView(text).sliced(at);
    return out;
}

double pixelsPer(const QString& unit)
{
    struct Unit {
        const char16_t* name;
        double pixels;
    };
    static constexpr Unit Units[] = {
        {u"pt", 96.0 / 72}, {u"pc", 16.0}, {u"in", 96.0}, {u"cm", 96.0 / 2.54}, {u"mm", 9.6 / 2.54},
    };
    for (const Unit& known : Units) {
        if (unit.compare(QStringView(known.name), Qt::CaseInsensitive) == 0)
            return known.pixels;
    }
    return 1;
}

// Qt's CSS reads lengths in px, em and ex only: a word processor's points
// and centimetres in margins, paddings and indents would count as nothing.
QString lengthsInPixels(const QString& value)
{
    static const QRegularExpression Length(QStringLiteral("(-?(?:\\d+(?:\\.\\d*)?|\\.\\d+))(pt|pc|in|cm|mm)(?![\\w%])"),
                                           QRegularExpression::CaseInsensitiveOption);
    return replaceMatches(value, Length, 0, [](const QRegularExpressionMatch& length) {
        const double pixels = length.captured(1).toDouble() * pixelsPer(length.captured(2));
        return QString::number(pixels, 'f', 2) + QStringLiteral("px");
    });
}

QString translateDeclarations(const QString& css)
{
    static const QRegularExpression Box(
        QStringLiteral("(?<![\\w-])((?:margin|padding)(?:-(?:top|right|bottom|left))?|text-indent)\\s*:\\s*([^;}'\"]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Justify(QStringLiteral("(?<![\\w-])text-align\\s*:\\s*justify(?![\\w-])"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out = replaceMatches(css, Box, 2, [](const QRegularExpressionMatch& declaration) {
        return lengthsInPixels(declaration.captured(2));
    });
    out.replace(Justify, QStringLiteral("-qt-user-state:%1").arg(JustifiedBlockState));
    return out;
}

QString translateStyleAttributes(const QString& html)
{
    static const QRegularExpression Style(QStringLiteral("(?<![\\w-])style\\s*=\\s*('[^']*'|\"[^\"]*\")"),
                                          QRegularExpression::CaseInsensitiveOption);
    return replaceMatches(html, Style, 1, [](const QRegularExpressionMatch& attribute) {
        return translateDeclarations(attribute.captured(1));
    });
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
QString translateStyleSheets(const QString& html)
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
        out += translateDeclarations(sheet);
        at = end;
    }
    out += QStringView(html).sliced(at);
    return out;
}

} // namespace

QString pageHtml(std::string_view bytes)
{
    const QString html = decodeByDeclaration(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return translateStyleAttributes(translateStyleSheets(html));
}

} // namespace web
