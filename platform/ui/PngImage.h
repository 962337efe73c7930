// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>

#include <span>

namespace platform {

// A PNG picture decoded by libpng itself: Qt's image reader would load and
// ask every image-format plugin first, which costs the start-up several
// milliseconds. A null image when the bytes are not a PNG; one of 16 bits
// a sample, rare in an icon, is left to Qt.
QImage decodePng(std::span<const unsigned char> png);

// The picture's size as its header gives it, without decoding it; empty
// when the bytes are not a PNG.
QSize pngSize(std::span<const unsigned char> png);

} // namespace platform
