#pragma once

#include "tools/pictures/Layouts.h"

#include <QImage>

namespace pictures {

// Paints one of the edition's pictures at its size, RGB without alpha.
// Needs a QGuiApplication for the fonts.
QImage paintPicture(const Picture& picture);

} // namespace pictures
