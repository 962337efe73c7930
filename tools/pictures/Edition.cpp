#include "tools/pictures/Edition.h"

#include "layouts/Edition.h"
#include "platform/base/Failure.h"
#include "platform/base/Jpeg.h"
#include "tools/pictures/Pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace pictures {

namespace {

constexpr int jpegQuality = 90;

std::vector<unsigned char> readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw platform::Failure::format("Cannot open file %s", file.string());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw platform::Failure::format("Cannot read file %s", file.string());
    return bytes;
}

void writeFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throw platform::Failure::format("Cannot create file %s", file.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw platform::Failure::format("Stream write error %s", file.string());
}

std::string sizeText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& why)
{
    throw platform::Failure(file.string() + ": " + why);
}

std::vector<unsigned char> encodeJpeg(const QImage& painted)
{
    const QImage rgb = painted.convertToFormat(QImage::Format_RGB888);
    platform::RgbImage image;
    image.width = rgb.width();
    image.height = rgb.height();
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    image.rgb.resize(rowBytes * image.height);
    for (int y = 0; y < image.height; ++y)  // QImage pads its rows
        std::memcpy(image.rgb.data() + rowBytes * y, rgb.constScanLine(y), rowBytes);
    return platform::encodeJpeg(image, jpegQuality);
}

std::vector<unsigned char> encodePng(const QImage& painted)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!painted.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG"))
        throw platform::Failure("Cannot encode the icon as PNG");
    return std::vector<unsigned char>(data.begin(), data.end());
}

} // namespace

std::vector<unsigned char> checkedPublisherPicture(const layouts::Picture& picture, const std::filesystem::path& file)
{
    std::vector<unsigned char> bytes = readFile(file);
    int width = 0;
    int height = 0;
    if (picture.encoding == layouts::Encoding::Jpeg) {
        try {
            const platform::RgbImage image = platform::decodeJpeg(bytes);
            width = image.width;
            height = image.height;
        } catch (const platform::Failure& failure) {
            refuse(file, std::string("not a readable JPEG picture (") + failure.what() + ")");
        }
    } else {
        QImage image;
        if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "PNG"))
            refuse(file, "not a readable PNG picture");
        // The program's icon is a 24-bit picture; a transparent one would not be.
        if (image.hasAlphaChannel())
            refuse(file, "the icon has an alpha channel; it must be RGB, 24 bits per pixel");
        width = image.width();
        height = image.height();
    }
    if (width != picture.size.width || height != picture.size.height)
        refuse(file, "the picture is " + sizeText(width, height) + " pixels; it must be "
                         + sizeText(picture.size.width, picture.size.height));
    return bytes;
}

std::vector<unsigned char> pictureBytes(const layouts::Picture& picture, const std::optional<std::filesystem::path>& bookDir)
{
    if (bookDir) {
        const std::filesystem::path own = *bookDir / "pictures" / std::string(picture.bookFile);
        if (std::filesystem::exists(own))
            return checkedPublisherPicture(picture, own);
    }
    const QImage painted = paintPicture(picture);
    return picture.encoding == layouts::Encoding::Jpeg ? encodeJpeg(painted) : encodePng(painted);
}

void buildPictures(const std::filesystem::path& outDir, const std::optional<std::filesystem::path>& bookDir)
{
    std::vector<std::vector<unsigned char>> built;
    for (const layouts::Picture& picture : layouts::allPictures)
        built.push_back(pictureBytes(picture, bookDir));

    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error)
        throw platform::Failure::format("Cannot create folder %s", outDir.string());
    for (std::size_t i = 0; i < built.size(); ++i)
        writeFile(outDir / layouts::entryName(layouts::allPictures[i]), built[i]);
}

} // namespace pictures
