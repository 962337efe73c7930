// SPDX-License-Identifier: MIT
#include "platform/web/PageSource.h"

#include <QByteArrayView>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <vector>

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
// one) stays inside it, hidden as in a browser. Every sheet shown joins the
// first one: Qt weighs each element against every sheet, and a page of many
// small ones would cost their number times its elements. Sheets keep their
// order, so the cascade is the same. Each search starts where the last one
// of its kind stopped, so the page is read once.
QString translateStyleSheets(const QString& html)
{
    static const QString CommentOpen = QStringLiteral("<!--");
    static const QString CommentClose = QStringLiteral("-->");
    static const QString StyleClose = QStringLiteral("</style");

    QString out;
    out.reserve(html.size());
    QString sheets;
    qsizetype sheetsAt = -1; // where in `out` the joined sheets go
    qsizetype at = 0;
    qsizetype comment = html.indexOf(CommentOpen);
    qsizetype style = findStyleTag(html, 0);
    while (style >= 0) {
        if (comment >= 0 && comment < at)
            comment = html.indexOf(CommentOpen, at);
        if (style < at)
            style = findStyleTag(html, at);
        if (style < 0)
            break;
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
        QString sheet = html.sliced(open + 1, end - open - 1);
        sheet.remove(CommentOpen);
        sheet.remove(CommentClose);
        sheets += translateDeclarations(sheet);
        sheets += u'\n';
        if (sheetsAt < 0) {
            out += QStringView(html).sliced(at, open + 1 - at);
            sheetsAt = out.size();
            at = end;
        } else {
            // The later element goes whole, its end tag included.
            out += QStringView(html).sliced(at, style - at);
            const qsizetype closeEnd = html.indexOf(u'>', end);
            at = closeEnd < 0 ? html.size() : closeEnd + 1;
        }
    }
    out += QStringView(html).sliced(at);
    if (sheetsAt >= 0)
        out.insert(sheetsAt, sheets);
    return out;
}

// A tag's name in lower case, from just after its "<" or "</"; empty when
// none starts there.
QString tagName(const QString& html, qsizetype from)
{
    qsizetype end = from;
    while (end < html.size() && end - from < 16 && html[end].isLetterOrNumber() && html[end].unicode() < 0x80)
        ++end;
    if (end == from || !html[from].isLetter())
        return {};
    return html.sliced(from, end - from).toLower();
}

// Where the tag that starts at `from` ends, past its ">" or before a "<"
// that starts another. As Qt's parser reads a tag: a quote opens a quoted
// word only at a word's start, and a quoted word may hold either.
qsizetype tagEnd(const QString& html, qsizetype from)
{
    qsizetype at = from + 1;
    while (at < html.size()) {
        const QChar c = html[at];
        if (c == u'>')
            return at + 1;
        if (c == u'<')
            return at;
        if (c.isSpace() || c == u'=') {
            ++at;
        } else if (c == u'"' || c == u'\'') {
            const qsizetype close = html.indexOf(c, at + 1);
            at = close < 0 ? html.size() : close + 1;
        } else {
            while (at < html.size() && !html[at].isSpace() && html[at] != u'>' && html[at] != u'='
                   && html[at] != u'<')
                ++at;
        }
    }
    return html.size();
}

// A picture is never read: it shows as the words it stands for.
QString pictureInWords(QStringView tag)
{
    static const QRegularExpression Alt(QStringLiteral("(?<![\\w-])alt\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch alt = Alt.match(tag);
    if (!alt.hasMatch())
        return {};
    QString words = alt.captured(1) + alt.captured(2) + alt.captured(3);
    words.replace(u'<', QStringLiteral("&lt;"));
    words.replace(u'>', QStringLiteral("&gt;"));
    return words;
}

// Nesting no page needs, flattened before Qt lays it out: its table layout
// costs twice as much with every table inside a table, each table costs
// as much as a page of text, and deep blocks and other elements, its own
// or unknown to it, cost as their depth for every one of them. Elements past the bounds keep their
// content and lose their own tags; a flattened table's rows become lines.
// Each name has its own open elements, so that an end tag of another name
// never makes the depth seem less than Qt's.
class Nesting {
public:
    static constexpr int MaxDepth = 32; // of blocks, and of inline elements

    Nesting(int& flattened, bool tables) : tablesAllowed_(tables), flattened_(flattened) {}

    // What stands in the page for the tag: itself, or what replaces it.
    QStringView take(const QString& name, bool closing, QStringView tag)
    {
        if (name == u"table") {
            const bool full = !closing && (!tablesAllowed_ || tablesKept_ >= maxTables);
            const QStringView kept = nest(name, tableDepth_, full ? 0 : maxTableDepth, closing, tag);
            if (!closing && !open_[name].back())
                ++tablesKept_;
            return kept;
        }
        if (isBlock(name))
            return nest(name, blockDepth_, MaxDepth, closing, tag);
        // Outside a table Qt would make one of a row or cell of its own.
        if (isTablePart(name) && (tableDepth_ == 0 || open_[QStringLiteral("table")].back())) {
            if (closing)
                return {};
            return name == u"tr" ? QStringView(u"<br>") : QStringView(u" ");
        }
        // Every other element nests in Qt, those it knows not included.
        if (!isUncounted(name) && !isTablePart(name))
            return nest(name, inlineDepth_, MaxDepth, closing, tag);
        return tag;
    }

private:
    static bool isOneOf(const QString& name, std::initializer_list<const char16_t*> names)
    {
        return std::any_of(names.begin(), names.end(), [&name](const char16_t* known) { return name == known; });
    }
    static bool isBlock(const QString& name)
    {
        return isOneOf(name, {u"div", u"blockquote", u"ul", u"ol", u"dl", u"center", u"dir", u"menu"});
    }
    // Elements without content, and those an element of their name or
    // their parent's end ends, which never stand deep in one another.
    static bool isUncounted(const QString& name)
    {
        return isOneOf(name, {u"br", u"img", u"hr", u"meta", u"link", u"input", u"area", u"base", u"param", u"wbr",
                              u"embed", u"source", u"basefont", u"frame", u"p", u"li", u"dt", u"dd", u"option",
                              u"html", u"head", u"body", u"title"});
    }
    static bool isTablePart(const QString& name)
    {
        return isOneOf(name, {u"tr", u"td", u"th", u"tbody", u"thead", u"tfoot", u"caption", u"col", u"colgroup"});
    }

    // The element's open ones of its name, true for those flattened; depth
    // counts those of its kind.
    QStringView nest(const QString& name, int& depth, int max, bool closing, QStringView tag)
    {
        std::vector<bool>& open = open_[name];
        if (closing) {
            if (open.empty())
                return tag;
            const bool dropped = open.back();
            open.pop_back();
            --depth;
            return dropped ? QStringView() : tag;
        }
        const bool drop = depth >= max;
        open.push_back(drop);
        ++depth;
        if (drop)
            ++flattened_;
        return drop ? QStringView() : tag;
    }

    std::unordered_map<QString, std::vector<bool>> open_;
    int tableDepth_ = 0;
    int blockDepth_ = 0;
    int inlineDepth_ = 0;
    int tablesKept_ = 0;
    bool tablesAllowed_;
    int& flattened_;
};

// One pass over the page's tags: pictures in words, deep nesting flattened.
// Comments and the content of style and script elements pass unread.
QString prepareElements(const QString& html, int& flattened, bool tables)
{
    QString out;
    out.reserve(html.size());
    Nesting nesting(flattened, tables);
    qsizetype at = 0;
    qsizetype copied = 0;
    while ((at = html.indexOf(u'<', at)) >= 0) {
        if (QStringView(html).sliced(at).startsWith(u"<!--")) {
            const qsizetype close = html.indexOf(QStringLiteral("-->"), at + 4);
            at = close < 0 ? html.size() : close + 3;
            continue;
        }
        const bool closing = at + 1 < html.size() && html[at + 1] == u'/';
        const QString name = tagName(html, at + (closing ? 2 : 1));
        if (name.isEmpty()) {
            ++at;
            continue;
        }
        const qsizetype end = tagEnd(html, at);
        const QStringView tag = QStringView(html).sliced(at, end - at);
        if (!closing && (name == u"style" || name == u"script")) {
            const qsizetype close = html.indexOf(QStringLiteral("</") + name, end, Qt::CaseInsensitive);
            at = close < 0 ? html.size() : close;
            continue;
        }
        QString replacement;
        QStringView kept = tag;
        if (name == u"img") {
            replacement = closing ? QString() : pictureInWords(tag);
            kept = replacement;
        } else {
            kept = nesting.take(name, closing, tag);
        }
        if (kept.data() != tag.data() || kept.size() != tag.size()) {
            out += QStringView(html).sliced(copied, at - copied);
            out += kept;
            copied = end;
        }
        at = end;
    }
    out += QStringView(html).sliced(copied);
    return out;
}

} // namespace

QString pageHtml(std::string_view bytes, int* flattened, PageTables tables)
{
    const QString html = decodeByDeclaration(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    int deep = 0;
    QString prepared = translateStyleAttributes(
        prepareElements(translateStyleSheets(html), deep, tables == PageTables::Kept));
    if (flattened)
        *flattened = deep;
    return prepared;
}

} // namespace web
