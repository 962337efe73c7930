// SPDX-License-Identifier: MIT
#pragma once

// Laying a document out into pages for a printer.

#include "platform/richtext/RichDocument.h"

#include <QRect>
#include <QRectF>
#include <QString>

class QPrinter;

namespace richtext {

// Page rectangle in printer pixels, read as 600-dpi pixels.
struct PageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const PageRect&) const = default;
};

// The page rectangle, given in 600-dpi pixels whatever the printer's
// resolution, in twips, with integer division, so that every printer gets
// the text area a 600-dpi one does: 100 -> 240 twips.
QRect pageRectTwips(const PageRect& rect);

// The text area in device pixels of a printer with that resolution,
// measured from the top-left of its printable area.
QRectF textAreaPixels(const PageRect& rect, int dpiX, int dpiY);

// Prints the whole model into the text area of each page, one \page a new
// page, the job named title. Returns the number of pages. Throws Failure
// when the printer cannot be opened.
int printDocument(const RichDocument& model, const PageRect& rect, const QString& title,
                  QPrinter& printer);

} // namespace richtext
