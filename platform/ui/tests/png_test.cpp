// SPDX-License-Identifier: MIT
// The icon's PNGs read by libpng give the pixels Qt's own reader gives, and
// nothing for bytes that are not a whole PNG.

#include "platform/ui/PngImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <span>

namespace {

// Checks platform::decodePng against Qt's own PNG reader. A small generated image is written as
// PNG into memory, handed over as a span of bytes and compared pixel by pixel with what Qt reads
// from the same bytes. Cut or foreign bytes must give a null image.
QByteArray encoded(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// The span only views the array's memory, so the array must outlive it and stay unchanged
// meanwhile.
std::span<const unsigned char> span(const QByteArray& bytes)
{
    return {reinterpret_cast<const unsigned char*>(bytes.constData()), std::size_t(bytes.size())};
}

// Every pixel differs, the alpha too, in each of the kinds of PNG the
// writer makes.
QImage sample(QImage::Format format)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    // The factors keep each channel within 0 to 255: the last pixel (6, 4) has red 216, green 240,
    // blue 200 and alpha 63.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 36, y * 60, (x + y) * 20, 255 - (x * y) * 8));
    return image.convertToFormat(format);
}

TEST(PngImage, GivesThePixelsQtReads)
{
    // These stand for alpha, no alpha, gray, a palette and 16 bits a channel.
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Grayscale8,
                                  QImage::Format_Indexed8, QImage::Format_RGBA64}) {
        SCOPED_TRACE(int(format));
        const QByteArray png = encoded(sample(format));
        const QImage ours = platform::decodePng(span(png));
        // Converted so that both sides compare as 8-bit ARGB, whatever the PNG holds.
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
    // Eight bytes are the PNG signature alone. Cutting 20 takes the 12-byte IEND chunk and 8 bytes
    // before it, so nearly complete data must be refused too.
    for (const QByteArray& bytes : {QByteArray(), png.left(8), png.left(png.size() / 2), png.left(png.size() - 20), bmp,
                                    QByteArray("not a picture")}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_TRUE(platform::decodePng(span(bytes)).isNull());
    }
}

} // namespace
