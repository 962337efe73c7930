// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Layout.h"

#include <QImage>
#include <QPainter>
#include <QString>

namespace pictures {

// A QImage with the drawing steps the window pictures share: grounds,
// shadows, buttons, frames and right-to-left Arabic captions. Drawn in
// window pixels; at a scale above 1 the image has that many more pixels a
// side and everything is drawn finer, not larger.
class Canvas {
public:
    Canvas(int width, int height, qreal scale = 1);

    QPainter& painter() { return painter_; }
    QImage finish(); // ends painting; RGB, no alpha, at the canvas's scale

    void verticalGradient(const QRectF& area, const QColor& top, const QColor& bottom);
    void softShadow(const QRectF& shape, qreal radius, qreal blur, QPointF offset, int alpha);
    void ornamentBorder(const QRectF& area, const QColor& colour);
    void star(QPointF centre, qreal outer, const QColor& fill, const QColor& edge);

    // Arabic text, shaped and laid out right to left, centred in the area
    // unless told otherwise.
    void arabic(const QRectF& area, const QString& text, const QFont& font, const QColor& colour,
                Qt::Alignment alignment = Qt::AlignCenter);
    void arabicWithGlow(const QRectF& area, const QString& text, const QFont& font,
                        const QColor& colour, const QColor& glow);

    void button(const layouts::Spot& spot);
    void roundIcon(const layouts::Spot& spot);
    void controlFrame(const layouts::Rect& control, bool onDarkGround, const QColor& inside);
    void browserFrame(const layouts::Rect& browser);

    static QFont arabicFont(qreal pixelSize, bool bold);
    static QFont titleFont(qreal pixelSize);

private:
    void printerSymbol(const QRectF& area, const QColor& colour);
    void backArrow(const QRectF& area, const QColor& colour);

    QImage image_;
    QPainter painter_;
};

QRectF toRectF(const layouts::Rect& r);

// An eight-pointed star on any painter; the canvas's star is this one.
void drawStar(QPainter& painter, QPointF centre, qreal outer, const QColor& fill, const QColor& edge);

} // namespace pictures
