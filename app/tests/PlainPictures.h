// SPDX-License-Identifier: MIT
#pragma once

// A module of the test's own with a plain picture for every picture the
// windows' tables name, at the table's sizes: enough to create the windows
// without the edition. A test adds its own documents to it.

#include "layouts/Edition.h"
#include "platform/base/Jpeg.h"
#include "platform/base/tests/TestSupport.h"

#include <QBuffer>
#include <QImage>

#include <string>

namespace testsupport {

inline std::string jpegOfSize(layouts::Size size)
{
    platform::RgbImage image;
    image.width = size.width;
    image.height = size.height;
    image.rgb.assign(static_cast<std::size_t>(size.width) * size.height * 3, 90);
    const std::vector<unsigned char> bytes = platform::encodeJpeg(image, 50);
    return std::string(bytes.begin(), bytes.end());
}

inline std::string pngOfSize(layouts::Size size)
{
    QImage image(size.width, size.height, QImage::Format_RGB888);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

inline std::string pictureOfSize(const layouts::Picture& picture, layouts::Size size)
{
    return picture.encoding == layouts::Encoding::Jpeg ? jpegOfSize(size) : pngOfSize(size);
}

// Every picture at every size the windows may draw.
inline TestModule plainPictures()
{
    TestModule module;
    for (const layouts::Picture& picture : layouts::allPictures) {
        module.add(std::string(picture.type), std::string(picture.name), pictureOfSize(picture, picture.size));
        for (const layouts::OtherSize& other : picture.otherSizes)
            module.add(std::string(picture.type), std::string(other.name), pictureOfSize(picture, other.size));
    }
    return module;
}

} // namespace testsupport
