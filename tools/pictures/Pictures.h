#pragma once

#include "layouts/Layout.h"

#include <QImage>

namespace pictures {

// Paints one of the edition's pictures with the given pixels: its size or
// that of one of its larger ones. RGB without alpha. Needs a
// QGuiApplication for the fonts.
QImage paintPicture(const layouts::Picture& picture, layouts::Size pixels);

} // namespace pictures
