// SPDX-License-Identifier: MIT
#include "platform/base/Jpeg.h"

#include "platform/base/Failure.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

namespace platform {
namespace {

// libjpeg reports errors through error_exit, which must not return; we jump
// back into the function that set the jump buffer, which holds no C++ object
// with a destructor, and throw from there.
struct ErrorManager {
    // Must stay the first member: libjpeg hands back only a pointer to this base, and onError
    // casts it to the whole ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    int code;
};

void onError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->code = manager->base.msg_code;
    std::longjmp(manager->jump, 1);
}

// Replaces libjpeg's default, which prints to stderr.
void onMessage(j_common_ptr) {}

// A warning means damaged data that libjpeg would paper over (grey rows
// for a stream cut short): an error like any other.
void onEmit(j_common_ptr info, int level)
{
    // Warnings come as level -1; trace messages, 0 and up, are dropped.
    if (level < 0)
        onError(info);
}

struct Decoder {
    // Zeroed, so that the destructor's jpeg_destroy_decompress finds nothing to free when
    // readHeader fails on empty input before anything was created.
    jpeg_decompress_struct info{};
    ErrorManager error{};
    Decoder()
    {
        // Set before the create call, which may itself report an error; the overrides follow
        // because jpeg_std_error fills in every handler.
        info.err = jpeg_std_error(&error.base);
        error.base.error_exit = onError;
        error.base.emit_message = onEmit;
        error.base.output_message = onMessage;
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
};

// Unlike Decoder it keeps libjpeg's own emit_message, so a warning does not stop the encoding.
struct Encoder {
    jpeg_compress_struct info{};
    ErrorManager error{};
    // Null with size 0 makes jpeg_mem_dest allocate by malloc, hence std::free in the destructor.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    Encoder()
    {
        info.err = jpeg_std_error(&error.base);
        error.base.error_exit = onError;
        error.base.output_message = onMessage;
    }
    ~Encoder()
    {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

// Returns false after a libjpeg error; the header is then unread.
bool runReadHeader(Decoder& d, std::span<const unsigned char> bytes)
{
    if (setjmp(d.error.jump))
        return false;
    jpeg_create_decompress(&d.info);
    // Read in place, not copied: the bytes must outlive the decoder's use, runDecode included.
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.info, TRUE);
    return true;
}

// Returns false after a libjpeg error; the image is then incomplete. The
// header has been read and the picture's memory allocated.
bool runDecode(Decoder& d, RgbImage& out)
{
    // Set anew, since runReadHeader has returned and a jump into its dead frame would be
    // undefined.
    if (setjmp(d.error.jump))
        return false;
    // Goes between header and start; three bytes a pixel is what the row offsets count on. At
    // width 100, row 2 starts at byte 600.
    d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(d.info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

bool runEncode(Encoder& e, const RgbImage& image, int quality)
{
    if (setjmp(e.error.jump))
        return false;
    jpeg_create_compress(&e.info);
    jpeg_mem_dest(&e.info, &e.buffer, &e.size);
    e.info.image_width = static_cast<JDIMENSION>(image.width);
    e.info.image_height = static_cast<JDIMENSION>(image.height);
    e.info.input_components = 3;
    e.info.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and resets the quality, so jpeg_set_quality comes after.
    jpeg_set_defaults(&e.info);
    jpeg_set_quality(&e.info, quality, TRUE);
    jpeg_start_compress(&e.info, TRUE);
    while (e.info.next_scanline < e.info.image_height) {
        auto* row = const_cast<JSAMPROW>(image.rgb.data() + static_cast<std::size_t>(e.info.next_scanline) * image.width * 3);
        jpeg_write_scanlines(&e.info, &row, 1);
    }
    // Flushes the last bytes; only now are buffer and size final.
    jpeg_finish_compress(&e.info);
    return true;
}

[[noreturn]] void fail(int code)
{
    throw Failure::format(failures::jpegError, std::to_string(code));
}

void readHeader(Decoder& decoder, std::span<const unsigned char> bytes)
{
    if (bytes.empty())
        fail(0);
    if (!runReadHeader(decoder, bytes))
        fail(decoder.error.code);
}

} // namespace

JpegSize readJpegSize(std::span<const unsigned char> bytes)
{
    Decoder decoder;
    readHeader(decoder, bytes);
    return {static_cast<int>(decoder.info.image_width), static_cast<int>(decoder.info.image_height)};
}

RgbImage decodeJpeg(std::span<const unsigned char> bytes)
{
    Decoder decoder;
    readHeader(decoder, bytes);
    // Multiplied as long long: 4096 x 4096 is 16777216 and passes, 4097 x 4096 is 16781312 and
    // fails.
    if (static_cast<long long>(decoder.info.image_width) * decoder.info.image_height > maxJpegPixels)
        fail(JERR_IMAGE_TOO_BIG);
    RgbImage image;
    image.width = static_cast<int>(decoder.info.image_width);
    image.height = static_cast<int>(decoder.info.image_height);
    try {
        // Allocated outside the setjmp functions, so no jump skips a destructor; the limit above
        // keeps it to 50331648 bytes.
        image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    } catch (const std::bad_alloc&) {
        fail(JERR_OUT_OF_MEMORY);
    }
    if (!runDecode(decoder, image))
        fail(decoder.error.code);
    return image;
}

std::vector<unsigned char> encodeJpeg(const RgbImage& image, int quality)
{
    // runEncode trusts this size for its row pointers: a 2 x 2 picture must hold exactly 12 bytes.
    if (image.width <= 0 || image.height <= 0
        || image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        throw Failure::format(failures::jpegError, "0");
    Encoder encoder;
    if (!runEncode(encoder, image, quality))
        throw Failure::format(failures::jpegError, std::to_string(encoder.error.code));
    // Copied out, as the encoder frees its buffer on return.
    return std::vector<unsigned char>(encoder.buffer, encoder.buffer + encoder.size);
}

} // namespace platform
