// SPDX-License-Identifier: MIT
#include "platform/ui/PngImage.h"

#include <png.h>

namespace platform {

namespace {

// png_image owns libpng's state until it is freed.
class PngReading {
public:
    explicit PngReading(std::span<const unsigned char> png)
    {
        image_.version = PNG_IMAGE_VERSION;
        begun_ = png_image_begin_read_from_memory(&image_, png.data(), png.size()) != 0;
    }
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;
    ~PngReading() { png_image_free(&image_); }

    bool begun() const noexcept { return begun_ && image_.width > 0 && image_.height > 0; }
    QSize size() const noexcept { return begun() ? QSize(int(image_.width), int(image_.height)) : QSize(); }
    // libpng takes 16-bit samples for linear light and would brighten them.
    bool deep() const noexcept { return (image_.format & PNG_FORMAT_FLAG_LINEAR) != 0; }

    QImage read()
    {
        // Qt's ARGB32 is one 32-bit word a pixel, blue in the lowest byte.
        image_.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
        QImage out(int(image_.width), int(image_.height), QImage::Format_ARGB32);
        if (out.isNull())
            return {};
        if (!png_image_finish_read(&image_, nullptr, out.bits(), png_int_32(out.bytesPerLine()), nullptr))
            return {};
        return out;
    }

private:
    png_image image_{};
    bool begun_ = false;
};

} // namespace

QImage decodePng(std::span<const unsigned char> png)
{
    if (png.empty())
        return {};
    PngReading reading(png);
    if (!reading.begun())
        return {};
    if (reading.deep())
        return QImage::fromData(png.data(), int(png.size()), "PNG").convertToFormat(QImage::Format_ARGB32);
    return reading.read();
}

QSize pngSize(std::span<const unsigned char> png)
{
    if (png.empty())
        return {};
    return PngReading(png).size();
}

} // namespace platform
