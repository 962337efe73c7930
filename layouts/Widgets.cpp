// SPDX-License-Identifier: MIT
#include "layouts/Widgets.h"

#include "platform/base/Resources.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/HotSpot.h"

#include <QPalette>
#include <QString>

namespace layouts {

QRect bounds(const Rect& rect)
{
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

std::vector<std::span<const unsigned char>> pictureBytes(const Picture& picture, const platform::ResourceModule& module)
{
    // The picture's own size goes first, ahead of the others in table order; OtherSize has no type
    // of its own, so each is looked up under the picture's.
    std::vector<std::span<const unsigned char>> bytes{module.bytes(picture.name, picture.type)};
    for (const OtherSize& other : picture.otherSizes)
        bytes.push_back(module.bytes(other.name, picture.type));
    return bytes;
}

void setUp(platform::Form& form, const Window& window, const platform::ResourceModule& module)
{
    // The size as created, not the shown one: the reader starts at 792 x 578 under its 800 x 600
    // picture.
    form.setClientSize(window.client.width, window.client.height);
    form.setPicture(pictureBytes(window.picture, module));
    // A copy is edited, so nothing changes until setPalette hands it back.
    QPalette palette = form.palette();
    palette.setColor(QPalette::Highlight, platform::colorFromBgr(static_cast<int>(selectionBack.bgr)));
    palette.setColor(QPalette::HighlightedText, platform::colorFromBgr(static_cast<int>(selectionText.bgr)));
    form.setPalette(palette);
}

void place(QWidget& widget, const Spot& spot)
{
    widget.setObjectName(QString::fromUtf8(spot.name));
    widget.setGeometry(bounds(spot.rect));
    // A spot without a colour leaves the widget's palette untouched.
    if (spot.colour) {
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Base, platform::colorFromBgr(static_cast<int>(spot.colour->bgr)));
        widget.setPalette(palette);
    }
}

platform::HotSpot* hotSpot(platform::Form* form, const Spot& spot)
{
    // The object name becomes the spot's, such as "Label1", while the spoken name comes from the
    // paint or caption.
    return placed(new platform::HotSpot(form, bounds(spot.rect), spokenName(spot)), spot);
}

} // namespace layouts
