// SPDX-License-Identifier: MIT
// The icon's PNGs read by libpng give the pixels Qt's own reader gives, and
// nothing for bytes that are not a whole PNG.

#include "platform/ui/Application.h"
#include "platform/ui/PngImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <exception>
#include <span>
#include <vector>

namespace {

QByteArray encoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

std::span<const unsigned char> span(const QByteArray& bytes)
{
    return {reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size())};
}

// Every pixel differs, the alpha too, in each of the kinds of PNG the
// writer makes.
QImage sample(QImage::Format format)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 36, y * 60, (x + y) * 20, 255 - (x * y) * 8));
    return image.convertToFormat(format);
}

TEST(PngImage, GivesThePixelsQtReads)
{
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Grayscale8,
                                  QImage::Format_Indexed8, QImage::Format_RGBA64}) {
        SCOPED_TRACE(int(format));
        const QByteArray png = encoded(sample(format));
        const QImage ours = platform::decodePng(span(png));
        const QImage qt = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(ours.isNull());
        EXPECT_EQ(ours.size(), qt.size());
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x)
                ASSERT_EQ(ours.pixel(x, y), qt.pixel(x, y)) << x << "," << y;
    }
}

TEST(PngImage, NothingForWhatIsNoWholePng)
{
    const QByteArray png = encoded(sample(QImage::Format_ARGB32));
    const QByteArray bmp = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        sample(QImage::Format_RGB32).save(&buffer, "BMP");
        return bytes;
    }();
    for (const QByteArray& bytes : {QByteArray(), png.left(8), png.left(png.size() / 2), png.left(png.size() - 20), bmp,
                                    QByteArray("not a picture")}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_TRUE(platform::decodePng(span(bytes)).isNull());
    }
}

// The icon's pictures, decoded beside the making of the windows: in their
// order, the empty ones left out, and a failure for one that is no PNG.
TEST(IconPictures, InTheirOrderWithoutEmptyOnes)
{
    const QByteArray small = encoded(sample(QImage::Format_ARGB32));
    const QByteArray large = encoded(sample(QImage::Format_ARGB32).scaled(14, 10));
    platform::IconPictures pictures({span(small), {}, span(large)});
    const std::vector<QImage> images = pictures.take();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].size(), QSize(7, 5));
    EXPECT_EQ(images[1].size(), QSize(14, 10));

    const QByteArray text("not a picture");
    platform::IconPictures broken({span(small), span(text)});
    try {
        broken.take();
        FAIL() << "no failure";
    } catch (const std::exception& failure) {
        EXPECT_STREQ(failure.what(), "The icon is not a PNG picture");
    }
}

} // namespace
