// SPDX-License-Identifier: MIT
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

// The most pixels a picture may have to be decoded: far more than any
// window's picture at twice its size, far less than a header can ask for.
inline constexpr long long maxJpegPixels = 4096LL * 4096;

struct JpegSize {
    int width = 0;
    int height = 0;
};

// The size a JPEG declares, from its header alone: nothing is decoded or
// allocated for the picture. Throws Failure "JPEG error #<code>" when the
// header cannot be read.
JpegSize readJpegSize(std::span<const unsigned char> bytes);

// Decodes a baseline or progressive JPEG held in memory (libjpeg-turbo).
// Throws Failure "JPEG error #<code>" with libjpeg's code on damaged data,
// a warning of libjpeg's (a stream cut short, corrupt data) included, on a
// picture of more than maxJpegPixels, read from the header before anything
// is allocated, and when the memory for it cannot be had.
RgbImage decodeJpeg(std::span<const unsigned char> bytes);

// Encodes an RGB picture as a JPEG (used by the edition builder).
std::vector<unsigned char> encodeJpeg(const RgbImage& image, int quality);

} // namespace platform
