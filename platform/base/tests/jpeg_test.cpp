// SPDX-License-Identifier: MIT
#include "platform/base/Failure.h"
#include "platform/base/Jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <array>
#include <cstdlib>
#include <utility>
#include <string>

namespace {

using platform::RgbImage;

// A smooth picture, as painted windows are: JPEG keeps it close.
RgbImage gradient(int width, int height)
{
    // The cast widens the first factor, so the whole product is computed in std::size_t rather
    // than int. The vector starts zeroed, and the loops then write all three bytes of each pixel.
    RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* p = &image.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            // Red climbs from 0 at the left edge to 255 at the right: with width 17, x = 16 gives
            // 255 * 16 / 16 = 255. The max keeps the divisor at 1 for a picture one pixel wide,
            // where width - 1 would be 0.
            p[0] = static_cast<std::uint8_t>(255 * x / std::max(1, width - 1));
            p[1] = static_cast<std::uint8_t>(255 * y / std::max(1, height - 1));
            p[2] = 96;
        }
    }
    return image;
}

struct Size {
    int width, height, quality;
};

class JpegRoundTrip : public testing::TestWithParam<Size> {};

TEST_P(JpegRoundTrip, DecodesToTheEncodedPicture)
{
    const Size s = GetParam();
    const RgbImage original = gradient(s.width, s.height);
    const RgbImage decoded = platform::decodeJpeg(platform::encodeJpeg(original, s.quality));
    // These must be ASSERT, not EXPECT: the loop below indexes the decoded bytes by the original's
    // length, so a mismatch has to stop the test first.
    ASSERT_EQ(decoded.width, s.width);
    ASSERT_EQ(decoded.height, s.height);
    ASSERT_EQ(decoded.rgb.size(), original.rgb.size());
    long error = 0;
    for (std::size_t i = 0; i < original.rgb.size(); ++i)
        error += std::abs(int(original.rgb[i]) - int(decoded.rgb[i]));
    // JPEG is lossy, so the mean difference per colour byte is bounded instead of asking for
    // equality. For 17 x 9 there are 459 bytes, so the summed error must stay below 2754.
    EXPECT_LT(double(error) / double(original.rgb.size()), 6.0);
}

// Sizes that are and are not multiples of the 8 x 8 and 16 x 16 blocks.
INSTANTIATE_TEST_SUITE_P(Sizes, JpegRoundTrip, testing::Values(
    Size{1, 1, 90}, Size{17, 9, 75}, Size{640, 480, 85}, Size{800, 600, 60}));

// Gives the failure's text, or an empty string if decoding succeeds, so a missing failure also
// fails the callers' prefix checks.
std::string failureOf(std::span<const unsigned char> bytes)
{
    try {
        platform::decodeJpeg(bytes);
    } catch (const platform::Failure& f) {
        return f.what();
    }
    return "";
}

TEST(JpegDecode, DamagedDataIsAJpegError)
{
    const std::vector<unsigned char> good = platform::encodeJpeg(gradient(32, 32), 80);
    std::vector<unsigned char> badMarker = good;
    badMarker[1] = 0x00; // no start-of-image marker
    const std::vector<unsigned char> notJpeg{'G', 'I', 'F', '8', '9', 'a', 0, 0};
    const std::vector<unsigned char> soiOnly{0xff, 0xd8};

    EXPECT_EQ(failureOf({}), "JPEG error #0");
    // as_const turns the first pointer into a pointer to const like the other two; std::array
    // deduces its element type only if all of them agree.
    for (const std::vector<unsigned char>* bytes : std::array{&std::as_const(badMarker), &notJpeg, &soiOnly}) {
        const std::string text = failureOf(*bytes);
        EXPECT_TRUE(text.starts_with("JPEG error #")) << text;
        EXPECT_NE(text, "JPEG error #0");
    }
}

// The same stream with another size in its frame header.
std::vector<unsigned char> withDeclaredSize(std::vector<unsigned char> jpeg, int width, int height)
{
    // Stopping at i + 8 keeps the last byte written below inside the stream.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        // 0xc0 and 0xc2 mark baseline and progressive frames. After the marker come two length
        // bytes and one precision byte, then height before width, each high byte first: 4097 is
        // stored as 0x10 0x01.
        if (jpeg[i] == 0xff && (jpeg[i + 1] == 0xc0 || jpeg[i + 1] == 0xc2)) {
            jpeg[i + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[i + 6] = static_cast<unsigned char>(height);
            jpeg[i + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[i + 8] = static_cast<unsigned char>(width);
            return jpeg;
        }
    }
    // ADD_FAILURE records the failure without returning, which a function with a return value
    // needs; FAIL works only in void functions.
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST(JpegDecode, TheHeaderAloneGivesTheSize)
{
    const std::vector<unsigned char> jpeg = platform::encodeJpeg(gradient(37, 21), 80);
    const platform::JpegSize size = platform::readJpegSize(jpeg);
    EXPECT_EQ(size.width, 37);
    EXPECT_EQ(size.height, 21);
    // Reading the size applies no picture bound: the 65500 x 65500 accepted here is refused by
    // decodeJpeg in the next test.
    const platform::JpegSize huge = platform::readJpegSize(withDeclaredSize(jpeg, 65500, 65500));
    EXPECT_EQ(huge.width, 65500);
    EXPECT_EQ(huge.height, 65500);
    EXPECT_THROW(platform::readJpegSize(std::vector<unsigned char>{0xff, 0xd8}), platform::Failure);
}

// A header may ask for any size: a picture beyond the bound is refused
// before its memory is asked for (65500 x 65500 would be 12.9 GB). A stream
// cut short, which libjpeg only warns of and fills with grey, is damage.
TEST(JpegDecode, HugeDeclaredSizesAndStreamsCutShortAreJpegErrors)
{
    const std::vector<unsigned char> good = platform::encodeJpeg(gradient(640, 480), 85);
    std::vector<unsigned char> third(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 3));
    std::vector<unsigned char> noEnd(good.begin(), good.end() - 2); // without the end-of-image marker
    EXPECT_EQ(failureOf(withDeclaredSize(good, 65500, 65500)), "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
    // Just one column more than 4096 x 4096 must already be refused, with the same error as the
    // huge size.
    EXPECT_EQ(failureOf(withDeclaredSize(good, 4097, 4096)), "JPEG error #" + std::to_string(JERR_IMAGE_TOO_BIG));
    for (const std::vector<unsigned char>* bytes : {&third, &noEnd}) {
        const std::string text = failureOf(*bytes);
        EXPECT_TRUE(text.starts_with("JPEG error #")) << text;
        EXPECT_NE(text, "JPEG error #0");
    }
}

TEST(JpegEncode, RejectsAPictureWhoseBytesDoNotMatchItsSize)
{
    RgbImage wrong = gradient(4, 4);
    // A 4 x 4 picture needs 48 bytes; this leaves 47.
    wrong.rgb.pop_back();
    EXPECT_THROW(platform::encodeJpeg(wrong, 80), platform::Failure);
    EXPECT_THROW(platform::encodeJpeg(RgbImage{}, 80), platform::Failure);
}

} // namespace
