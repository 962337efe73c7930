#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// A decoded picture: 8-bit RGB, rows top to bottom, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Decodes a baseline or progressive JPEG held in memory (libjpeg-turbo).
// Throws Failure "JPEG error #<code>" on damaged data.
RgbImage decodeJpeg(std::span<const unsigned char> bytes);

// The width and height from the header alone, nothing decoded. Throws as
// decodeJpeg where the header is damaged.
struct JpegSize {
    int width = 0;
    int height = 0;
};
JpegSize readJpegSize(std::span<const unsigned char> bytes);

// Encodes an RGB picture as a JPEG (used by the edition builder).
std::vector<unsigned char> encodeJpeg(const RgbImage& image, int quality);

} // namespace platform
