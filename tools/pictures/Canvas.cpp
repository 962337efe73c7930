// SPDX-License-Identifier: MIT
#include "tools/pictures/Canvas.h"

#include "tools/pictures/Palette.h"

#include "FontFaces.h" // written from the list of fonts

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pictures {

namespace {

// One pass of a box blur over the alpha channel, along rows or columns.
void blurAlpha(QImage& image, int radius, bool alongRows)
{
    const int w = image.width();
    const int h = image.height();
    // A line is a row or a column, whichever way the blur runs; the rest of the function works on
    // either through pixel().
    const int lines = alongRows ? h : w;
    const int length = alongRows ? w : h;
    // Holds the alphas of the line as they were, because the window still needs old values at
    // places the loop has already overwritten.
    std::vector<int> source(length);
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> QRgb& {
            const int x = alongRows ? i : line;
            const int y = alongRows ? line : i;
            // The cast needs a format with 32 bits a pixel, such as the mask of softShadow.
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i)
            source[i] = qAlpha(pixel(i));
        // The window for position 0 reaches beyond the start of the line; clamping repeats the
        // edge pixel, so the sum has its full 2 * radius + 1 terms.
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += source[std::clamp(i, 0, length - 1)];
        const int span = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            const int a = sum / span;
            pixel(i) = qRgba(0, 0, 0, a);  // black, so premultiplied and plain agree
            // The window slides by one, adding the value that enters and taking off the one that
            // leaves, so the cost does not grow with the radius. With radius 1, the alphas 0 0 90
            // 0 0 become 0 30 30 30 0.
            sum += source[std::min(i + radius + 1, length - 1)] - source[std::max(i - radius, 0)];
        }
    }
}

// The order of the list is the order of preference. If none is installed the first name is
// returned all the same, and Qt then picks a substitute. The list must not be empty.
QString pickFamily(std::initializer_list<const char*> wanted)
{
    const QStringList installed = QFontDatabase::families();
    for (const char* family : wanted)
        if (installed.contains(QString::fromLatin1(family)))
            return QString::fromLatin1(family);
    return QString::fromLatin1(*wanted.begin());
}

} // namespace

QRectF toRectF(const layouts::Rect& r)
{
    return QRectF(r.left, r.top, r.width, r.height);
}

// Width and height are in logical units and scale turns them into pixels: 400 units at 1.5 make
// 600 pixels. The drawing methods work in logical units.
Canvas::Canvas(int width, int height, qreal scale)
    : image_(qRound(width * scale), qRound(height * scale), QImage::Format_RGB32)
{
    // Set before the painter begins, so that the painter maps logical units to pixels from the
    // start.
    image_.setDevicePixelRatio(scale);
    // A new QImage has undefined contents, so it needs a fill before anything is drawn.
    image_.fill(palette::night);
    painter_.begin(&image_);
    painter_.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                            | QPainter::SmoothPixmapTransform);
}

// Ends the painter, so drawing has to be complete by now. The result has 24 bits a pixel and no
// alpha.
QImage Canvas::finish()
{
    painter_.end();
    return image_.convertToFormat(QImage::Format_RGB888);
}

QFont Canvas::arabicFont(qreal pixelSize, bool bold)
{
    // Chosen once, at the first call; the fonts must be installed in the font database before
    // that, as later additions are not considered.
    static const QString family = pickFamily({fonts::simpleNaskh, fonts::arabicSans, fonts::naskh});
    QFont font(family);
    // Qt takes whole pixel sizes here, so 18.6 becomes 19.
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont Canvas::titleFont(qreal pixelSize)
{
    // Keeps its own choice of family, with naskh first, where arabicFont tries it last.
    static const QString family = pickFamily({fonts::naskh, fonts::simpleNaskh, fonts::arabicSans});
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void Canvas::verticalGradient(const QRectF& area, const QColor& top, const QColor& bottom)
{
    // Only the difference in height matters: the line runs down the left edge, and the colour is
    // the same across the width.
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    painter_.fillRect(area, g);
}

// Draws the shape in black on a mask of its own, blurs the mask and lays it on the canvas at the
// offset. It has to be called before the shape itself is painted, or the shadow would cover it.
void Canvas::softShadow(const QRectF& shape, qreal radius, qreal blur, QPointF offset, int alpha)
{
    // Each of the three blur passes spreads the edge by about blur units, so the mask needs three
    // times that on each side; a blur of 2.5 gives 8.
    const int pad = static_cast<int>(std::ceil(blur * 3));
    const QRect bounds = shape.toAlignedRect().adjusted(-pad, -pad, pad, pad);
    // The mask has the canvas's pixels, so that the shadow's edge is as fine.
    const qreal scale = image_.devicePixelRatio();
    QImage mask(bounds.size() * scale, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(scale);
    mask.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the mask before
        // blurAlpha writes to the pixels directly.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, alpha));
        // Moves the shape from canvas coordinates to those of the mask, whose origin is the corner
        // of bounds.
        p.drawRoundedRect(shape.translated(-bounds.topLeft()), radius, radius);
    }
    // The radius is in pixels of the mask, so a blur of 2.5 at scale 2 gives 5. The lower limit of
    // 1 keeps a small blur from having no effect.
    const int r = std::max(1, static_cast<int>(std::lround(blur * scale)));
    // Three box blurs in a row come close to a Gaussian, and blurring rows and columns apart gives
    // the same spread in both directions.
    for (int pass = 0; pass < 3; ++pass) {
        blurAlpha(mask, r, true);
        blurAlpha(mask, r, false);
    }
    painter_.drawImage(QPointF(bounds.topLeft()) + offset, mask);
}

void Canvas::ornamentBorder(const QRectF& area, const QColor& colour)
{
    painter_.save();
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(QPen(colour, 2));
    painter_.drawRect(area);
    QColor faint = colour;
    faint.setAlpha(150);
    painter_.setPen(QPen(faint, 1));
    painter_.drawRect(area.adjusted(5, 5, -5, -5));
    // Diamonds at the corners tie the two lines together.
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(colour);
    const qreal d = 5;
    for (QPointF c : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        QPolygonF diamond{{c.x(), c.y() - d}, {c.x() + d, c.y()}, {c.x(), c.y() + d}, {c.x() - d, c.y()}};
        painter_.drawPolygon(diamond);
    }
    painter_.restore();
}

void Canvas::star(QPointF centre, qreal outer, const QColor& fill, const QColor& edge)
{
    drawStar(painter_, centre, outer, fill, edge);
}

// Takes any painter, so a star can also be drawn outside a Canvas; Canvas::star passes its own.
void drawStar(QPainter& painter, QPointF centre, qreal outer, const QColor& fill, const QColor& edge)
{
    // Eight points: two squares, one turned by 45 degrees.
    QPolygonF shape;
    // Where two crossed squares meet, the inner corners lie at cos 45 / cos 22.5, about 0.765 of
    // the outer radius, so 0.76 keeps their sides almost straight.
    const qreal inner = outer * 0.76;
    for (int i = 0; i < 16; ++i) {
        // Steps of 22.5 degrees; taking off a quarter turn puts point 0 at the top, since y grows
        // downwards. Even points are tips, odd ones the corners between them.
        const qreal angle = std::numbers::pi / 8 * i - std::numbers::pi / 2;
        const qreal r = (i % 2 == 0) ? outer : inner;
        shape << QPointF(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
    }
    painter.save();
    // The edge grows with the star but stays at least 1 wide: an outer radius of 28 gives 2, one
    // of 10 gives 1.
    painter.setPen(QPen(edge, std::max<qreal>(1, outer / 14)));
    painter.setBrush(fill);
    painter.drawPolygon(shape);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, outer * 0.42, outer * 0.42);
    painter.restore();
}

void Canvas::arabic(const QRectF& area, const QString& text, const QFont& font, const QColor& colour,
                    Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setTextDirection(Qt::RightToLeft);
    // The text stays on one line, so a caller with little room has to choose the font size first,
    // as button() does.
    option.setWrapMode(QTextOption::NoWrap);
    painter_.save();
    painter_.setFont(font);
    painter_.setPen(colour);
    painter_.setLayoutDirection(Qt::RightToLeft);
    painter_.drawText(area, text, option);
    painter_.restore();
}

void Canvas::arabicWithGlow(const QRectF& area, const QString& text, const QFont& font,
                            const QColor& colour, const QColor& glow)
{
    // A dark halo keeps gold lettering readable on any ground.
    QColor halo = glow;
    // Replaces whatever alpha the glow colour came with.
    halo.setAlpha(90);
    // Five faint copies add up where they overlap. The larger steps down and to the right make the
    // halo heavier there, like a shadow.
    for (QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1.5), QPointF(1.5, 1.5)})
        arabic(area.translated(d), text, font, halo);
    arabic(area, text, font, colour);
}

void Canvas::button(const layouts::Spot& spot)
{
    const QRectF r = toRectF(spot.rect);
    // A third of the height, at most 9: a button 24 high gets 8, one 30 high gets 9.
    const qreal radius = std::min<qreal>(9, r.height() / 3);
    softShadow(r, radius, 2.5, QPointF(1.5, 2.5), 150);

    QPainterPath body;
    body.addRoundedRect(r, radius, radius);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, palette::goldLight);
    fill.setColorAt(0.55, palette::gold);
    fill.setColorAt(1, palette::goldDark);
    painter_.fillPath(body, fill);

    // Gloss over the upper half.
    painter_.save();
    // Keeps the square corners of the gloss rectangle inside the rounded body; the restore below
    // removes the clip before the outlines are drawn.
    painter_.setClipPath(body);
    QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
    gloss.setColorAt(0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    painter_.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() / 2), gloss);
    painter_.restore();

    painter_.save();
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(QPen(palette::goldDark.darker(130), 1));
    // A pen of width 1 is centred on its path, so the inset of half a unit puts the whole line
    // inside the button. The second outline lies one unit further in, with its radius reduced to
    // match.
    painter_.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter_.setPen(QPen(QColor(255, 250, 225, 150), 1));
    painter_.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    painter_.restore();

    // The symbol leads on the right, as the caption reads from the right.
    QRectF textArea = r.adjusted(9, 1, -9, -1);
    // A plain button has no symbol, BackButton gets the arrow, and whatever other kind is passed
    // here gets the printer.
    if (spot.paint != layouts::Paint::Button) {
        // Leaves 5 units above and below, up to a side of 18: a height of 24 gives 14.
        const qreal side = std::min<qreal>(r.height() - 10, 18);
        const QRectF symbol(r.right() - 6 - side, r.center().y() - side / 2, side, side);
        if (spot.paint == layouts::Paint::BackButton)
            backArrow(symbol, palette::deepGreen);
        else
            printerSymbol(symbol, palette::deepGreen);
        // The caption is centred or aligned in what is left of the symbol, so the two do not share
        // space.
        textArea.setRight(symbol.left() - 1);
    }

    // About half the height, at most 19: a height of 30 gives 16, one of 40 would give 21 and is
    // cut to 19.
    qreal size = std::min<qreal>(std::round(r.height() * 0.52), 19);
    QFont font = arabicFont(size, true);
    const QString caption = QString::fromUtf8(spot.caption);
    // Shrinks the font a pixel at a time until the caption fits with 4 units to spare. It stops at
    // 11 even if the caption is still too wide, and a size that starts at 11 or less is left
    // alone.
    while (size > 11 && QFontMetricsF(font).boundingRect(caption).width() > textArea.width() - 4)
        font = arabicFont(--size, true);
    // A light copy one unit lower, drawn first, makes the dark caption look engraved.
    arabic(textArea.translated(0, 1), caption, font, QColor(255, 246, 214, 160));
    arabic(textArea, caption, font, palette::ink);
}

void Canvas::roundIcon(const layouts::Spot& spot)
{
    const QRectF r = toRectF(spot.rect);
    painter_.save();
    softShadow(r.adjusted(1, 1, -1, -1), std::min(r.width(), r.height()) / 2, 2, QPointF(1, 1.5), 160);

    // The centre lies up and to the left of the middle, so the icon looks like a ball lit from
    // there.
    QRadialGradient fill(r.left() + r.width() * 0.38, r.top() + r.height() * 0.32, r.width() * 0.75);
    fill.setColorAt(0, palette::goldLight);
    fill.setColorAt(0.6, palette::gold);
    fill.setColorAt(1, palette::goldDark);
    painter_.setBrush(fill);
    painter_.setPen(Qt::NoPen);
    painter_.drawEllipse(r);
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(QPen(palette::goldDark.darker(140), 1));
    painter_.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    painter_.setPen(QPen(QColor(255, 248, 220, 140), 1));
    painter_.drawEllipse(r.adjusted(2, 2, -2, -2));

    const QPointF c = r.center();
    // Half the extent of the sign: an icon 30 wide gets arms of 6 and a pen of 2.5.
    const qreal arm = std::min(r.width(), r.height()) * 0.2;
    painter_.setPen(QPen(palette::deepGreen, std::max<qreal>(2, arm / 2.4), Qt::SolidLine, Qt::RoundCap));
    if (spot.paint == layouts::Paint::CloseIcon) {
        painter_.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
        painter_.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
    } else {
        // Whatever is not a CloseIcon gets a single bar, a little below the centre.
        painter_.drawLine(c + QPointF(-arm * 1.15, arm * 0.2), c + QPointF(arm * 1.15, arm * 0.2));
    }
    painter_.restore();
}

// Frames a control by filling smaller and smaller rectangles over each other: each leaves a ring
// one unit wide of the one before. The frame takes 3 units outside the control, and its shadow
// more, so neighbours need that distance.
void Canvas::controlFrame(const layouts::Rect& control, bool onDarkGround, const QColor& inside)
{
    const QRectF c = toRectF(control);
    const QRectF outer = c.adjusted(-3, -3, 3, 3);
    // The shadow is stronger on a dark ground, where a weak one would hardly show.
    softShadow(outer, 2, 3, QPointF(1, 2), onDarkGround ? 170 : 90);
    if (onDarkGround) {
        painter_.fillRect(outer, palette::goldDark);
        painter_.fillRect(outer.adjusted(1, 1, -1, -1), palette::gold);
        painter_.fillRect(c.adjusted(-1, -1, 1, 1), palette::night);
    } else {
        painter_.fillRect(outer, palette::deepGreen);
        painter_.fillRect(outer.adjusted(1, 1, -1, -1), palette::teal);
        painter_.fillRect(c.adjusted(-1, -1, 1, 1), palette::night);
    }
    painter_.fillRect(c, inside);
}

void Canvas::browserFrame(const layouts::Rect& browser)
{
    // The bed reaches 2 units beyond the browser and the frame 9 beyond that, so the frame needs
    // 11 units on each side, apart from its shadow.
    const QRectF bed = toRectF(browser).adjusted(-2, -2, 2, 2);
    const QRectF outer = bed.adjusted(-9, -9, 9, 9);
    softShadow(outer, 6, 4, QPointF(2, 3), 170);
    QPainterPath frame;
    frame.addRoundedRect(outer, 6, 6);
    QLinearGradient fill(outer.topLeft(), outer.bottomRight());
    fill.setColorAt(0, palette::cream);
    fill.setColorAt(1, palette::paperShade);
    painter_.fillPath(frame, fill);
    painter_.save();
    painter_.setBrush(Qt::NoBrush);
    painter_.setPen(QPen(palette::goldDark, 1));
    painter_.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter_.setPen(QPen(palette::gold, 1));
    painter_.drawRect(bed.adjusted(-3.5, -3.5, 3.5, 3.5));
    painter_.restore();
    // The frame was filled as one solid shape; this last fill cuts the dark bed out of its middle.
    painter_.fillRect(bed, palette::night);
}

void Canvas::printerSymbol(const QRectF& a, const QColor& colour)
{
    painter_.save();
    painter_.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The parts are fractions of the given area, so the symbol scales with it; the pen widths do
    // not.
    const qreal w = a.width();
    const qreal h = a.height();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(QRectF(a.left() + w * 0.25, a.top(), w * 0.5, h * 0.35));       // paper in
    painter_.setBrush(colour);
    // Starts a little above the lower edge of the paper (0.33 against 0.35), so the paper seems to
    // go into the body. The sheet that comes out is drawn afterwards and covers part of the body.
    painter_.drawRoundedRect(QRectF(a.left(), a.top() + h * 0.33, w, h * 0.4), 2, 2); // body
    painter_.setBrush(palette::cream);
    painter_.drawRect(QRectF(a.left() + w * 0.22, a.top() + h * 0.58, w * 0.56, h * 0.42)); // sheet out
    painter_.setPen(QPen(colour, 1));
    painter_.drawLine(QPointF(a.left() + w * 0.32, a.top() + h * 0.74), QPointF(a.left() + w * 0.68, a.top() + h * 0.74));
    painter_.drawLine(QPointF(a.left() + w * 0.32, a.top() + h * 0.87), QPointF(a.left() + w * 0.6, a.top() + h * 0.87));
    painter_.restore();
}

void Canvas::backArrow(const QRectF& a, const QColor& colour)
{
    // Back points to the right in a right-to-left window.
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(colour);
    const qreal w = a.width();
    const qreal h = a.height();
    // Seven points: a shaft 0.24 of the height thick on the left half, and a head 0.8 of the
    // height tall whose tip is in the middle of the right edge.
    QPolygonF arrow{
        {a.left(), a.top() + h * 0.38}, {a.left() + w * 0.5, a.top() + h * 0.38},
        {a.left() + w * 0.5, a.top() + h * 0.1}, {a.right(), a.top() + h * 0.5},
        {a.left() + w * 0.5, a.top() + h * 0.9}, {a.left() + w * 0.5, a.top() + h * 0.62},
        {a.left(), a.top() + h * 0.62},
    };
    painter_.drawPolygon(arrow);
    painter_.restore();
}

} // namespace pictures
