// SPDX-License-Identifier: MIT
#pragma once

// A window's widgets from its layout table.

#include "layouts/Find.h"
#include "layouts/Layout.h"
#include "platform/ui/BoxSwitch.h"

#include <QRect>

#include <span>
#include <vector>

class QWidget;

namespace platform {
class Form;
class HotSpot;
class ResourceModule;
} // namespace platform

namespace layouts {

QRect bounds(const Rect& rect);

// A picture's blobs in the module: at its own size, then each of its other sizes
// (empty where a publisher's edition has none).
std::vector<std::span<const unsigned char>> pictureBytes(const Picture& picture,
                                                         const platform::ResourceModule& module);

// The window at its size as created, with its picture from the module.
void setUp(platform::Form& form, const Window& window, const platform::ResourceModule& module);

// Sets a control over its spot, in the spot's colour where it has one, and
// names it after the spot, which is how tests find a window's widgets in
// its table.
void place(QWidget& widget, const Spot& spot);

template <class Widget>
Widget* placed(Widget* widget, const Spot& spot)
{
    place(*widget, spot);
    return widget;
}

// A hot-spot over its spot, named for a screen reader by what is painted
// under it.
platform::HotSpot* hotSpot(platform::Form* form, const Spot& spot);

// A switch's texts as the platform's box takes them.
inline platform::BoxSwitchTexts switchTexts(const SwitchTexts& texts)
{
    return {texts.caption, texts.key, texts.onDescription};
}

} // namespace layouts
