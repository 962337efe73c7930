// SPDX-License-Identifier: MIT
#include "tools/pictures/Edition.h"

#include "layouts/Edition.h"
#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/base/Jpeg.h"
#include "tools/pictures/Pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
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
    if (!painted.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG"))
        throw platform::Failure("Cannot encode the icon as PNG");
    return std::vector<unsigned char>(data.begin(), data.end());
}

std::vector<unsigned char> encode(const layouts::Picture& picture, const QImage& painted)
{
    return picture.encoding == layouts::Encoding::Jpeg ? encodeJpeg(painted) : encodePng(painted);
}

std::string wrongSize(int width, int height, layouts::Size size)
{
    return "the picture is " + sizeText(width, height) + " pixels; it must be " + sizeText(size.width, size.height);
}

// The size its header declares first, so that a header asking for
// gigabytes is refused unread; then the whole stream, where any damage
// libjpeg finds, a warning included, refuses it.
void checkJpeg(const std::vector<unsigned char>& bytes, layouts::Size size, const std::filesystem::path& file)
{
    const auto unreadable = [&file](const platform::Failure& failure) {
        refuse(file, std::string("not a readable JPEG picture (") + failure.what() + ")");
    };
    platform::JpegSize declared;
    try {
        declared = platform::readJpegSize(bytes);
    } catch (const platform::Failure& failure) {
        unreadable(failure);
    }
    if (declared.width != size.width || declared.height != size.height)
        refuse(file, wrongSize(declared.width, declared.height, size));
    try {
        platform::decodeJpeg(bytes);
    } catch (const platform::Failure& failure) {
        unreadable(failure);
    } catch (const std::bad_alloc&) {
        refuse(file, "too large to decode");
    }
}

// A publisher's picture file, checked to be of the size wanted; its bytes
// unchanged.
std::vector<unsigned char> checkedPublisherPicture(const layouts::Picture& picture, layouts::Size size,
                                                   const std::filesystem::path& file)
{
    std::vector<unsigned char> bytes = readFile(file);
    int width = 0;
    int height = 0;
    if (picture.encoding == layouts::Encoding::Jpeg) {
        checkJpeg(bytes, size, file);
        return bytes;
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
    if (width != size.width || height != size.height)
        refuse(file, wrongSize(width, height, size));
    return bytes;
}

using Blobs = std::vector<std::vector<unsigned char>>; // at its size, then each of its other sizes

// A publisher's own files for a picture, checked, or none when the folder
// has no file of it. Their picture is theirs at every size: another size
// they leave out stays empty, and the program makes do with the sizes they
// gave.
std::optional<Blobs> publisherBlobs(const layouts::Picture& picture, const std::filesystem::path& bookDir)
{
    const auto own = [&](std::string_view file) { return bookDir / "pictures" / std::string(file); };
    if (!std::filesystem::exists(own(picture.bookFile))) {
        for (const layouts::OtherSize& other : picture.otherSizes)
            if (std::filesystem::exists(own(other.bookFile)))
                refuse(own(other.bookFile),
                       "a larger size of " + std::string(picture.bookFile) + ", which the folder lacks");
        return std::nullopt;
    }
    Blobs blobs{checkedPublisherPicture(picture, picture.size, own(picture.bookFile))};
    for (const layouts::OtherSize& other : picture.otherSizes) {
        const std::filesystem::path file = own(other.bookFile);
        blobs.push_back(std::filesystem::exists(file) ? checkedPublisherPicture(picture, other.size, file)
                                                      : std::vector<unsigned char>());
    }
    return blobs;
}

Blobs paintedBlobs(const layouts::Picture& picture)
{
    Blobs blobs{encode(picture, paintPicture(picture, picture.size))};
    for (const layouts::OtherSize& other : picture.otherSizes)
        blobs.push_back(encode(picture, paintPicture(picture, other.size)));
    return blobs;
}

} // namespace

void buildPictures(const std::filesystem::path& outDir, const std::optional<std::filesystem::path>& bookDir)
{
    // The publisher's files are checked before anything is painted, so a
    // refusal comes at once.
    std::vector<std::optional<Blobs>> own;
    for (const layouts::Picture& picture : layouts::allPictures)
        own.push_back(bookDir ? publisherBlobs(picture, *bookDir) : std::nullopt);

    std::vector<std::pair<std::string, std::vector<unsigned char>>> built;
    for (std::size_t p = 0; p < std::size(layouts::allPictures); ++p) {
        const layouts::Picture& picture = layouts::allPictures[p];
        Blobs blobs = own[p] ? std::move(*own[p]) : paintedBlobs(picture);
        built.emplace_back(layouts::entryName(picture), std::move(blobs[0]));
        for (std::size_t i = 0; i < picture.otherSizes.size(); ++i)
            built.emplace_back(layouts::entryName(picture, picture.otherSizes[i]), std::move(blobs[i + 1]));
    }

    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error)
        throw platform::Failure::format("Cannot create folder %s", outDir.string());
    for (const auto& [entry, bytes] : built)
        platform::writeFileReplacing(outDir / entry, bytes);

    // The painted drawing would not be a publisher's own icon: with theirs,
    // the scalable one is left empty and not installed.
    bool ownIcon = false;
    for (std::size_t p = 0; p < std::size(layouts::allPictures); ++p)
        ownIcon = ownIcon || (layouts::allPictures[p].name == layouts::icon.name && own[p]);
    const QByteArray svg = ownIcon ? QByteArray() : paintScalableIcon();
    platform::writeFileReplacing(outDir / std::string(scalableIconFile), std::vector<unsigned char>(svg.begin(), svg.end()));
}

} // namespace pictures
