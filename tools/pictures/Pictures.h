// SPDX-License-Identifier: MIT
#pragma once

#include "layouts/Layout.h"

#include <QByteArray>
#include <QImage>

namespace pictures {

// Paints one of the edition's pictures with the given pixels: its size or
// that of one of its larger ones. A window's picture is RGB, the icon RGBA.
// Needs a QGuiApplication for the fonts.
QImage paintPicture(const layouts::Picture& picture, layouts::Size pixels);

// The icon's drawing as SVG, for the desktop's scalable icon.
QByteArray paintScalableIcon();

} // namespace pictures
