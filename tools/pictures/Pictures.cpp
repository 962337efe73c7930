// SPDX-License-Identifier: MIT
#include "tools/pictures/Pictures.h"

#include "layouts/Edition.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Palette.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>

#include <cmath>

namespace pictures {

namespace {

// The book's title, on the title picture, the main menu, the reader and the
// viewer.
const QString bookTitle = QStringLiteral("تفسير السور");
const QString bookSubtitle = QStringLiteral("من سورة الحجرات إلى سورة الحديد");

// A deep green ground lit from above, with a faint lattice of stars.
void darkGround(Canvas& canvas, const QRectF& area)
{
    QPainter& p = canvas.painter();
    QRadialGradient light(area.center().x(), area.top() + area.height() * 0.35, area.width() * 0.75);
    light.setColorAt(0, palette::teal);
    light.setColorAt(0.55, palette::deepGreen);
    light.setColorAt(1, palette::night);
    p.fillRect(area, light);

    p.save();
    p.setClipRect(area);
    const qreal step = 46;
    QColor faint = palette::goldLight;
    faint.setAlpha(14);
    for (qreal y = area.top(); y < area.bottom() + step; y += step)
        for (qreal x = area.left() + (static_cast<int>(y / step) % 2) * step / 2; x < area.right() + step; x += step)
            canvas.star(QPointF(x, y), 11, Qt::transparent, faint);
    p.restore();
}

void windowEdge(Canvas& canvas, int width, int height)
{
    QPainter& p = canvas.painter();
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette::goldDark, 1));
    p.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
    QColor inner = palette::gold;
    inner.setAlpha(120);
    p.setPen(QPen(inner, 1));
    p.drawRect(QRectF(2.5, 2.5, width - 5, height - 5));
    p.restore();
}

// A gold rule with a diamond in the middle, for under titles.
void divider(Canvas& canvas, qreal centreX, qreal y, qreal halfWidth, const QColor& colour)
{
    QPainter& p = canvas.painter();
    p.save();
    QLinearGradient fade(centreX - halfWidth, y, centreX + halfWidth, y);
    QColor clear = colour;
    clear.setAlpha(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(0.5, colour);
    fade.setColorAt(1, clear);
    p.setPen(QPen(QBrush(fade), 1.2));
    p.drawLine(QPointF(centreX - halfWidth, y), QPointF(centreX + halfWidth, y));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal d = 4.5;
    p.drawPolygon(QPolygonF{{centreX, y - d}, {centreX + d, y}, {centreX, y + d}, {centreX - d, y}});
    p.restore();
}

// A heading between two gold rules that end in small diamonds.
void heading(Canvas& canvas, const layouts::Spot& spot, bool onDarkGround)
{
    const QRectF r = toRectF(spot.rect);
    const QString caption = QString::fromUtf8(spot.caption);
    const QFont font = Canvas::titleFont(std::min<qreal>(r.height() * 0.62, 24));
    const QColor colour = onDarkGround ? palette::goldLight : palette::deepGreen;
    if (onDarkGround)
        canvas.arabicWithGlow(r, caption, font, colour, palette::night);
    else
        canvas.arabic(r, caption, font, colour);

    QPainter& p = canvas.painter();
    const qreal half = QFontMetricsF(font).horizontalAdvance(caption) / 2 + 10;
    const qreal y = r.center().y() + 2;
    const QColor rule = onDarkGround ? palette::gold : palette::goldDark;
    const qreal cx = r.center().x();
    const qreal reach = r.width() / 2 - 4;
    if (reach < half + 10)
        return;  // no room for the rules
    p.save();
    p.setPen(QPen(rule, 1.2));
    p.setBrush(rule);
    for (int side : {-1, 1}) {
        const qreal inner = cx + side * half;
        const qreal outer = cx + side * reach;
        p.drawLine(QPointF(inner, y), QPointF(outer, y));
        const qreal d = 3;
        p.drawPolygon(QPolygonF{{inner, y - d}, {inner + side * d, y}, {inner, y + d}, {inner - side * d, y}});
    }
    p.restore();
}

// A control without a colour of its own shows the system's window colour.
QColor controlInside(const layouts::Spot& spot)
{
    return spot.colour ? palette::fromTable(*spot.colour) : QColor(Qt::white);
}

void paintSpots(Canvas& canvas, const layouts::Picture& picture, bool onDarkGround)
{
    for (const layouts::Spot& spot : picture.spots) {
        switch (spot.paint) {
        case layouts::Paint::Nothing:
            break;
        case layouts::Paint::Button:
        case layouts::Paint::BackButton:
        case layouts::Paint::PrintButton:
            canvas.button(spot);
            break;
        case layouts::Paint::CloseIcon:
        case layouts::Paint::MinimiseIcon:
            canvas.roundIcon(spot);
            break;
        case layouts::Paint::ControlFrame:
            canvas.controlFrame(spot.rect, onDarkGround, controlInside(spot));
            break;
        case layouts::Paint::BrowserFrame:
            canvas.browserFrame(spot.rect);
            break;
        case layouts::Paint::Heading:
            heading(canvas, spot, onDarkGround);
            break;
        }
    }
}

// The book's title block: star, title, rule and subtitle, centred in the area.
void titleBlock(Canvas& canvas, const QRectF& area, bool onPaper)
{
    const qreal cx = area.center().x();
    const qreal scale = area.width() / 510;
    // A large, faint star behind the title.
    QColor watermark = onPaper ? palette::goldDark : palette::goldLight;
    watermark.setAlpha(onPaper ? 22 : 16);
    QColor watermarkEdge = watermark;
    watermarkEdge.setAlpha(watermark.alpha() * 3 / 2);
    canvas.star(QPointF(cx, area.top() + 112 * scale), 120 * scale, watermark, watermarkEdge);
    const QColor starFill = onPaper ? palette::teal : palette::gold;
    const QColor starEdge = onPaper ? palette::goldDark : palette::goldLight;
    canvas.star(QPointF(cx, area.top() + 34 * scale), 24 * scale, starFill, starEdge);

    const QRectF titleArea(area.left(), area.top() + 62 * scale, area.width(), 92 * scale);
    const QFont title = Canvas::titleFont(66 * scale);
    if (onPaper) {
        canvas.arabic(titleArea.translated(1.5, 2), bookTitle, title, QColor(160, 130, 60, 110));
        canvas.arabic(titleArea, bookTitle, title, palette::deepGreen);
    } else {
        canvas.arabicWithGlow(titleArea, bookTitle, title, palette::goldLight, palette::night);
    }
    divider(canvas, cx, area.top() + 166 * scale, 170 * scale, onPaper ? palette::goldDark : palette::gold);

    const QRectF subArea(area.left(), area.top() + 176 * scale, area.width(), 44 * scale);
    canvas.arabic(subArea, bookSubtitle, Canvas::titleFont(25 * scale),
                  onPaper ? palette::teal : palette::cream);
}

QImage paintSplash(const layouts::Picture& picture, qreal scale)
{
    Canvas canvas(picture.size.width, picture.size.height, scale);
    const QRectF all(0, 0, picture.size.width, picture.size.height);
    darkGround(canvas, all);
    canvas.ornamentBorder(all.adjusted(12, 12, -12, -12), palette::gold);
    titleBlock(canvas, QRectF(20, 26, 510, 230), false);
    canvas.arabic(QRectF(20, 252, 510, 30), QString::fromUtf8("طبعة إلكترونية"),
                  Canvas::arabicFont(15, false), palette::goldLight);
    windowEdge(canvas, picture.size.width, picture.size.height);
    return canvas.finish();
}

QImage paintMain(const layouts::Picture& picture, qreal scale)
{
    Canvas canvas(picture.size.width, picture.size.height, scale);
    const QRectF all(0, 0, picture.size.width, picture.size.height);
    darkGround(canvas, all);

    // The title page on the left, paper on the green ground.
    const QRectF page(18, 40, 452, 412);
    canvas.softShadow(page, 4, 5, QPointF(3, 4), 190);
    QPainter& p = canvas.painter();
    QLinearGradient paper(page.topLeft(), page.bottomRight());
    paper.setColorAt(0, palette::cream);
    paper.setColorAt(1, palette::paper);
    QPainterPath pagePath;
    pagePath.addRoundedRect(page, 4, 4);
    p.fillPath(pagePath, paper);
    canvas.ornamentBorder(page.adjusted(10, 10, -10, -10), palette::goldDark);
    titleBlock(canvas, QRectF(page.left() + 20, page.top() + 86, page.width() - 40, 230), true);
    canvas.arabic(QRectF(page.left(), page.bottom() - 72, page.width(), 30),
                  QString::fromUtf8("طبعة إلكترونية"), Canvas::arabicFont(15, false), palette::goldDark);

    // The column that holds the buttons.
    const QRectF column(486, 44, 148, 392);
    canvas.softShadow(column, 8, 4, QPointF(2, 3), 150);
    QPainterPath columnPath;
    columnPath.addRoundedRect(column, 8, 8);
    QLinearGradient columnFill(column.topLeft(), column.bottomLeft());
    columnFill.setColorAt(0, palette::tealLight.darker(130));
    columnFill.setColorAt(1, palette::deepGreen);
    p.fillPath(columnPath, columnFill);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette::gold, 1));
    p.drawRoundedRect(column.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.restore();

    windowEdge(canvas, picture.size.width, picture.size.height);
    paintSpots(canvas, picture, true);
    return canvas.finish();
}

QImage paintReader(const layouts::Picture& picture, qreal scale)
{
    Canvas canvas(picture.size.width, picture.size.height, scale);
    const QRectF all(0, 0, picture.size.width, picture.size.height);
    darkGround(canvas, all);
    canvas.arabic(QRectF(250, 562, 300, 30), bookTitle, Canvas::titleFont(18), palette::gold);
    windowEdge(canvas, picture.size.width, picture.size.height);
    paintSpots(canvas, picture, true);
    return canvas.finish();
}

QImage paintSearch(const layouts::Picture& picture, qreal scale)
{
    Canvas canvas(picture.size.width, picture.size.height, scale);
    const QRectF all(0, 0, picture.size.width, picture.size.height);
    canvas.verticalGradient(all, palette::cream, palette::paper);
    QPainter& p = canvas.painter();
    divider(canvas, 320, 64, 300, palette::goldDark);
    canvas.arabic(QRectF(24, 221, 592, 24), QString::fromUtf8(layouts::resultsHint),
                  Canvas::arabicFont(13, false), palette::teal,
                  Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    p.save();
    p.setBrush(Qt::NoBrush);
    // Thin enough to stay clear of the corner buttons, which reach to 5 px
    // from the edge.
    p.setPen(QPen(palette::deepGreen, 2));
    p.drawRect(QRectF(1, 1, picture.size.width - 2, picture.size.height - 2));
    p.setPen(QPen(palette::gold, 1));
    p.drawRect(QRectF(2.5, 2.5, picture.size.width - 5, picture.size.height - 5));
    p.restore();
    paintSpots(canvas, picture, false);
    return canvas.finish();
}

QImage paintViewer(const layouts::Picture& picture, qreal scale)
{
    Canvas canvas(picture.size.width, picture.size.height, scale);
    const QRectF all(0, 0, picture.size.width, picture.size.height);
    darkGround(canvas, all);
    canvas.arabicWithGlow(QRectF(250, 8, 300, 44), bookTitle, Canvas::titleFont(26),
                          palette::goldLight, palette::night);
    windowEdge(canvas, picture.size.width, picture.size.height);
    paintSpots(canvas, picture, true);
    return canvas.finish();
}

// The icon's one drawing, on a square of s units, for the raster sizes and
// the scalable icon alike. The corners outside the rounded tile stay clear.
void drawIcon(QPainter& p, qreal s)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, s, s);
    QPainterPath tile;
    tile.addRoundedRect(all.adjusted(s * 0.02, s * 0.02, -s * 0.02, -s * 0.02), s * 0.14, s * 0.14);
    QRadialGradient ground(s * 0.5, s * 0.35, s * 0.8);
    ground.setColorAt(0, palette::tealLight);
    ground.setColorAt(0.6, palette::deepGreen);
    ground.setColorAt(1, palette::night);
    p.fillPath(tile, ground);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette::gold, s * 0.035));
    p.drawRoundedRect(all.adjusted(s * 0.045, s * 0.045, -s * 0.045, -s * 0.045), s * 0.115, s * 0.115);

    drawStar(p, QPointF(s * 0.5, s * 0.2), s * 0.11, palette::gold, palette::goldLight);

    // An open book: two pages bowing from the spine, gold edges below.
    const qreal spineX = s * 0.5;
    const qreal top = s * 0.36;
    const qreal bottom = s * 0.84;
    for (int side : {-1, 1}) {
        const qreal outer = spineX + side * s * 0.4;
        QPainterPath edge;
        edge.moveTo(spineX, top + s * 0.08);
        edge.cubicTo(spineX + side * s * 0.12, top - s * 0.02, outer - side * s * 0.1, top - s * 0.02, outer, top + s * 0.02);
        edge.lineTo(outer, bottom - s * 0.02);
        edge.cubicTo(outer - side * s * 0.1, bottom - s * 0.06, spineX + side * s * 0.12, bottom - s * 0.06, spineX, bottom + s * 0.03);
        edge.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(palette::goldDark);
        p.drawPath(edge.translated(0, s * 0.035));

        QPainterPath page;
        page.moveTo(spineX, top + s * 0.06);
        page.cubicTo(spineX + side * s * 0.12, top - s * 0.04, outer - side * s * 0.1, top - s * 0.04, outer - side * s * 0.01, top);
        page.lineTo(outer - side * s * 0.01, bottom - s * 0.04);
        page.cubicTo(outer - side * s * 0.1, bottom - s * 0.08, spineX + side * s * 0.12, bottom - s * 0.08, spineX, bottom);
        page.closeSubpath();
        QLinearGradient paper(spineX, 0, outer, 0);
        paper.setColorAt(0, palette::paperShade);
        paper.setColorAt(0.25, palette::cream);
        paper.setColorAt(1, palette::paper);
        p.setBrush(paper);
        p.setPen(QPen(palette::goldDark, s * 0.012));
        p.drawPath(page);

        // Lines of text on the page.
        p.setPen(QPen(palette::teal, s * 0.022, Qt::SolidLine, Qt::RoundCap));
        for (int line = 0; line < 4; ++line) {
            const qreal y = top + s * (0.1 + 0.085 * line);
            p.drawLine(QPointF(spineX + side * s * 0.08, y + s * 0.02), QPointF(outer - side * s * 0.07, y));
        }
    }
    p.setPen(QPen(palette::goldDark, s * 0.02));
    p.drawLine(QPointF(spineX, top + s * 0.06), QPointF(spineX, bottom));
}

// Drawn four times larger than asked and scaled down, so that even the
// small icon stays smooth.
QImage paintIcon(layouts::Size pixels)
{
    const int scale = 4;
    QImage large(pixels.width * scale, pixels.height * scale, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    QPainter painter(&large);
    drawIcon(painter, large.width());
    painter.end();
    return large.scaled(pixels.width, pixels.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage paintPicture(const layouts::Picture& picture, layouts::Size pixels)
{
    const qreal scale = qreal(pixels.width) / picture.size.width;
    if (picture.name == layouts::splash.picture.name)
        return paintSplash(picture, scale);
    if (picture.name == layouts::menu.picture.name)
        return paintMain(picture, scale);
    if (picture.name == layouts::reader.picture.name)
        return paintReader(picture, scale);
    if (picture.name == layouts::search.picture.name)
        return paintSearch(picture, scale);
    if (picture.name == layouts::viewer.picture.name)
        return paintViewer(picture, scale);
    return paintIcon(pixels);
}

QByteArray paintScalableIcon()
{
    const int s = 256;
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(s, s));
    generator.setViewBox(QRect(0, 0, s, s));
    generator.setTitle(QStringLiteral("kitab"));
    QPainter painter(&generator);
    drawIcon(painter, s);
    painter.end();
    return svg;
}

} // namespace pictures
