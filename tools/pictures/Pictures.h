#pragma once

#include "layouts/Layout.h"

#include <QImage>

namespace pictures {

// Paints one of the edition's pictures at its size, RGB without alpha.
// Needs a QGuiApplication for the fonts.
QImage paintPicture(const layouts::Picture& picture);

} // namespace pictures
